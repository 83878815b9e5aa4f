#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The per-user options, cached for the whole run: read once on creation (a missing value takes its default and is
// written back at once), changed in memory by the setters, and written back when the cache is destroyed.
// Numbers keep the stored integers as they are (flags are 0 or any non-zero value, often -1), so a getter can be
// used directly as a condition.
class COptions
{
public:
    // A font as it is kept below "\Options": the face name as stored, even when this desktop lacks it.
    struct FontDescription
    {
        QString FontName;
        qint32 FontSize = 8;
        qint32 FontBold = 0;
        qint32 FontItalic = 0;
        qint32 FontUnderline = 0;
        qint32 FontStrikeThrough = 0;
        // Neither has a default: they stay unknown until a font is chosen.
        std::optional<qint32> FontCharSet;
        std::optional<qint32> FontWeight;

        // The font to draw with; a face that is not installed gives way to the desktop's general UI font.
        QFont ToQFont() const;
        static FontDescription FromQFont(const QFont& font);
        bool operator==(const FontDescription& other) const = default;
    };

    using UserNameAsker = std::function<QString(const QString& logonName)>;

    // The one cache, created on first use.
    static COptions& Instance();
    // Destroys the cache (which writes everything back); the next Instance() reads the store again.
    static void Reset();
    static bool Exists();

    // Whether destroying the cache writes it back (on by default). A run that only reads the options (the command
    // line) turns it off, so that it never puts back values another running program has changed meanwhile.
    static void SetWriteBack(bool on);

    // Asked for a name when the stored "UserName" is empty; the program connects it to the first-run window.
    // Without one, the logon name is taken as it is.
    static void SetUserNameAsker(UserNameAsker asker);
    // The user name as the settings hold it, without asking anybody: empty when none was ever stored.
    static QString StoredUserName();
    // The platform's name of the user who runs the program.
    static QString LogonName();
    // Finds out, on any thread, whether the default face of the stored fonts is installed, which their first use
    // asks (a walk through the font configuration's rules).
    static void PrepareDefaultFont();

    ~COptions();
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    // Values that "Restore Defaults" of the options dialog goes back to.
    static constexpr qint32 DefaultSyntaxHighlight = 1;
    static constexpr qint32 DefaultCodeBackColor = static_cast<qint32>(0x80000005u);
    static inline const QString DefaultCodeFontName = QStringLiteral("Courier New");
    static constexpr qint32 DefaultCodefontSize = 10;
    static constexpr qint32 DefaultCodeIdentifierColor = 0;
    static constexpr qint32 DefaultCodeKeywordColor = 0x800000;
    static constexpr qint32 DefaultCodeNormalColor = 0;
    static constexpr qint32 DefaultCodeCommentColor = 32768;

    static bool IsOn(qint32 flag) { return flag != 0; }
    // Stored colours are 0x00BBGGRR; with the top bit set they name a system colour (0x80000005: window background).
    static QColor ToQColor(qint32 storedColor);
    static qint32 FromQColor(const QColor& color);

    const QString& UserName() const { return m_strUserName; }
    // A name set here is kept, even in a session that runs on the logon name.
    void SetUserName(const QString& value)
    {
        m_strUserName = value;
        m_userNameForSessionOnly = false;
    }
    qint32 IncludeDependencies() const { return m_lngIncludeDependencies; }
    void SetIncludeDependencies(qint32 value) { m_lngIncludeDependencies = value; }
    qint32 IncludeComments() const { return m_lngIncludeComments; }
    void SetIncludeComments(qint32 value) { m_lngIncludeComments = value; }
    const QString& DefaultSuffix() const { return m_strDefaultSuffix; }
    void SetDefaultSuffix(const QString& value) { m_strDefaultSuffix = value; }
    qint32 TabWidth() const { return m_lngTabWidth; }
    void SetTabWidth(qint32 value) { m_lngTabWidth = value; }
    qint32 CodeBase() const { return m_lngCodeBase; }
    void SetCodeBase(qint32 value) { m_lngCodeBase = value; }
    qint32 SyntaxHighlight() const { return m_lngSyntaxHighlight; }
    void SetSyntaxHighlight(qint32 value) { m_lngSyntaxHighlight = value; }
    const QString& CodeFontName() const { return m_strCodeFontName; }
    void SetCodeFontName(const QString& value) { m_strCodeFontName = value; }
    qint32 CodeFontSize() const { return m_lngCodeFontSize; }
    void SetCodeFontSize(qint32 value) { m_lngCodeFontSize = value; }
    qint32 CodeIdentifierColor() const { return m_lngCodeIdentifierColor; }
    void SetCodeIdentifierColor(qint32 value) { m_lngCodeIdentifierColor = value; }
    qint32 CodeKeywordColor() const { return m_lngCodeKeywordColor; }
    void SetCodeKeywordColor(qint32 value) { m_lngCodeKeywordColor = value; }
    qint32 CodeNormalColor() const { return m_lngCodeNormalColor; }
    void SetCodeNormalColor(qint32 value) { m_lngCodeNormalColor = value; }
    qint32 CodeCommentColor() const { return m_lngCodeCommentColor; }
    void SetCodeCommentColor(qint32 value) { m_lngCodeCommentColor = value; }
    qint32 CodeBackColor() const { return m_lngCodeBackColor; }
    void SetCodeBackColor(qint32 value) { m_lngCodeBackColor = value; }
    qint32 SaveCurrentKey() const { return m_lngSaveCurrentKey; }
    void SetSaveCurrentKey(qint32 value) { m_lngSaveCurrentKey = value; }
    const QString& CurrentKey() const { return m_strCurrentKey; }
    void SetCurrentKey(const QString& value) { m_strCurrentKey = value; }
    qint32 SaveFormPos() const { return m_lngSaveFormPos; }
    void SetSaveFormPos(qint32 value) { m_lngSaveFormPos = value; }
    qint32 SaveInNotes() const { return m_lngSaveInNotes; }
    void SetSaveInNotes(qint32 value) { m_lngSaveInNotes = value; }
    qint32 SaveReadOnly() const { return m_lngSaveReadOnly; }
    void SetSaveReadOnly(qint32 value) { m_lngSaveReadOnly = value; }
    qint32 DetailView() const { return m_lngDetailView; }
    void SetDetailView(qint32 value) { m_lngDetailView = value; }
    qint32 OperationsView() const { return m_lngOperationsView; }
    void SetOperationsView(qint32 value) { m_lngOperationsView = value; }
    qint32 ViewStandardToolbar() const { return m_lngViewStandardToolbar; }
    void SetViewStandardToolbar(qint32 value) { m_lngViewStandardToolbar = value; }
    qint32 TreeViewStyle() const { return m_lngTreeViewStyle; }
    void SetTreeViewStyle(qint32 value) { m_lngTreeViewStyle = value; }
    qint32 ExportListView() const { return m_lngExportListView; }
    void SetExportListView(qint32 value) { m_lngExportListView = value; }
    qint32 DisplayOnConnect() const { return m_lngDisplayOnConnect; }
    void SetDisplayOnConnect(qint32 value) { m_lngDisplayOnConnect = value; }
    qint32 WarnOnImport() const { return m_lngWarnOnImport; }
    void SetWarnOnImport(qint32 value) { m_lngWarnOnImport = value; }

    const FontDescription& FontTreeView() const { return m_fntTreeView; }
    void SetFontTreeView(const FontDescription& value) { m_fntTreeView = value; }
    const FontDescription& FontUserNotes() const { return m_fntUserNotes; }
    void SetFontUserNotes(const FontDescription& value) { m_fntUserNotes = value; }
    const FontDescription& FontSearchResults() const { return m_fntSearchResults; }
    void SetFontSearchResults(const FontDescription& value) { m_fntSearchResults = value; }
    const FontDescription& FontBookmarks() const { return m_fntBookmarks; }
    void SetFontBookmarks(const FontDescription& value) { m_fntBookmarks = value; }

    // The toolbar keeps its own layout in "Toolbar"; these go straight to the store, not through the cache.
    QString Toolbar() const;
    void SetToolbar(const QString& layout) const;

private:
    COptions();

    struct Slot;
    static const std::vector<Slot>& Slots();
    static QString OptionsKey();

    void ReadUserName();
    void ReadSlot(const Slot& slot);
    void WriteSlot(const Slot& slot) const;
    void ReadFont(const QString& subKey, FontDescription& font) const;
    void WriteFont(const QString& subKey, const FontDescription& font) const;

    QString m_strUserName;
    // The first-run window was closed without an answer: the logon name stands in for this run only, so that the
    // next start asks again.
    bool m_userNameForSessionOnly = false;
    qint32 m_lngIncludeDependencies = 1;
    qint32 m_lngIncludeComments = 1;
    QString m_strDefaultSuffix;
    qint32 m_lngTabWidth = 2;
    qint32 m_lngCodeBase = 2;
    qint32 m_lngSyntaxHighlight = DefaultSyntaxHighlight;
    QString m_strCodeFontName;
    qint32 m_lngCodeFontSize = DefaultCodefontSize;
    qint32 m_lngCodeIdentifierColor = DefaultCodeIdentifierColor;
    qint32 m_lngCodeKeywordColor = DefaultCodeKeywordColor;
    qint32 m_lngCodeNormalColor = DefaultCodeNormalColor;
    qint32 m_lngCodeCommentColor = DefaultCodeCommentColor;
    qint32 m_lngCodeBackColor = DefaultCodeBackColor;
    qint32 m_lngSaveCurrentKey = 1;
    QString m_strCurrentKey;
    qint32 m_lngSaveFormPos = 1;
    qint32 m_lngSaveInNotes = 1;
    qint32 m_lngSaveReadOnly = 0;
    qint32 m_lngDetailView = 1;
    qint32 m_lngOperationsView = 0;
    qint32 m_lngViewStandardToolbar = -1;
    qint32 m_lngTreeViewStyle = 7;
    qint32 m_lngExportListView = 3;
    qint32 m_lngDisplayOnConnect = 0;
    qint32 m_lngWarnOnImport = -1;
    FontDescription m_fntTreeView;
    FontDescription m_fntUserNotes;
    FontDescription m_fntSearchResults;
    FontDescription m_fntBookmarks;
};
