/*
 * Tests the help pages compiled into the resources and the frmHelp window. Each HelpTopic number
 * maps to qrc:/help/<number>.html and anything else maps to contents.html. A crawl from the
 * contents follows relative links to check that every linked page exists and every topic is
 * reachable, and the window's Back, Forward and Contents buttons move through the pages read.
 */
#include "platform/frmHelp.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {
QString PageText(const QString& resource)
{
    QFile f(resource);
    // A resource that cannot be opened yields an empty string, which the tests treat as a missing
    // page.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList LinksOf(const QString& html)
{
    QStringList links;
    // The character class excludes '#' and ':', so anchors and links with a scheme such as http:
    // or mailto: are not captured and only relative page names are followed.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

TEST(HelpPages, EveryTopicTheProgramOpensHasItsOwnPage)
{
    for (int topic : {HelpTopic::UsingQuarry, HelpTopic::Welcome, HelpTopic::Permission, HelpTopic::LocateLibraries,
                      HelpTopic::Troubleshooting}) {
        const QUrl url = frmHelp::TopicUrl(topic);
        EXPECT_EQ(url, QUrl(QStringLiteral("qrc:/help/%1.html").arg(topic)));
        // The URL path starts with a slash, so prefixing ':' gives the resource path that QFile
        // opens.
        EXPECT_FALSE(PageText(QLatin1Char(':') + url.path()).isEmpty()) << topic;
    }
}

TEST(HelpPages, UnknownTopicsShowTheContents)
{
    // Contents itself, a negative number and numbers no topic uses must all give the contents
    // page.
    for (int topic : {HelpTopic::Contents, -1, 1, 101, 99999})
        EXPECT_EQ(frmHelp::TopicUrl(topic), QUrl(QStringLiteral("qrc:/help/contents.html"))) << topic;
}

TEST(HelpPages, NoPageLinksToAPageThatIsMissing)
{
    QStringList pages = {QStringLiteral("contents.html")};
    // Iterates by index because pages grows inside the loop: each new link is appended once and
    // visited later, so the crawl stops when no page adds a new name.
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = PageText(QStringLiteral(":/help/") + pages.at(i));
        ASSERT_FALSE(text.isEmpty()) << pages.at(i).toStdString();
        for (const QString& link : LinksOf(text)) {
            if (!pages.contains(link))
                pages << link;
        }
    }
    // Every topic page is reachable from the contents.
    for (int topic : {HelpTopic::UsingQuarry, HelpTopic::Welcome, HelpTopic::Permission, HelpTopic::LocateLibraries,
                      HelpTopic::Troubleshooting})
        EXPECT_TRUE(pages.contains(QStringLiteral("%1.html").arg(topic))) << topic;
}

TEST(HelpWindow, BackForwardAndContentsMoveThroughThePagesRead)
{
    frmHelp w;
    auto* back = w.findChild<QPushButton*>(QStringLiteral("cmdBack"));
    auto* forward = w.findChild<QPushButton*>(QStringLiteral("cmdForward"));
    auto* contents = w.findChild<QPushButton*>(QStringLiteral("cmdContents"));
    ASSERT_TRUE(back && forward && contents);

    w.ShowTopic(HelpTopic::LocateLibraries);
    // After the first page there is nothing to go back to. A second page enables Back, and Forward
    // stays off until Back has been used.
    EXPECT_FALSE(back->isEnabled());
    w.ShowTopic(HelpTopic::Troubleshooting);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    back->click();
    EXPECT_EQ(w.CurrentPage(), frmHelp::TopicUrl(HelpTopic::LocateLibraries));
    EXPECT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(w.CurrentPage(), frmHelp::TopicUrl(HelpTopic::Troubleshooting));

    contents->click();
    EXPECT_EQ(w.CurrentPage(), frmHelp::TopicUrl(HelpTopic::Contents));
    EXPECT_FALSE(w.windowTitle().isEmpty()) << "the page's title names the window";
}
} // namespace
