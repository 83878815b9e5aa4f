/*
 * Checks CShellExecute against a recording launcher installed through Shell::SetLauncher, so no
 * desktop program starts. Each launch method must produce exactly one Shell::Launch with the
 * expected kind, target and arguments. A second test covers StillExecuting and LaunchProgram when
 * no program has run.
 */
#include "platform/CShellExecute.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <functional>

// Each operation of the launcher ends in the hand-off to the desktop its verb calls for.
TEST(CShellExecute, EachOperationHandsTheDesktopWhatItsVerbCallsFor)
{
    QList<Shell::Launch> seen;
    // The launcher records every hand-off and always reports success, so each call's result rests
    // on CShellExecute's own handling; it captures the local list and must be removed before the
    // test ends.
    Shell::SetLauncher([&seen](const Shell::Launch& l) {
        seen << l;
        return true;
    });
    CShellExecute shell;
    const struct
    {
        const char* name;
        std::function<bool()> call;
        Shell::Launch::Kind kind;
        QString target;
        QStringList arguments;
    } cases[] = {
        {"mail",
         [&] { return shell.LaunchEmail(QStringLiteral("help@example.org")); },
         Shell::Launch::DesktopOpen,
         QStringLiteral("mailto:help@example.org"),
         {}},
        {"web page",
         [&] { return shell.LaunchURL(QStringLiteral("https://example.org/a b")); },
         Shell::Launch::DesktopOpen,
         QStringLiteral("https://example.org/a%20b"),
         {}},
        {"document",
         [&] { return shell.LaunchDocument(QStringLiteral("/tmp/x y.txt")); },
         Shell::Launch::DesktopOpen,
         QStringLiteral("file:///tmp/x%20y.txt"),
         {}},
        {"folder",
         [&] { return shell.LaunchFolder(QStringLiteral("/tmp")); },
         Shell::Launch::DesktopOpen,
         QStringLiteral("file:///tmp"),
         {}},
        {"explore",
         [&] { return shell.Explore(QStringLiteral("/tmp")); },
         Shell::Launch::DesktopOpen,
         QStringLiteral("file:///tmp"),
         {}},
        {"print",
         [&] { return shell.PrintDocument(QStringLiteral("/tmp/x.txt")); },
         Shell::Launch::StartProgram,
         QStringLiteral("lp"),
         {QStringLiteral("/tmp/x.txt")}},
    };
    // The list is cleared for each case, so the size check proves that one call makes exactly one
    // hand-off. The expected targets show blanks turned into %20 and local paths turned into file
    // URLs, while printing starts lp with the path as its only argument.
    for (const auto& c : cases) {
        seen.clear();
        EXPECT_TRUE(c.call()) << c.name;
        ASSERT_EQ(seen.size(), 1) << c.name;
        EXPECT_EQ(seen.at(0).What, c.kind) << c.name;
        EXPECT_EQ(seen.at(0).Target, c.target) << c.name;
        EXPECT_EQ(seen.at(0).Arguments, c.arguments) << c.name;
    }
    // Puts back the default launcher; otherwise later tests would call a lambda whose captured
    // list no longer exists.
    Shell::SetLauncher(nullptr);
}

TEST(CShellExecute, NothingRunsBeforeAProgramIsLaunched)
{
    CShellExecute shell;
    EXPECT_FALSE(shell.StillExecuting());
    // An empty command and a program that cannot be found both report failure, and neither leaves
    // StillExecuting true.
    EXPECT_FALSE(shell.LaunchProgram(QString()));
    EXPECT_FALSE(shell.LaunchProgram(QStringLiteral("/no/such/program --x")));
    EXPECT_FALSE(shell.StillExecuting());
}
