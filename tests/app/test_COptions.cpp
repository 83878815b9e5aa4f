/*
 * Checks COptions, a shared cache of user options that COptions::Instance() builds by reading
 * every value from the settings store, writing defaults for missing values at once. Later changes
 * stay in memory and are written back when COptions::Reset() destroys the cache. Each fixture test
 * gets a temporary settings folder through an environment variable, and an asker that stands in
 * for the first-run user-name question. Table helpers describe each option as a value name with a
 * default, a distinct other value and wrappers around its getter and setter, and each font as a
 * subkey whose values FontValues lists, so one loop can seed, check or change them all. The tests
 * without the fixture check font lookup, the mapping between FontDescription and QFont and the
 * colour numbers.
 */
#include "app/COptions.h"
#include "app/CRegistry.h"

#include "MadeUpFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages; internal, so that other test files may print these their own way.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Names the stored type before the text, so a number 2 and the text "2" print differently.
static void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isValid() ? v.typeName() : "invalid") << ' ' << v.toString().toStdString();
}

static void PrintTo(const COptions::FontDescription& f, std::ostream* os)
{
    // An absent optional field prints as a dash.
    auto optional = [](const std::optional<qint32>& v) { return v ? std::to_string(*v) : std::string("-"); };
    *os << f.FontName.toStdString() << ' ' << f.FontSize << " b" << f.FontBold << " i" << f.FontItalic << " u"
        << f.FontUnderline << " s" << f.FontStrikeThrough << " cs" << optional(f.FontCharSet) << " w"
        << optional(f.FontWeight);
}

namespace {
// Plain options sit directly under this key; each font has a subkey of its own below it.
const QString OptionsKey = QuarryRootKey() + QStringLiteral("\\Options");

// Every test gets a settings folder of its own and no options cache left over from elsewhere.
class OptionsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whatever cache exists belongs to another folder: let it write back there before switching.
        COptions::Reset();
        ASSERT_TRUE(m_dir.isValid());
        m_hadFolder = qEnvironmentVariableIsSet("QUARRY_SETTINGS_DIR");
        m_oldFolder = qgetenv("QUARRY_SETTINGS_DIR");
        qputenv("QUARRY_SETTINGS_DIR", m_dir.path().toLocal8Bit());
        // Answers the first-run user-name question with a fixed name, so Instance() can be built
        // without any other answer; the first test expects this name in the store.
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Tester"); });
    }

    void TearDown() override
    {
        // Writes this test's cache into this test's folder while the variable still points there,
        // then drops the asker, since some tests install lambdas that capture their own locals by
        // reference.
        COptions::Reset();
        COptions::SetUserNameAsker(nullptr);
        if (m_hadFolder)
            qputenv("QUARRY_SETTINGS_DIR", m_oldFolder);
        else
            qunsetenv("QUARRY_SETTINGS_DIR");
    }

    static QVariant Stored(const QString& valueName, const QString& subKey = QString())
    {
        // An empty subkey means the options key itself; a subkey such as FontUserNotes reads one
        // level below it.
        const QString key = subKey.isEmpty() ? OptionsKey : OptionsKey + QLatin1Char('\\') + subKey;
        return CRegistry().GetKeyValue(key, valueName);
    }

    static void Store(const QString& valueName, const QVariant& value, const QString& subKey = QString())
    {
        const QString key = subKey.isEmpty() ? OptionsKey : OptionsKey + QLatin1Char('\\') + subKey;
        // A QString goes in as text and anything else as a number, so Store("TabWidth", "4") puts
        // text where a number is expected.
        const auto kind = value.typeId() == QMetaType::QString ? CRegistry::KindText : CRegistry::KindNumber;
        CRegistry().SetKeyValue(key, valueName, value, kind);
    }

    QTemporaryDir m_dir;
    bool m_hadFolder = false;
    QByteArray m_oldFolder;
};

// Compares kind and value: a number stored as text (or the reverse) is a fault too.
::testing::AssertionResult SameStored(const QVariant& actual, const QVariant& expected)
{
    // Checks run in order: present against absent fails, both absent passes, then the kinds must
    // match and only then the values, so a qint32 2 against the text "2" fails on kind.
    if (actual.isValid() != expected.isValid())
        return ::testing::AssertionFailure() << (actual.isValid() ? "present, expected absent" : "absent");
    if (!expected.isValid())
        return ::testing::AssertionSuccess();
    if (actual.typeId() != expected.typeId())
        return ::testing::AssertionFailure()
               << "stored as " << actual.typeName() << ", expected " << expected.typeName();
    if (actual != expected)
        return ::testing::AssertionFailure()
               << "stored " << actual.toString().toStdString() << ", expected " << expected.toString().toStdString();
    return ::testing::AssertionSuccess();
}

struct OptionCase
{
    QString valueName;
    QVariant defaultValue; // qint32 for numbers, QString for text, as the store holds them
    QVariant otherValue;   // distinct from every other option's, so that crossed wires show
    // Wrap the option's getter and setter so each table row can be read and written as a QVariant.
    std::function<QVariant(const COptions&)> get;
    std::function<void(COptions&, const QVariant&)> set;
};

// Getter and Setter are member-function pointers given as template arguments, so each row gets its
// own captureless lambdas; the setter receives the value converted to qint32.
template <auto Getter, auto Setter> OptionCase Number(const char* name, qint32 def, qint32 other)
{
    return {QString::fromLatin1(name), QVariant(def), QVariant(other),
            [](const COptions& o) { return QVariant((o.*Getter)()); },
            [](COptions& o, const QVariant& v) { (o.*Setter)(v.value<qint32>()); }};
}

// The same for text options, which are set from the variant's text.
template <auto Getter, auto Setter> OptionCase Text(const char* name, const QString& def, const QString& other)
{
    return {QString::fromLatin1(name), QVariant(def), QVariant(other),
            [](const COptions& o) { return QVariant((o.*Getter)()); },
            [](COptions& o, const QVariant& v) { (o.*Setter)(v.toString()); }};
}

// Every option but the user name, which has no default of its own.
const std::vector<OptionCase>& Options()
{
    using O = COptions;
    // Built on first call and shared by every test. The background default is cast because it lies
    // above the qint32 range, so it is held as a negative number.
    static const std::vector<OptionCase> cases = {
        Number<&O::IncludeDependencies, &O::SetIncludeDependencies>("IncludeDependencies", 1, -1),
        Number<&O::IncludeComments, &O::SetIncludeComments>("IncludeComments", 1, 0),
        Text<&O::DefaultSuffix, &O::SetDefaultSuffix>("DefaultSuffix", "_USR", "_MINE"),
        Number<&O::TabWidth, &O::SetTabWidth>("TabWidth", 2, 4),
        Number<&O::CodeBase, &O::SetCodeBase>("CodeBase", 2, 0),
        Number<&O::SyntaxHighlight, &O::SetSyntaxHighlight>("SyntaxHighlight", 1, 5),
        Text<&O::CodeFontName, &O::SetCodeFontName>("CodeFontName", "Courier New", "DejaVu Sans Mono"),
        Number<&O::CodeFontSize, &O::SetCodeFontSize>("CodeFontSize", 10, 13),
        Number<&O::CodeIdentifierColor, &O::SetCodeIdentifierColor>("CodeIdentifierColor", 0, 0x112233),
        Number<&O::CodeKeywordColor, &O::SetCodeKeywordColor>("CodeKeywordColor", 0x800000, 0x445566),
        Number<&O::CodeNormalColor, &O::SetCodeNormalColor>("CodeNormalColor", 0, 0x778899),
        Number<&O::CodeCommentColor, &O::SetCodeCommentColor>("CodeCommentColor", 32768, 0xAABBCC),
        Number<&O::CodeBackColor, &O::SetCodeBackColor>("CodeBackColor", static_cast<qint32>(0x80000005u), 0xFFFFFF),
        Number<&O::SaveCurrentKey, &O::SetSaveCurrentKey>("SaveCurrentKey", 1, 6),
        Text<&O::CurrentKey, &O::SetCurrentKey>("CurrentKey", "I23", "U7"),
        Number<&O::SaveFormPos, &O::SetSaveFormPos>("SaveFormPos", 1, 7),
        Number<&O::SaveInNotes, &O::SetSaveInNotes>("SaveInNotes", 1, 8),
        Number<&O::SaveReadOnly, &O::SetSaveReadOnly>("SaveReadOnly", 0, 9),
        Number<&O::DetailView, &O::SetDetailView>("DetailView", 1, 3),
        Number<&O::OperationsView, &O::SetOperationsView>("OperationsView", 0, 1),
        Number<&O::ViewStandardToolbar, &O::SetViewStandardToolbar>("ViewStandardToolBar", -1, 11),
        Number<&O::TreeViewStyle, &O::SetTreeViewStyle>("TreeViewStyle", 7, 2),
        Number<&O::ExportListView, &O::SetExportListView>("ExportListView", 3, 14),
        Number<&O::DisplayOnConnect, &O::SetDisplayOnConnect>("DisplayOnConnect", 0, -2),
        Number<&O::WarnOnImport, &O::SetWarnOnImport>("WarnOnImport", -1, 15),
    };
    return cases;
}

struct FontCase
{
    QString subKey;
    // A non-default description; two rows leave FontCharSet or FontWeight absent, so absent
    // optional fields are covered too.
    COptions::FontDescription other;
    std::function<const COptions::FontDescription&(const COptions&)> get;
    std::function<void(COptions&, const COptions::FontDescription&)> set;
};

// Flags are integers, not booleans; the rows use both -1 and 1 for on.
COptions::FontDescription MakeFont(const QString& name, qint32 size, qint32 bold, qint32 italic, qint32 underline,
                                   qint32 strike, std::optional<qint32> charSet, std::optional<qint32> weight)
{
    COptions::FontDescription f;
    f.FontName = name;
    f.FontSize = size;
    f.FontBold = bold;
    f.FontItalic = italic;
    f.FontUnderline = underline;
    f.FontStrikeThrough = strike;
    f.FontCharSet = charSet;
    f.FontWeight = weight;
    return f;
}

const std::vector<FontCase>& Fonts()
{
    using O = COptions;
    static const std::vector<FontCase> cases = {
        {"FontTreeView", MakeFont("DejaVu Sans", 9, -1, 0, 0, 0, 0, 700), &O::FontTreeView, &O::SetFontTreeView},
        {"FontUserNotes", MakeFont("DejaVu Serif", 11, 0, -1, 0, 0, 1, 400), &O::FontUserNotes, &O::SetFontUserNotes},
        {"FontSearchResults", MakeFont("Noto Mono", 12, 0, 0, -1, 0, 2, std::nullopt), &O::FontSearchResults,
         &O::SetFontSearchResults},
        {"FontBookmarks", MakeFont("URW Bookman", 14, 0, 0, 0, 1, std::nullopt, 300), &O::FontBookmarks,
         &O::SetFontBookmarks},
    };
    return cases;
}

// The font description as the store holds it, value by value.
std::vector<std::pair<QString, QVariant>> FontValues(const COptions::FontDescription& f)
{
    // An absent optional becomes an invalid QVariant, which SameStored reads as "must be missing
    // from the store" and SeedEverything skips.
    auto optional = [](const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(); };
    // These are the value names in the store, used exactly as spelt here.
    return {{"FontName", f.FontName},
            {"FontSize", f.FontSize},
            {"FontBold", f.FontBold},
            {"FontItalic", f.FontItalic},
            {"FontUnderline", f.FontUnderline},
            {"FontStrikeThrought", f.FontStrikeThrough},
            {"FontCharSet", optional(f.FontCharSet)},
            {"FontWeight", optional(f.FontWeight)}};
}

void SeedEverything()
{
    CRegistry reg;
    // A stored name, so Instance() has no reason to ask for one.
    reg.SetKeyValue(OptionsKey, "UserName", QStringLiteral("Seeded User"), CRegistry::KindText);
    for (const OptionCase& c : Options()) {
        // Each value keeps the kind of its other value, text or number, as the checks after
        // reading expect.
        const auto kind = c.otherValue.typeId() == QMetaType::QString ? CRegistry::KindText : CRegistry::KindNumber;
        reg.SetKeyValue(OptionsKey, c.valueName, c.otherValue, kind);
    }
    for (const FontCase& c : Fonts())
        for (const auto& [name, value] : FontValues(c.other))
            if (value.isValid())
                reg.SetKeyValue(OptionsKey + QLatin1Char('\\') + c.subKey, name, value,
                                value.typeId() == QMetaType::QString ? CRegistry::KindText : CRegistry::KindNumber);
}
} // namespace

TEST_F(OptionsFixture, FreshUserFindsEveryDefaultInTheStoreAtOnce)
{
    // Building the cache is the step that reads the store and fills in the defaults.
    const COptions& options = COptions::Instance();

    // Checked before the cache is destroyed: defaults are written while reading, not at the end of the run.
    for (const OptionCase& c : Options()) {
        SCOPED_TRACE(c.valueName.toStdString());
        EXPECT_TRUE(SameStored(Stored(c.valueName), c.defaultValue));
        EXPECT_EQ(c.get(options), c.defaultValue);
    }
    EXPECT_TRUE(SameStored(Stored("UserName"), QStringLiteral("Tester")));
    // The toolbar value has always been spelt with a capital B; the other spelling must not appear beside it.
    EXPECT_FALSE(Stored("ViewStandardToolbar").isValid());

    // Every field but the face keeps its default-constructed value, so each font subkey is
    // expected to hold a default-constructed description with this face.
    COptions::FontDescription expectedFont;
    expectedFont.FontName = QStringLiteral("MS Sans Serif");
    for (const FontCase& c : Fonts()) {
        SCOPED_TRACE(c.subKey.toStdString());
        for (const auto& [name, value] : FontValues(expectedFont)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(SameStored(Stored(name, c.subKey), value));
        }
        EXPECT_EQ(c.get(options), expectedFont);
    }
}

TEST_F(OptionsFixture, StoredValuesAreReadAndLeftAsTheyAre)
{
    SeedEverything();
    // Installed after seeding and before Instance(): with a stored name it must not be called.
    bool asked = false;
    COptions::SetUserNameAsker([&](const QString&) {
        asked = true;
        return QStringLiteral("Tester");
    });

    const COptions& options = COptions::Instance();

    EXPECT_FALSE(asked);
    EXPECT_EQ(options.UserName(), QStringLiteral("Seeded User"));
    for (const OptionCase& c : Options()) {
        SCOPED_TRACE(c.valueName.toStdString());
        EXPECT_EQ(c.get(options), c.otherValue);
        // Reading left each value of the kind it was seeded with, not only the same value.
        EXPECT_TRUE(SameStored(Stored(c.valueName), c.otherValue));
    }
    for (const FontCase& c : Fonts()) {
        SCOPED_TRACE(c.subKey.toStdString());
        EXPECT_EQ(c.get(options), c.other);
        for (const auto& [name, value] : FontValues(c.other)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(SameStored(Stored(name, c.subKey), value));
        }
    }
    // Any non-zero flag is on, whatever integer it is stored as.
    EXPECT_EQ(options.IncludeDependencies(), -1);
    // The seeded -1 for IncludeDependencies counts as on, the seeded 0 for IncludeComments as off.
    EXPECT_TRUE(COptions::IsOn(options.IncludeDependencies()));
    EXPECT_FALSE(COptions::IsOn(options.IncludeComments()));
}

TEST_F(OptionsFixture, ChangesStayInTheCacheUntilItIsDestroyed)
{
    COptions& options = COptions::Instance();
    options.SetUserName(QStringLiteral("Renamed"));
    // Changes the name, every option and every font in the cache only.
    for (const OptionCase& c : Options())
        c.set(options, c.otherValue);
    for (const FontCase& c : Fonts())
        c.set(options, c.other);

    for (const OptionCase& c : Options()) {
        SCOPED_TRACE(c.valueName.toStdString());
        // The store still holds the defaults written when the cache was built, not the new values.
        EXPECT_TRUE(SameStored(Stored(c.valueName), c.defaultValue));
    }

    // Destroying the cache is the step that writes everything back.
    COptions::Reset();

    EXPECT_TRUE(SameStored(Stored("UserName"), QStringLiteral("Renamed")));
    for (const OptionCase& c : Options()) {
        SCOPED_TRACE(c.valueName.toStdString());
        EXPECT_TRUE(SameStored(Stored(c.valueName), c.otherValue));
    }
    for (const FontCase& c : Fonts()) {
        SCOPED_TRACE(c.subKey.toStdString());
        for (const auto& [name, value] : FontValues(c.other)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(SameStored(Stored(name, c.subKey), value));
        }
    }

    // The next cache reads what the last one wrote.
    const COptions& reread = COptions::Instance();
    EXPECT_EQ(reread.UserName(), QStringLiteral("Renamed"));
    for (const OptionCase& c : Options())
        EXPECT_EQ(c.get(reread), c.otherValue) << c.valueName.toStdString();
    for (const FontCase& c : Fonts())
        EXPECT_EQ(c.get(reread), c.other) << c.subKey.toStdString();
}

TEST_F(OptionsFixture, NumberThatIsNotANumberTakesItsDefault)
{
    // Stored as text where a number belongs.
    Store("TabWidth", QStringLiteral("4"));
    Store("CodeBase", QStringLiteral("both"));

    const COptions& options = COptions::Instance();

    // Text that parses as a number is read as that number.
    EXPECT_EQ(options.TabWidth(), 4);
    // Text that does not parse falls back to the default 2, which is then written over it as a
    // number.
    EXPECT_EQ(options.CodeBase(), 2);
    EXPECT_TRUE(SameStored(Stored("CodeBase"), qint32(2)));
}

TEST_F(OptionsFixture, TextThatLooksLikeANumberStaysText)
{
    // Written through the cache into the store and read by a fresh cache; the stored kind must
    // still be text.
    COptions::Instance().SetDefaultSuffix(QStringLiteral("dword:7"));
    COptions::Reset();

    EXPECT_TRUE(SameStored(Stored("DefaultSuffix"), QStringLiteral("dword:7")));
    EXPECT_EQ(COptions::Instance().DefaultSuffix(), QStringLiteral("dword:7"));
}

TEST_F(OptionsFixture, FontDefaultsAreWrittenOnlyWhenTheFaceIsMissing)
{
    // A face on its own is a font the user chose: nothing of it is replaced.
    Store("FontName", QStringLiteral("DejaVu Sans"), "FontUserNotes");

    const COptions& options = COptions::Instance();

    EXPECT_EQ(options.FontUserNotes().FontName, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(SameStored(Stored("FontName", "FontUserNotes"), QStringLiteral("DejaVu Sans")));
    // No size is added beside a stored face, yet the description still reports 8 for it.
    EXPECT_FALSE(Stored("FontSize", "FontUserNotes").isValid());
    EXPECT_EQ(options.FontUserNotes().FontSize, 8);
}

struct UserNameCase
{
    const char* label;
    std::optional<QString> stored; // nullopt: no value at all
    bool withAsker;
    // What the asker returns; an empty answer means no name was given.
    QString answer;
    // Whether the asker is expected to be called exactly once.
    bool expectAsked;
    QString expectName; // "<logon>": the platform's logon name
    bool expectKept;    // stored for the next run
};

class UserNameTest : public OptionsFixture, public ::testing::WithParamInterface<UserNameCase>
{
};

TEST_P(UserNameTest, AskedOnlyWhenEmptyAndTheAnswerIsStoredAtOnce)
{
    const UserNameCase& c = GetParam();
    // A stored QString() writes an empty text value, which is not the same as no value at all.
    if (c.stored)
        Store("UserName", *c.stored);
    int asked = 0;
    QString offered;
    bool othersWrittenBeforeAsking = false;
    if (c.withAsker)
        COptions::SetUserNameAsker([&](const QString& logon) {
            ++asked;
            offered = logon;
            othersWrittenBeforeAsking = Stored("IncludeDependencies").isValid();
            return c.answer;
        });
    else
        COptions::SetUserNameAsker(nullptr);

    const COptions& options = COptions::Instance();
    // The "<logon>" placeholder becomes the platform's logon name.
    const QString expectName = c.expectName == QLatin1String("<logon>") ? COptions::LogonName() : c.expectName;

    EXPECT_EQ(asked, c.expectAsked ? 1 : 0);
    EXPECT_EQ(options.UserName(), expectName);
    if (c.expectAsked) {
        EXPECT_EQ(offered, COptions::LogonName());
        EXPECT_FALSE(othersWrittenBeforeAsking) << "the first-run user is asked before anything else is read";
    }
    if (c.expectKept) {
        EXPECT_TRUE(SameStored(Stored("UserName"), expectName));
    } else {
        // An unconfirmed name leaves the value empty or missing; an absent value's text is empty
        // too, so both pass.
        EXPECT_TRUE(Stored("UserName").toString().isEmpty());
    }

    // A run that ends without a confirmed name asks again next time, even after writing its options back.
    COptions::Reset();
    // After write-back the stored name is still empty unless one was kept.
    EXPECT_EQ(Stored("UserName").toString(), c.expectKept ? expectName : QString());
    asked = 0;
    // The asker set above is still installed, so a fresh cache asks once exactly when no name was
    // kept.
    COptions::Instance();
    EXPECT_EQ(asked, c.expectKept ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    FirstRun, UserNameTest,
    ::testing::Values(UserNameCase{"NoValue", std::nullopt, true, " Ada ", true, " Ada ", true},
                      UserNameCase{"EmptyValue", QString(), true, "Grace", true, "Grace", true},
                      UserNameCase{"NameKnown", QStringLiteral("Bob"), true, "Grace", false, "Bob", true},
                      // The window closed without an answer: the session stamps the logon name.
                      UserNameCase{"NoAnswer", std::nullopt, true, QString(), true, "<logon>", false},
                      UserNameCase{"NoAskerTakesLogonName", std::nullopt, false, QString(), false, "<logon>", true}),
    [](const ::testing::TestParamInfo<UserNameCase>& info) { return std::string(info.param.label); });

TEST_F(OptionsFixture, NameChosenLaterInASessionWithoutOneIsKept)
{
    // The first-run question gets no answer, so the session starts without a kept name.
    COptions::SetUserNameAsker([](const QString&) { return QString(); });
    COptions::Instance().SetUserName(QStringLiteral("Chosen in the options"));
    COptions::Reset();
    EXPECT_TRUE(SameStored(Stored("UserName"), QStringLiteral("Chosen in the options")));
}

TEST(COptionsFont, FaceThatIsNotInstalledFallsBackToTheGeneralFont)
{
    // The family Qt reports for the platform's general font, the expected fallback.
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    COptions::FontDescription d;
    d.FontName = QStringLiteral("No Such Face 4711");
    EXPECT_EQ(d.ToQFont().family(), general);

    // An installed face is kept. The face is made here, so that the check does not depend on the fonts (and the
    // aliases among them) that this machine happens to have. It is asked for before it is installed, while it is
    // (twice: the answer is remembered) and after it is removed again, all in one run.
    const QString madeUp = QStringLiteral("Quarry Probe Face");
    d.FontName = madeUp;
    EXPECT_EQ(d.ToQFont().family(), general);
    // Registers the font data built in memory for this process only; Qt returns -1 when it refuses
    // the data.
    const int id = QFontDatabase::addApplicationFontFromData(MadeUpFont(madeUp));
    ASSERT_NE(id, -1) << "the made-up font was refused";
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(madeUp));
    EXPECT_EQ(d.ToQFont().family(), madeUp);
    EXPECT_EQ(d.ToQFont().family(), madeUp);
    QFontDatabase::removeApplicationFont(id);
    // A remembered answer must not outlive the removed face.
    EXPECT_EQ(d.ToQFont().family(), general);
}

TEST(COptionsFont, AttributesSurviveTheTripThroughQFont)
{
    // Flags use -1 for on; the face is the general font so the family survives unchanged, and char
    // set and weight are left out so only the flags decide the weight.
    COptions::FontDescription d = MakeFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), 13, -1, -1,
                                           0, -1, std::nullopt, std::nullopt);
    const QFont font = d.ToQFont();
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_TRUE(font.strikeOut());

    const COptions::FontDescription back = COptions::FontDescription::FromQFont(font);
    EXPECT_EQ(back.FontName, d.FontName);
    EXPECT_EQ(back.FontSize, 13);
    // Flags come back as some non-zero value, not necessarily -1.
    EXPECT_NE(back.FontBold, 0);
    EXPECT_NE(back.FontItalic, 0);
    EXPECT_EQ(back.FontUnderline, 0);
    EXPECT_NE(back.FontStrikeThrough, 0);

    // A stored weight wins over plain "bold" when it is heavier; "bold" never comes out lighter.
    d.FontWeight = 900;
    // 900 is heavier than Bold's 700, so the stored weight is taken.
    EXPECT_EQ(d.ToQFont().weight(), QFont::Black);
    d.FontWeight = 300;
    // 300 is lighter than Bold's 700, so the bold flag wins.
    EXPECT_EQ(d.ToQFont().weight(), QFont::Bold);
    d.FontBold = 0;
    // With bold off the stored 300 is used as it is, which is QFont::Light.
    EXPECT_EQ(d.ToQFont().weight(), QFont::Light);
}

TEST(COptionsColor, StoredColoursAreBlueGreenRed)
{
    struct Case
    {
        qint32 stored;
        QColor color;
    };
    // Stored numbers hold red in the low byte and blue in the high: 0x0000FF is pure red, so
    // 0x800000 is blue 0x80 and 32768, that is 0x008000, is green 0x80.
    const Case cases[] = {
        {COptions::DefaultCodeKeywordColor, QColor(0, 0, 0x80)},
        {COptions::DefaultCodeCommentColor, QColor(0, 0x80, 0)},
        {0x0000FF, QColor(0xFF, 0, 0)},
        {0xFFFFFF, QColor(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(COptions::ToQColor(c.stored), c.color);
        // Each case also runs back the other way, so the mapping must be exact in both directions.
        EXPECT_EQ(COptions::FromQColor(c.color), c.stored);
    }
    // The default background is the desktop's window background, not a colour of its own.
    EXPECT_EQ(COptions::ToQColor(COptions::DefaultCodeBackColor), QGuiApplication::palette().color(QPalette::Base));
}
