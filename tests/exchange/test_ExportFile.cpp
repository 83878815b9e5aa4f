/*
 * Checks the file side of export. Cp1252 turns bytes into text and back, and WriteExportFile joins
 * the declarations text and the code with one CR LF, writes every line end as CR LF in that code
 * page, and adds the class header only for names ending exactly in .cls. Text holding characters
 * the code page lacks is refused with those characters named, and is written with question marks
 * only when true is passed as the last argument. Failures name the path and leave any existing
 * file as it was.
 */
#include "exchange/CExportFile.h"
#include "exchange/modCp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A file that cannot be opened reads as a marker, so it never equals the expected bytes, empty
// ones included.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The exact bytes expected at the top of a .cls file written for the name CStack, ahead of the
// joined text.
const QByteArray ClassHeaderBytes = "VERSION 1.0 CLASS\r\n"
                                    "BEGIN\r\n"
                                    "MultiUse = -1  'True\r\n"
                                    "End\r\n"
                                    "Attribute VB_Name = \"CStack\"\r\n"
                                    "Attribute VB_GlobalNameSpace = False\r\n"
                                    "Attribute VB_Creatable = True\r\n"
                                    "Attribute VB_PredeclaredId = False\r\n"
                                    "Attribute VB_Exposed = False\r\n"
                                    "Attribute VB_Ext_KEY = \"SavedWithClassBuilder\" ,\"No\"\r\n"
                                    "Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"\r\n";
} // namespace

// All 256 byte values decode to one character each and encode back to the same bytes with nothing
// reported; 0x80 and 0x92 map outside Latin-1, and 0xE9 maps to itself.
TEST(Cp1252, EveryByteReadsAsOneCharacterAndWritesBackTheSame)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = Cp1252::Decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x92), QChar(0x2019));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    QString bad;
    EXPECT_EQ(Cp1252::Encode(text, &bad), all);
    EXPECT_TRUE(bad.isEmpty());
}

// Each character outside the code page becomes one question mark, one beyond the 16-bit range
// included, while the report names each such character once, in the order first met: U+0416
// appears twice but is listed once.
TEST(Cp1252, CharactersItCannotHoldAreNamedOnceAndWrittenAsQuestionMarks)
{
    QString bad;
    EXPECT_EQ(Cp1252::Encode(QStringLiteral("a\u0416b\u0416c\U0001F600"), &bad), QByteArray("a?b?c?"));
    EXPECT_EQ(bad, QStringLiteral("\u0416\U0001F600"));
}

// The class header goes only into a file whose extension is exactly ".cls".
TEST(ExportFile, TheClassHeaderGoesOnlyIntoDotClsFiles)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        bool header;
    } cases[] = {
        {"CStack.cls", true},  {"CStack.CLS", false}, {"CStack.Cls", false},   {"CStack.bas", false},
        {"CStack.txt", false}, {"CStack", false},     {"CStack.cls.x", false}, {"my.cls/CStack", false},
        {"a.b.cls", true},     {".cls", true},        {"CStack.clss", false},
    };
    for (const auto& c : cases) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        // Creates the my.cls folder for the case whose file sits inside it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // No declarations text is passed.
        const ExportFileResult r =
            WriteExportFile(path, QStringLiteral("CStack"), QString(), QStringLiteral("Private m As Long\r\n"));
        ASSERT_EQ(r.Result, ExportFileResult::Written) << c.name << " " << r.Message.toStdString();
        // No dependencies: the declarations text is empty, so the text starts with an empty line.
        const QByteArray body = "\r\nPrivate m As Long\r\n";
        EXPECT_EQ(ReadAll(path), c.header ? ClassHeaderBytes + body : body) << c.name;
    }
}

// The declarations end in LF and the code holds LF, a lone CR and CR LF; each becomes CR LF, and
// the euro sign and é become the single bytes 0x80 and 0xE9.
TEST(ExportFile, WritesWindows1252WithCrLfWhateverTheTextCameWith)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/modPrice.bas");
    const ExportFileResult r =
        WriteExportFile(path, QStringLiteral("modPrice"), QStringLiteral("Const E = \"\u20AC\"\n"),
                        QStringLiteral("Sub Caf\u00E9()\nEnd Sub\rX\r\n"));
    ASSERT_EQ(r.Result, ExportFileResult::Written);
    EXPECT_EQ(ReadAll(path), QByteArray("Const E = \"\x80\"\r\n\r\nSub Caf\xE9()\r\nEnd Sub\r\nX\r\n"));
}

// The first call refuses and lists the two distinct characters in order. Passing true writes them
// as question marks, three for the three occurrences, after the empty declarations line.
TEST(ExportFile, UnencodableTextIsReportedAndNothingIsWrittenUntilTheUserAgrees)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/modOld.bas");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old bytes");
    }
    ExportFileResult r =
        WriteExportFile(path, QStringLiteral("modOld"), QString(), QStringLiteral("' \u0416\u4E2D\u0416"));
    EXPECT_EQ(r.Result, ExportFileResult::Unencodable);
    EXPECT_EQ(r.Characters, QStringLiteral("\u0416\u4E2D"));
    EXPECT_TRUE(r.Message.contains(QStringLiteral("\u0416\u4E2D")));
    EXPECT_EQ(ReadAll(path), QByteArray("old bytes"));

    r = WriteExportFile(path, QStringLiteral("modOld"), QString(), QStringLiteral("' \u0416\u4E2D\u0416"), true);
    EXPECT_EQ(r.Result, ExportFileResult::Written);
    EXPECT_EQ(ReadAll(path), QByteArray("\r\n' ???"));
}

// Three failures: a missing folder, a folder standing at the target path, and a folder without
// write permission.
TEST(ExportFile, AFileThatCannotBeWrittenIsNamedAndTheOldOneKept)
{
    QTemporaryDir dir;
    const ExportFileResult missing = WriteExportFile(dir.path() + QStringLiteral("/no/such/folder/x.bas"), QString(),
                                                     QString(), QStringLiteral("x"));
    EXPECT_EQ(missing.Result, ExportFileResult::Failed);
    EXPECT_TRUE(missing.Message.contains(QStringLiteral("folder does not exist"))) << missing.Message.toStdString();
    // A folder where the file should go cannot be replaced by it.
    const QString taken = dir.path() + QStringLiteral("/taken.bas");
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    const ExportFileResult onFolder = WriteExportFile(taken, QString(), QString(), QStringLiteral("x"));
    EXPECT_EQ(onFolder.Result, ExportFileResult::Failed);
    EXPECT_TRUE(onFolder.Message.contains(QDir::toNativeSeparators(taken))) << onFolder.Message.toStdString();
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inside")).isDir());

    const QString folder = dir.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/modOld.bas");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old bytes");
    }
    // Read and enter only, so no file can be created or replaced in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // If the folder stays writable, as it can for privileged accounts, the failure cannot be
    // provoked.
    if (QFileInfo(folder).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    const ExportFileResult r = WriteExportFile(path, QStringLiteral("modOld"), QString(), QStringLiteral("x"));
    // Write permission comes back before any check, so the temporary folder can still be removed
    // when a check fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.Result, ExportFileResult::Failed);
    EXPECT_TRUE(r.Message.contains(QDir::toNativeSeparators(path))) << r.Message.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("old bytes"));
    // No other file is left beside the original after the failed write.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("modOld.bas")});
}
