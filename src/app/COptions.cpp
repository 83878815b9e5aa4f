/*
 * Caches the per-user options kept under the store's "\Options" key, one process-wide object at a
 * time. A table of slots ties each stored value name to the member it fills. The constructor reads
 * every slot in table order inside one registry batch, and writes a default back to the store
 * whenever a value is absent or rejected. The destructor writes every slot back, unless write-back
 * has been turned off, and reports failures to the error handler. Fonts live in sub-keys of their
 * own, and colours are converted between the stored 0x00BBGGRR integers and QColor.
 */
#include "app/COptions.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CRegistry.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <atomic>
#include <limits>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

// One option of "\Options": its value name and the cached field it fills. Exactly one of the member pointers is set.
struct COptions::Slot
{
    // The value's name under "\Options". For a font slot it is the name of the sub-key that holds
    // the font's values.
    const char* valueName;
    // ReadSlot and WriteSlot choose the kind by testing font first, then text. A slot with neither
    // pointer set is handled as a number.
    qint32 COptions::*number;
    QString COptions::*text;
    FontDescription COptions::*font;
    // Used only by number slots. It is both the cached value and the value written back when the
    // stored one is missing, not numeric, or out of range.
    qint32 numberDefault;
    QString textDefault;
    // The values a number may take; one outside them reads as the default.
    qint32 numberMin = std::numeric_limits<qint32>::min();
    // The full qint32 range is the default, so only slots built with choice() restrict values. For
    // example, a stored DetailView of 5 lies outside 1..4, so it reads as 1 and 1 is written back.
    qint32 numberMax = std::numeric_limits<qint32>::max();
};

namespace
{
// Empty until SetUserNameAsker runs. ReadUserName then uses the logon name as the answer.
COptions::UserNameAsker& Asker()
{
    QUARRY_PROC("COptions.Asker");
    static COptions::UserNameAsker asker;
    return asker;
}

// Null until Instance creates the cache, and null again after Reset. Reset destroys the cache and
// so runs its write-back.
std::unique_ptr<COptions>& Holder()
{
    QUARRY_PROC("COptions.Holder");
    // The write-back on destruction registers on the error handler, so the handler has to outlive the cache.
    CErrHandler::Instance();
    static std::unique_ptr<COptions> holder;
    return holder;
}

// Read by the destructor, so turning it off skips the whole write-back, user name included.
bool& WriteBack()
{
    static bool on = true;
    return on;
}

// The program ends through QApplication's destructor; write the options back while Qt is still whole.
void WriteBackAtExit()
{
    // Destroying the cache runs the destructor's write-back while the application object still
    // exists.
    QUARRY_PROC("COptions.WriteBackAtExit");
    COptions::Reset();
}

// The face written into a font sub-key that has no FontName value. It is also the face
// PrepareDefaultFont looks up ahead of time.
const QString DefaultFontName = QStringLiteral("MS Sans Serif");
constexpr qint32 DefaultFontSize = 8;

// Whether a face is installed, remembered per name: the stored fonts mostly name the same face, and each question
// walks the font configuration's substitution rules. Forgotten when fonts are added or removed. Safe from any thread
// (the start-up thread asks for the default face ahead of the main window).
bool FamilyInstalled(const QString& family)
{
    static std::mutex lock;
    static QHash<QString, bool> known;
    static bool watching = false;
    static std::atomic<bool> stale{false};
    const std::lock_guard<std::mutex> held(lock);
    // With no QGuiApplication there is no signal to watch, so the answer is looked up fresh and
    // not remembered.
    if (!watching) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app)
            return QFontDatabase::hasFamily(family);
        // The slot only marks the cache stale. The clearing happens under the lock on the next
        // call.
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { stale = true; });
        watching = true;
    }
    // exchange resets the flag, so one font change clears the cache exactly once.
    if (stale.exchange(false))
        known.clear();
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    // insert returns an iterator to the stored answer, so the lookup and the caching happen in one
    // step.
    return *known.insert(family, QFontDatabase::hasFamily(family));
}
} // namespace

// Read in this order; the user name comes first so that a first-run user is asked before anything is written.
const std::vector<COptions::Slot>& COptions::Slots()
{
    QUARRY_PROC("COptions.Slots");
    // Each helper sets one member pointer and leaves the others null, which is how ReadSlot tells
    // the kinds apart.
    auto number = [](const char* name, qint32 COptions::*field, qint32 def) {
        return Slot{name, field, nullptr, nullptr, def, QString()};
    };
    auto text = [](const char* name, QString COptions::*field, const QString& def) {
        return Slot{name, nullptr, field, nullptr, 0, def};
    };
    auto font = [](const char* name, FontDescription COptions::*field) {
        return Slot{name, nullptr, nullptr, field, 0, QString()};
    };
    auto choice = [](const char* name, qint32 COptions::*field, qint32 def, qint32 min, qint32 max) {
        return Slot{name, field, nullptr, nullptr, def, QString(), min, max};
    };
    // Built once on first call. The order also governs the write-back in the destructor.
    static const std::vector<Slot> table = {
        text("UserName", &COptions::m_strUserName, QString()),
        number("IncludeDependencies", &COptions::m_lngIncludeDependencies, 1),
        number("IncludeComments", &COptions::m_lngIncludeComments, 1),
        number("SaveCurrentKey", &COptions::m_lngSaveCurrentKey, 1),
        number("SaveFormPos", &COptions::m_lngSaveFormPos, 1),
        text("DefaultSuffix", &COptions::m_strDefaultSuffix, QStringLiteral("_USR")),
        text("CurrentKey", &COptions::m_strCurrentKey, QStringLiteral("I23")),
        text("CodeFontName", &COptions::m_strCodeFontName, DefaultCodeFontName),
        number("CodeFontSize", &COptions::m_lngCodeFontSize, DefaultCodefontSize),
        number("TabWidth", &COptions::m_lngTabWidth, 2),
        choice("CodeBase", &COptions::m_lngCodeBase, 2, 0, 2),
        choice("DetailView", &COptions::m_lngDetailView, 1, 1, 4),
        choice("OperationsView", &COptions::m_lngOperationsView, 0, 0, 1),
        choice("TreeViewStyle", &COptions::m_lngTreeViewStyle, 7, 0, 7),
        number("CodeIdentifierColor", &COptions::m_lngCodeIdentifierColor, DefaultCodeIdentifierColor),
        number("CodeKeywordColor", &COptions::m_lngCodeKeywordColor, DefaultCodeKeywordColor),
        number("CodeNormalColor", &COptions::m_lngCodeNormalColor, DefaultCodeNormalColor),
        number("CodeCommentColor", &COptions::m_lngCodeCommentColor, DefaultCodeCommentColor),
        number("CodeBackColor", &COptions::m_lngCodeBackColor, DefaultCodeBackColor),
        number("ExportListView", &COptions::m_lngExportListView, 3),
        // The stored name has always been spelt with a capital B.
        number("ViewStandardToolBar", &COptions::m_lngViewStandardToolbar, -1),
        number("DisplayOnConnect", &COptions::m_lngDisplayOnConnect, 0),
        number("SyntaxHighlight", &COptions::m_lngSyntaxHighlight, DefaultSyntaxHighlight),
        font("FontTreeView", &COptions::m_fntTreeView),
        font("FontUserNotes", &COptions::m_fntUserNotes),
        font("FontSearchResults", &COptions::m_fntSearchResults),
        font("FontBookmarks", &COptions::m_fntBookmarks),
        number("SaveInNotes", &COptions::m_lngSaveInNotes, 1),
        number("SaveReadOnly", &COptions::m_lngSaveReadOnly, 0),
        number("WarnOnImport", &COptions::m_lngWarnOnImport, -1),
    };
    return table;
}

QString COptions::OptionsKey()
{
    QUARRY_PROC("COptions.OptionsKey");
    // Font sub-keys are built by appending "\" and the slot's name to this key.
    return QuarryRootKey() + QStringLiteral("\\Options");
}

COptions& COptions::Instance()
{
    QUARRY_PROC("COptions.Instance");
    auto& holder = Holder();
    if (!holder) {
        holder.reset(new COptions());
        static bool postRoutineAdded = false;
        // The exit routine is added at most once, and only by a creation that happens while a Qt
        // application exists. A cache created earlier gets it only when a later Instance recreates
        // the cache.
        if (!postRoutineAdded && QCoreApplication::instance()) {
            qAddPostRoutine(WriteBackAtExit);
            postRoutineAdded = true;
        }
    }
    return *holder;
}

void COptions::SetWriteBack(bool on)
{
    WriteBack() = on;
}

void COptions::Reset()
{
    QUARRY_PROC("COptions.Reset");
    Holder().reset();
}

bool COptions::Exists()
{
    QUARRY_PROC("COptions.Exists");
    return Holder() != nullptr;
}

void COptions::SetUserNameAsker(UserNameAsker asker)
{
    QUARRY_PROC("COptions.SetUserNameAsker");
    Asker() = std::move(asker);
}

QString COptions::LogonName()
{
    QUARRY_PROC("COptions.LogonName");
    // Falls back to $USER when there is no password entry or its name is empty. The result can
    // then still be empty.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

COptions::COptions()
{
    QUARRY_PROC("COptions.Class_Initialize");
    // One batch spans every read and every default written back.
    const CRegistry::BatchScope batch;
    for (const Slot& slot : Slots())
        ReadSlot(slot);
}

COptions::~COptions()
{
    // A destructor must not throw: a failed write-back goes to the error handler like any other error.
    if (!WriteBack())
        return;
    // The try starts before the procedure guard, so an exception from the guard itself is caught
    // too.
    try {
        QUARRY_PROC("COptions.Class_Terminate");
        const CRegistry::BatchScope batch;
        for (const Slot& slot : Slots())
            WriteSlot(slot);
    } catch (const CQuarryError& e) {
        CErrHandler::Instance().HandleError(e);
    } catch (const std::exception& e) {
        // Any other standard exception is reported as InvalidArgument, with this procedure as the
        // source.
        CErrHandler::Instance().HandleError(QuarryErr::InvalidArgument, QStringLiteral("COptions.Class_Terminate"),
                                            QString::fromLocal8Bit(e.what()));
    }
}

QString COptions::StoredUserName()
{
    QUARRY_PROC("COptions.StoredUserName");
    // A missing value gives an invalid QVariant, whose toString is empty.
    return CRegistry().GetKeyValue(OptionsKey(), QStringLiteral("UserName")).toString();
}

void COptions::ReadUserName()
{
    QUARRY_PROC("COptions.ReadUserName");
    const CRegistry reg;
    m_strUserName = StoredUserName();
    // A stored name is taken as it is, and nobody is asked.
    if (!m_strUserName.isEmpty())
        return;
    const QString logon = LogonName();
    // With no asker the logon name counts as the answer, so it is stored and later runs do not
    // ask.
    const QString answer = Asker() ? Asker()(logon) : logon;
    // No answer: items of this run are stamped with the logon name, which is not stored, so the next run asks again.
    if (answer.isEmpty()) {
        m_strUserName = logon;
        m_userNameForSessionOnly = true;
        return;
    }
    m_strUserName = answer;
    // Stored at once rather than at write-back, so the answer survives even if the run ends
    // without destroying the cache.
    reg.SetKeyValue(OptionsKey(), QStringLiteral("UserName"), m_strUserName, CRegistry::KindText);
}

void COptions::ReadSlot(const Slot& slot)
{
    QUARRY_PROC("COptions.ReadSlot");
    const QString name = QString::fromLatin1(slot.valueName);
    // The user-name slot is recognised by its member pointer, not by its name, and goes through
    // the asking path.
    if (slot.text == &COptions::m_strUserName) {
        ReadUserName();
        return;
    }
    if (slot.font) {
        ReadFont(name, this->*slot.font);
        return;
    }
    const CRegistry reg;
    const QVariant value = reg.GetKeyValue(OptionsKey(), name);
    if (slot.text) {
        if (value.isValid()) {
            // A stored text is taken as it is, including an empty one. Only a missing value gets
            // the default.
            this->*slot.text = value.toString();
            return;
        }
        this->*slot.text = slot.textDefault;
        reg.SetKeyValue(OptionsKey(), name, slot.textDefault, CRegistry::KindText);
        return;
    }
    bool ok = false;
    // toInt fails (ok stays false) for text that is not a number. For example, "abc" falls through
    // to the default, just like a missing value.
    const qint32 number = value.isValid() ? value.toInt(&ok) : 0;
    if (ok && number >= slot.numberMin && number <= slot.numberMax) {
        this->*slot.number = number;
        return;
    }
    // Absent, not a number at all, or out of range: the default takes its place in the store too.
    this->*slot.number = slot.numberDefault;
    reg.SetKeyValue(OptionsKey(), name, slot.numberDefault, CRegistry::KindNumber);
}

void COptions::WriteSlot(const Slot& slot) const
{
    QUARRY_PROC("COptions.WriteSlot");
    const QString name = QString::fromLatin1(slot.valueName);
    // Skipping this keeps the stored name empty, so the next run asks again.
    if (slot.text == &COptions::m_strUserName && m_userNameForSessionOnly)
        return;
    const CRegistry reg;
    if (slot.font)
        WriteFont(name, this->*slot.font);
    else if (slot.text)
        reg.SetKeyValue(OptionsKey(), name, this->*slot.text, CRegistry::KindText);
    else
        reg.SetKeyValue(OptionsKey(), name, this->*slot.number, CRegistry::KindNumber);
}

namespace
{
const QString FontNameValue = QStringLiteral("FontName");
const QString FontSizeValue = QStringLiteral("FontSize");
const QString FontBoldValue = QStringLiteral("FontBold");
const QString FontItalicValue = QStringLiteral("FontItalic");
const QString FontUnderlineValue = QStringLiteral("FontUnderline");
// Spelt as it has always been stored.
const QString FontStrikeValue = QStringLiteral("FontStrikeThrought");
// FontCharSet and FontWeight get no defaults. They are read as optional and are deleted when
// unknown.
const QString FontCharSetValue = QStringLiteral("FontCharSet");
const QString FontWeightValue = QStringLiteral("FontWeight");

// Returns nullopt when the value is missing or not numeric. This keeps "unknown" separate from a
// stored 0.
std::optional<qint32> ReadNumber(const CRegistry& reg, const QString& key, const QString& name)
{
    QUARRY_PROC("COptions.ReadNumber");
    const QVariant value = reg.GetKeyValue(key, name);
    bool ok = false;
    const qint32 number = value.isValid() ? value.toInt(&ok) : 0;
    return ok ? std::optional<qint32>(number) : std::nullopt;
}
} // namespace

void COptions::ReadFont(const QString& subKey, FontDescription& font) const
{
    QUARRY_PROC("COptions.ReadFont");
    const CRegistry reg;
    const QString key = OptionsKey() + QLatin1Char('\\') + subKey;
    // Only FontName is checked. A sub-key that has a name but lacks other values gets defaults in
    // memory through value_or, and nothing is written.
    if (!reg.GetKeyValue(key, FontNameValue).isValid()) {
        reg.SetKeyValue(key, FontNameValue, DefaultFontName, CRegistry::KindText);
        reg.SetKeyValue(key, FontSizeValue, DefaultFontSize, CRegistry::KindNumber);
        reg.SetKeyValue(key, FontBoldValue, 0, CRegistry::KindNumber);
        reg.SetKeyValue(key, FontItalicValue, 0, CRegistry::KindNumber);
        reg.SetKeyValue(key, FontUnderlineValue, 0, CRegistry::KindNumber);
        reg.SetKeyValue(key, FontStrikeValue, 0, CRegistry::KindNumber);
    }
    font.FontName = reg.GetKeyValue(key, FontNameValue).toString();
    font.FontSize = ReadNumber(reg, key, FontSizeValue).value_or(DefaultFontSize);
    font.FontBold = ReadNumber(reg, key, FontBoldValue).value_or(0);
    font.FontItalic = ReadNumber(reg, key, FontItalicValue).value_or(0);
    font.FontUnderline = ReadNumber(reg, key, FontUnderlineValue).value_or(0);
    font.FontStrikeThrough = ReadNumber(reg, key, FontStrikeValue).value_or(0);
    // Left unset when absent, which is why WriteFont deletes these values instead of writing 0.
    font.FontCharSet = ReadNumber(reg, key, FontCharSetValue);
    font.FontWeight = ReadNumber(reg, key, FontWeightValue);
}

void COptions::WriteFont(const QString& subKey, const FontDescription& font) const
{
    QUARRY_PROC("COptions.WriteFont");
    const CRegistry reg;
    const QString key = OptionsKey() + QLatin1Char('\\') + subKey;
    reg.SetKeyValue(key, FontNameValue, font.FontName, CRegistry::KindText);
    reg.SetKeyValue(key, FontSizeValue, font.FontSize, CRegistry::KindNumber);
    reg.SetKeyValue(key, FontBoldValue, font.FontBold, CRegistry::KindNumber);
    reg.SetKeyValue(key, FontItalicValue, font.FontItalic, CRegistry::KindNumber);
    reg.SetKeyValue(key, FontUnderlineValue, font.FontUnderline, CRegistry::KindNumber);
    reg.SetKeyValue(key, FontStrikeValue, font.FontStrikeThrough, CRegistry::KindNumber);
    // Unknown stays unknown in the store as well.
    if (font.FontCharSet)
        reg.SetKeyValue(key, FontCharSetValue, *font.FontCharSet, CRegistry::KindNumber);
    else
        reg.DeleteValue(key, FontCharSetValue);
    // Same rule as the character set: an unknown weight removes the stored value.
    if (font.FontWeight)
        reg.SetKeyValue(key, FontWeightValue, *font.FontWeight, CRegistry::KindNumber);
    else
        reg.DeleteValue(key, FontWeightValue);
}

QString COptions::Toolbar() const
{
    QUARRY_PROC("COptions.Toolbar");
    // Empty when the toolbar has never saved a layout.
    return CRegistry().GetKeyValue(OptionsKey(), QStringLiteral("Toolbar")).toString();
}

void COptions::SetToolbar(const QString& layout) const
{
    QUARRY_PROC("COptions.SetToolbar");
    CRegistry().SetKeyValue(OptionsKey(), QStringLiteral("Toolbar"), layout, CRegistry::KindText);
}

void COptions::PrepareDefaultFont()
{
    // Fills the per-face cache, so the first ToQFont for a stored font finds the answer ready.
    // Without a QGuiApplication nothing is remembered.
    FamilyInstalled(DefaultFontName);
}

QFont COptions::FontDescription::ToQFont() const
{
    QUARRY_PROC("COptions.FontDescription.ToQFont");
    QFont font;
    // Stored faces often come from another desktop; draw with the general UI face rather than a random substitute.
    if (!FontName.isEmpty() && FamilyInstalled(FontName))
        font.setFamily(FontName);
    else
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // A size of zero or less, such as a corrupt stored value, draws at the default of 8.
    font.setPointSize(FontSize > 0 ? FontSize : DefaultFontSize);
    int weight = FontBold ? QFont::Bold : QFont::Normal;
    // A stored weight from 1 to 1000 overrides the bold flag's choice. A weight outside that range
    // is ignored.
    if (FontWeight && *FontWeight >= 1 && *FontWeight <= 1000)
        weight = *FontWeight;
    // The bold flag wins over a lighter weight. For example, FontBold -1 with a stored weight of
    // 400 is raised to QFont::Bold.
    if (FontBold && weight < QFont::Bold)
        weight = QFont::Bold;
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(FontItalic != 0);
    font.setUnderline(FontUnderline != 0);
    font.setStrikeOut(FontStrikeThrough != 0);
    return font;
}

COptions::FontDescription COptions::FontDescription::FromQFont(const QFont& font)
{
    QUARRY_PROC("COptions.FontDescription.FromQFont");
    FontDescription d;
    d.FontName = font.family();
    // pointSize() is -1 for fonts sized in pixels, and those are stored at 8.
    d.FontSize = font.pointSize() > 0 ? font.pointSize() : DefaultFontSize;
    // Flags are stored as -1 for on, matching the stored integers that IsOn and the getters
    // expect.
    d.FontBold = font.bold() ? -1 : 0;
    d.FontItalic = font.italic() ? -1 : 0;
    d.FontUnderline = font.underline() ? -1 : 0;
    d.FontStrikeThrough = font.strikeOut() ? -1 : 0;
    // The weight is always filled in here, while the character set stays unknown.
    d.FontWeight = font.weight();
    return d;
}

QColor COptions::ToQColor(qint32 storedColor)
{
    QUARRY_PROC("COptions.ToQColor");
    const quint32 value = static_cast<quint32>(storedColor);
    // A set top bit names a system colour. The low byte picks the palette role. For example,
    // DefaultCodeBackColor 0x80000005 gives QPalette::Base, and an unlisted index such as
    // 0x80000009 gives Window.
    if (value & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFFu) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 8: // window text
        case 7: // menu text
            return palette.color(QPalette::Text);
        case 13: // selection
            return palette.color(QPalette::Highlight);
        case 14: // selected text
            return palette.color(QPalette::HighlightedText);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 16: // button shadow
            return palette.color(QPalette::Dark);
        case 17: // greyed text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        case 20: // button highlight
            return palette.color(QPalette::Light);
        case 23: // tooltip text
            return palette.color(QPalette::ToolTipText);
        case 24: // tooltip background
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Otherwise the low three bytes are red, green and blue. For example, DefaultCodeKeywordColor
    // 0x800000 gives blue 0x80, and DefaultCodeCommentColor 32768 (0x8000) gives green 0x80.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

qint32 COptions::FromQColor(const QColor& color)
{
    QUARRY_PROC("COptions.FromQColor");
    // toRgb converts HSV or other specs first. Alpha is dropped and the top bit is never set, so a
    // system colour read through ToQColor comes back as a plain RGB value.
    const QColor rgb = color.toRgb();
    return static_cast<qint32>(static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8) |
                               (static_cast<quint32>(rgb.blue()) << 16));
}
