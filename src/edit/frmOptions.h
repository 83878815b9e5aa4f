#pragma once

#include "app/COptions.h"

#include <QDialog>
#include <QStringList>

class CDataProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The options dialog: four pages (program, user, fonts and colours, tree), a live sample of code in the chosen font
// and colours, a sample of exported code with the chosen suffix, comments and tab width, and the folders of the two
// libraries with their histories. The caller fills it, shows it, and applies what it holds after OK.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(CDataProvider& provider, QWidget* parent = nullptr);
    ~frmOptions() override;

    // The sample procedure, and the same with the suffix placeholder in its name.
    static QString SampleCode();
    static QString ExportSampleCode();
    // Most entries a location history keeps.
    static constexpr int HistoryLength = 21;

    bool OK() const { return m_ok; }

    // Copies every editable option in, or out into the cache.
    void LoadFrom(const COptions& options);
    void SaveTo(COptions& options) const;

    QString CodeFontName() const { return m_codeFontName; }
    void SetCodeFontName(const QString& name);
    qint32 CodeFontSize() const { return m_codeFontSize; }
    void SetCodeFontSize(qint32 size);
    qint32 CodeCommentColor() const { return m_colours[Comment]; }
    qint32 CodeIdentifierColor() const { return m_colours[Identifier]; }
    qint32 CodeNormalColor() const { return m_colours[Normal]; }
    qint32 CodeKeywordColor() const { return m_colours[Keyword]; }
    qint32 CodeBackColor() const { return m_colours[Back]; }
    QString UserName() const;
    bool SyntaxHighlight() const;
    qint32 TreeViewStyle() const;
    QString DefaultSuffix() const;
    QString TabWidth() const;

    // The folders as the boxes hold them, and whether either differs from the folder it was opened with.
    QString CodeLocation() const;
    QString UserCodeLocation() const;
    void SetLocations(const QString& codeLocation, const QString& userCodeLocation);
    bool CodeLocationChanged() const;

    // Leaving a box: false (after the message, with the focus put back) when its value cannot be kept.
    bool txtTabWidth_Validate();
    bool cboCodeLocation_Validate();
    bool cboUserCodeLocation_Validate();

    QTabWidget* tabOptions = nullptr;
    // Program page.
    QCheckBox* chkSaveFormPos = nullptr;
    QCheckBox* chkSaveCurrentKey = nullptr;
    QComboBox* cboCodeLocation = nullptr;
    QPushButton* cmdBrowseCode = nullptr;
    QComboBox* cboUserCodeLocation = nullptr;
    QPushButton* cmdBrowseUserCode = nullptr;
    // User page.
    QLineEdit* txtUserName = nullptr;
    QCheckBox* chkAutoUpdateNotes = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QLineEdit* txtDefaultSuffix = nullptr;
    QCheckBox* chkIncludeComments = nullptr;
    QCheckBox* chkIncludeDependencies = nullptr;
    QLineEdit* txtTabWidth = nullptr;
    QPlainTextEdit* txtExportSample = nullptr;
    // Fonts page.
    QCheckBox* chkSyntaxHighlight = nullptr;
    QPushButton* cmdCodeFont = nullptr;
    QPushButton* cmdBackColor = nullptr;
    QPushButton* cmdCommentColor = nullptr;
    QPushButton* cmdIdentifierColor = nullptr;
    QPushButton* cmdNormalColor = nullptr;
    QPushButton* cmdKeywordColor = nullptr;
    QPushButton* cmdRestoreDefaults = nullptr;
    QPlainTextEdit* rtfCodeSample = nullptr;
    // Tree page.
    QComboBox* cboStyle = nullptr;
    QPushButton* cmdFontTreeView = nullptr;
    QPushButton* cmdFontUserNotes = nullptr;
    QPushButton* cmdFontSearchResults = nullptr;
    QPushButton* cmdFontBookmarks = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Colour
    {
        Back,
        Comment,
        Identifier,
        Normal,
        Keyword,
        ColourCount
    };
    enum Font
    {
        TreeView,
        UserNotes,
        SearchResults,
        Bookmarks,
        FontCount
    };

    void BuildPages();
    void LoadResources();
    void UpdateCodeSample();
    void UpdateExportSample();
    void ShowColours();
    void ShowFonts();
    void ChooseColour(Colour which);
    void ChooseCodeFont();
    void ChooseFont(Font which);
    void RestoreDefaults();
    void BrowseFolder(QComboBox* box, bool internal);
    void cmdOK_Click();
    void ReadHistory(QComboBox* box, const QString& subKey, const QString& valueName);
    void WriteHistory(QComboBox* box, const QString& subKey, const QString& valueName) const;
    static void MoveToTop(QComboBox* box);

    CDataProvider& m_provider;
    QStringList m_reservedWords;
    QString m_codeFontName;
    qint32 m_codeFontSize = COptions::DefaultCodefontSize;
    qint32 m_colours[ColourCount] = {};
    COptions::FontDescription m_fonts[FontCount];
    QString m_startCodeLocation;
    QString m_startUserCodeLocation;
    bool m_ok = false;
    bool m_validating = false;
};
