/*
 * Tests FontFaces::Face and FontFaces::ResolveFamilies against the fonts Qt really has. A family
 * Qt lists comes back unchanged, whether it is written in another case or carries a foundry
 * suffix, and so does an empty name. A family installed nowhere is replaced by the family Qt would
 * draw in its place for the same weight and slant, and another thread gets the same answer.
 * Formats naming such a family are rewritten to suit their own style, and an application font
 * added or removed at run time changes the answer at once.
 */
#include "MadeUpFont.h"
#include "platform/ui/FontFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextCharFormat>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// No machine has a font of this name: the font configuration stands another in for it.
const QString Missing = QStringLiteral("Quarry Test Face That Is Nowhere");

// A family as Qt lists it, without the foundry of "Family [foundry]".
QString FamilyPart(const QString& name)
{
    // Using bracket > 0 rather than >= 0 keeps a name that begins with " [" whole; for example
    // "Sans [foundry]" gives "Sans", and a name with no bracket is returned as it is.
    const qsizetype bracket = name.indexOf(QLatin1String(" ["));
    return bracket > 0 ? name.left(bracket) : name;
}

bool QtHasFamily(const QString& family)
{
    // Compares without regard to case and ignores the foundry part of each listed name, so a
    // family counts as present however Qt writes it.
    for (const QString& listed : QFontDatabase::families())
        if (FamilyPart(listed).compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QFont Styled(const QString& family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
} // namespace

TEST(FontFaces, AFamilyQtHasIsLeftAsNamed)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty()) << "the tests need at least one font";
    const QString installed = FamilyPart(families.first());
    // The upper-cased copy checks that a difference of case alone does not count as missing, and
    // the empty name must also pass through untouched.
    QStringList names{installed, installed.toUpper(), QString()};
    // A family that comes from several foundries is listed as "Family [foundry]", a name a font dialog may keep.
    for (const QString& listed : families)
        if (listed.contains(QLatin1String(" ["))) {
            names << listed;
            break;
        }
    for (const QString& name : names)
        EXPECT_EQ(FontFaces::Face(name).toStdString(), name.toStdString());
}

TEST(FontFaces, AMissingFamilyIsNamedByTheFaceThatStandsInForIt)
{
    struct Style
    {
        bool bold;
        bool italic;
    };
    // Regular, bold and italic are asked for separately, because Face takes the weight and slant
    // as inputs and may answer differently for each.
    for (const Style style : {Style{false, false}, Style{true, false}, Style{false, true}}) {
        SCOPED_TRACE(testing::Message() << "bold " << style.bold << ", italic " << style.italic);
        const QString face = FontFaces::Face(Missing, style.bold, style.italic);
        ASSERT_NE(face.toStdString(), Missing.toStdString());
        EXPECT_TRUE(QtHasFamily(FamilyPart(face))) << face.toStdString();
        // What the eye sees stays: the family Qt itself would have stood in, in the weight and slant asked for.
        const QFontInfo drawn(Styled(face, style.bold, style.italic));
        // The family Qt draws for the returned face must equal the family it draws for the missing
        // name itself, so swapping in the name leaves the rendered text unchanged.
        EXPECT_EQ(FamilyPart(drawn.family()).toStdString(),
                  FamilyPart(QFontInfo(Styled(Missing, style.bold, style.italic)).family()).toStdString());
        EXPECT_EQ(drawn.bold(), style.bold);
        EXPECT_EQ(drawn.italic(), style.italic);
        // Asked again, from any thread, the answer is the same.
        QString fromAnotherThread;
        // join waits for the thread to finish, so reading fromAnotherThread afterwards happens
        // after the thread has written it.
        std::thread([&] { fromAnotherThread = FontFaces::Face(Missing, style.bold, style.italic); }).join();
        EXPECT_EQ(fromAnotherThread.toStdString(), face.toStdString());
    }
}

TEST(FontFaces, FormatsTakeTheFaceOfTheirOwnWeightAndSlant)
{
    QTextCharFormat bold;
    bold.setFontFamilies(QStringList{Missing});
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontFamilies(QStringList{Missing});
    italic.setFontItalic(true);
    const QString installed = FamilyPart(QFontDatabase::families().value(0));
    QTextCharFormat known;
    known.setFontFamilies(QStringList{installed});
    QTextCharFormat unnamed;
    unnamed.setForeground(Qt::red);
    QList<QTextCharFormat> formats{bold, italic, known, unnamed};

    // Changes the formats in the list in place; the checks below read the same list back.
    FontFaces::ResolveFamilies(formats);

    // The bold and italic formats name the same missing family, yet each expects the face for its
    // own style.
    EXPECT_EQ(formats.at(0).fontFamilies().toStringList(), QStringList{FontFaces::Face(Missing, true, false)});
    EXPECT_EQ(formats.at(1).fontFamilies().toStringList(), QStringList{FontFaces::Face(Missing, false, true)});
    EXPECT_EQ(formats.at(2).fontFamilies().toStringList(), QStringList{installed});
    // A format that names no family must not gain a FontFamilies property, and its other
    // properties, such as the foreground, are kept.
    EXPECT_FALSE(formats.at(3).hasProperty(QTextFormat::FontFamilies));
    EXPECT_EQ(formats.at(3).foreground().color(), QColor(Qt::red));
}

TEST(FontFaces, AFontAddedOrRemovedWhileTheProgramRunsIsSeen)
{
    const QString name = QStringLiteral("Quarry Probe Face Two");
    const QString standIn = FontFaces::Face(name);
    EXPECT_NE(standIn.toStdString(), name.toStdString());
    const int id = QFontDatabase::addApplicationFontFromData(MadeUpFont(name));
    // Qt returns -1 when it cannot load the font data.
    ASSERT_NE(id, -1) << "the made-up font was refused";
    EXPECT_EQ(FontFaces::Face(name).toStdString(), name.toStdString());
    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(FontFaces::Face(name).toStdString(), standIn.toStdString());
}
