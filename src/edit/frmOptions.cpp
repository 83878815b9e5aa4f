/*
 * Implements the options dialog: four tabs of settings, a live preview of highlighted code and one
 * of exported code. LoadFrom copies a COptions into the widgets and into members (code font,
 * m_colours, m_fonts), and SaveTo writes them back. Members are used where the value is not held
 * by a widget. Every change to those members goes through ShowColours or ShowFonts for the button
 * labels, and through UpdateCodeSample for the preview. The two library locations are editable
 * combo boxes whose histories are read from the registry in the constructor and written back only
 * after OK passes validation. CodeLocationChanged compares the current boxes with the folders
 * given to SetLocations.
 */
#include "edit/frmOptions.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "exchange/modCodeText.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "store/CDataProvider.h"
#include "store/engine/PgServer.h"
#include "store/modDatabasePaths.h"
#include "syntax/CRTFSyntax.h"
#include "syntax/CRtfReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicOptions = 292;
// The sample code is joined with CRLF line ends; each preview turns them into "\n" before showing
// the text.
const QString CRLF = QStringLiteral("\r\n");

QString CodeLocationKey()
{
    // The history is stored as numbered subkeys under this key ("\0", "\1", …), each holding one
    // folder in a value named after the setting (see ReadHistory and WriteHistory).
    return QuarryRootKey() + QStringLiteral("\\CodeLocation");
}

QString UserCodeLocationKey()
{
    return QuarryRootKey() + QStringLiteral("\\UserCodeLocation");
}

// Folders compare as the file system sees them: one trailing separator more or less is the same folder.
QString Canonical(const QString& folder)
{
    // A connection string is no path: its slashes are kept as they are.
    if (pgsql::IsServerUrl(folder.trimmed()))
        return folder.trimmed();
    // cleanPath drops a trailing separator and collapses "//" and "/./", so "/data/code/" and
    // "/data/code" compare equal; the comparison is still case-sensitive.
    return QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
}

// The button shows the colour itself, its name written in black or white, whichever stays readable on it.
QString Swatch(qint32 colour)
{
    // Lightness runs from 0 to 255, and anything under 128 counts as dark and gets white text. For
    // example, navy (0,0,128) has lightness (128+0)/2 = 64, so its name is written in white.
    const QColor c = COptions::ToQColor(colour);
    return QStringLiteral("background-color: %1; color: %2;")
        .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black"));
}

QString FontText(const QString& name, qint32 size)
{
    // For example, a 10-point font named Arial shows as "Arial, 10 pt".
    return QStringLiteral("%1, %2 pt").arg(name).arg(size);
}

template <class F> void Guard(F f)
{
    // Every slot connected in BuildPages goes through this, except Cancel, which is connected
    // straight to reject.
    CErrHandler::Guarded(f);
}
} // namespace

QString frmOptions::SampleCode()
{
    // Blank QStrings become empty lines, and no CRLF follows the final "End Sub".
    return QStringList{QStringLiteral("Sub Example()"),
                       QStringLiteral("  'This is an example"),
                       QStringLiteral("  Dim lngNumber As Integer"),
                       QString(),
                       QStringLiteral("  If True Then"),
                       QStringLiteral("    lngNumber = 1"),
                       QStringLiteral("    MsgBox \"True\""),
                       QStringLiteral("  End If"),
                       QString(),
                       QStringLiteral("End Sub")}
        .join(CRLF);
}

QString frmOptions::ExportSampleCode()
{
    QString code = SampleCode();
    // Only the first line, up to but not including the first CRLF, is replaced. UpdateExportSample
    // later swaps "_xxx" for the user's suffix: "_v2" gives "Sub Example_v2()", and an empty
    // suffix gives "Sub Example()".
    code.replace(0, code.indexOf(CRLF), QStringLiteral("Sub Example_xxx()"));
    return code;
}

frmOptions::frmOptions(CDataProvider& provider, QWidget* parent) : QDialog(parent), m_provider(provider)
{
    QUARRY_PROC("frmOptions.Form_Load");
    setObjectName(QStringLiteral("frmOptions"));
    // The reserved words are fetched once here and reused by each CRTFSyntax that UpdateCodeSample
    // builds.
    m_reservedWords = m_provider.ReservedWords();
    BuildPages();
    // LoadResources sets text on widgets and labels that BuildPages creates, so it must run
    // second.
    LoadResources();
    // The colours stay zero until LoadFrom or RestoreDefaults fills them; the constructor draws no
    // preview.
    for (int i = 0; i < ColourCount; ++i)
        m_colours[i] = 0;
    m_codeFontName = COptions::DefaultCodeFontName;
    // The histories are read before SetLocations runs, because SetLocations adds the folder in use
    // only to an empty history.
    ReadHistory(cboCodeLocation, CodeLocationKey(), QStringLiteral("CodeLocation"));
    ReadHistory(cboUserCodeLocation, UserCodeLocationKey(), QStringLiteral("UserCodeLocation"));
}

frmOptions::~frmOptions() = default;

void frmOptions::BuildPages()
{
    QUARRY_PROC("frmOptions.BuildPages");
    tabOptions = new QTabWidget(this);
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    // Each page is appended as a tab with no title. LoadResources names the tabs by index 0 to 3,
    // so the pages must be created in the order below.
    const auto page = [this]() {
        auto* w = new QWidget(tabOptions);
        tabOptions->addTab(w, QString());
        return w;
    };
    const auto button = [this](const char* name) {
        // The buttons start out parented to the dialog and are reparented when a layout takes
        // them.
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // The program: window and position, and where the libraries are.
    QWidget* program = page();
    chkSaveFormPos = new QCheckBox(program);
    chkSaveCurrentKey = new QCheckBox(program);
    cboCodeLocation = new QComboBox(program);
    cboCodeLocation->setObjectName(QStringLiteral("cboCodeLocation"));
    cboCodeLocation->setEditable(true);
    cboUserCodeLocation = new QComboBox(program);
    cboUserCodeLocation->setObjectName(QStringLiteral("cboUserCodeLocation"));
    cboUserCodeLocation->setEditable(true);
    cmdBrowseCode = button("cmdBrowseCode");
    cmdBrowseUserCode = button("cmdBrowseUserCode");
    cmdBrowseCode->setText(QStringLiteral("..."));
    cmdBrowseUserCode->setText(QStringLiteral("..."));
    auto* locations = new QGridLayout;
    locations->addWidget(new QLabel(QStringLiteral("Adlar Code location:"), program), 0, 0);
    locations->addWidget(cboCodeLocation, 0, 1);
    locations->addWidget(cmdBrowseCode, 0, 2);
    locations->addWidget(new QLabel(QStringLiteral("User Code location:"), program), 1, 0);
    locations->addWidget(cboUserCodeLocation, 1, 1);
    locations->addWidget(cmdBrowseUserCode, 1, 2);
    locations->setColumnStretch(1, 1);
    auto* programLayout = new QVBoxLayout(program);
    programLayout->addWidget(chkSaveFormPos);
    programLayout->addWidget(chkSaveCurrentKey);
    programLayout->addLayout(locations);
    programLayout->addStretch(1);

    // The user: name, notes, and how code is exported.
    QWidget* user = page();
    txtUserName = new QLineEdit(user);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    chkAutoUpdateNotes = new QCheckBox(user);
    chkReadOnly = new QCheckBox(user);
    txtDefaultSuffix = new QLineEdit(user);
    txtDefaultSuffix->setObjectName(QStringLiteral("txtDefaultSuffix"));
    chkIncludeComments = new QCheckBox(user);
    chkIncludeDependencies = new QCheckBox(user);
    txtTabWidth = new QLineEdit(user);
    txtTabWidth->setObjectName(QStringLiteral("txtTabWidth"));
    // The validator lets through zero to two digits, so "" and values 0 to 99 can be typed. An
    // empty box is rejected when focus leaves it and again on OK.
    txtTabWidth->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), txtTabWidth));
    // Focus leaving this box runs txtTabWidth_Validate through eventFilter.
    txtTabWidth->installEventFilter(this);
    txtExportSample = new QPlainTextEdit(user);
    txtExportSample->setObjectName(QStringLiteral("txtExportSample"));
    txtExportSample->setReadOnly(true);
    txtExportSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The export sample always uses the default code font at 9 points, whatever code font the user
    // picks.
    txtExportSample->setFont(QFont(COptions::DefaultCodeFontName, 9));
    auto* userForm = new QFormLayout;
    // The labels start empty; LoadResources finds each one through its field and gives it text.
    userForm->addRow(new QLabel(user), txtUserName);
    userForm->addRow(new QLabel(user), txtDefaultSuffix);
    userForm->addRow(new QLabel(user), txtTabWidth);
    auto* userLayout = new QVBoxLayout(user);
    userLayout->addLayout(userForm);
    userLayout->addWidget(chkAutoUpdateNotes);
    userLayout->addWidget(chkReadOnly);
    userLayout->addWidget(chkIncludeComments);
    userLayout->addWidget(chkIncludeDependencies);
    userLayout->addWidget(txtExportSample, 1);

    // Code fonts and colours, with the sample in them.
    QWidget* fonts = page();
    chkSyntaxHighlight = new QCheckBox(fonts);
    chkSyntaxHighlight->setObjectName(QStringLiteral("chkSyntaxHighlight"));
    cmdCodeFont = button("cmdCodeFont");
    cmdBackColor = button("cmdBackColor");
    cmdCommentColor = button("cmdCommentColor");
    cmdIdentifierColor = button("cmdIdentifierColor");
    cmdNormalColor = button("cmdNormalColor");
    cmdKeywordColor = button("cmdKeywordColor");
    cmdRestoreDefaults = button("cmdRestoreDefaults");
    rtfCodeSample = new QPlainTextEdit(fonts);
    rtfCodeSample->setObjectName(QStringLiteral("rtfCodeSample"));
    rtfCodeSample->setReadOnly(true);
    rtfCodeSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* fontForm = new QFormLayout;
    for (QPushButton* b :
         {cmdCodeFont, cmdBackColor, cmdCommentColor, cmdIdentifierColor, cmdNormalColor, cmdKeywordColor})
        fontForm->addRow(new QLabel(fonts), b);
    auto* fontsLayout = new QVBoxLayout(fonts);
    fontsLayout->addWidget(chkSyntaxHighlight);
    fontsLayout->addLayout(fontForm);
    fontsLayout->addWidget(rtfCodeSample, 1);
    fontsLayout->addWidget(cmdRestoreDefaults, 0, Qt::AlignLeft);

    // The tree's style and the fonts of the panes.
    QWidget* tree = page();
    cboStyle = new QComboBox(tree);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cmdFontTreeView = button("cmdFontTreeView");
    cmdFontUserNotes = button("cmdFontUserNotes");
    cmdFontSearchResults = button("cmdFontSearchResults");
    cmdFontBookmarks = button("cmdFontBookmarks");
    auto* treeForm = new QFormLayout(tree);
    treeForm->addRow(new QLabel(tree), cboStyle);
    for (QPushButton* b : {cmdFontTreeView, cmdFontUserNotes, cmdFontSearchResults, cmdFontBookmarks})
        treeForm->addRow(new QLabel(tree), b);

    cmdOK = button("cmdOK");
    cmdCancel = button("cmdCancel");
    cmdHelp = button("cmdHelp");
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions, 1);
    layout->addLayout(buttons);
    resize(560, 480);

    // Highlighting, suffix, comments and tab width refresh the previews here; font and colour
    // buttons refresh them inside their own handlers.
    connect(chkSyntaxHighlight, &QCheckBox::toggled, this, [this]() { Guard([this]() { UpdateCodeSample(); }); });
    connect(txtDefaultSuffix, &QLineEdit::textChanged, this, [this]() { Guard([this]() { UpdateExportSample(); }); });
    connect(chkIncludeComments, &QCheckBox::toggled, this, [this]() { Guard([this]() { UpdateExportSample(); }); });
    connect(txtTabWidth, &QLineEdit::textChanged, this, [this]() { Guard([this]() { UpdateExportSample(); }); });
    connect(cmdCodeFont, &QPushButton::clicked, this, [this]() { Guard([this]() { ChooseCodeFont(); }); });
    const std::pair<QPushButton*, Colour> colourButtons[] = {{cmdBackColor, Back},
                                                             {cmdCommentColor, Comment},
                                                             {cmdIdentifierColor, Identifier},
                                                             {cmdNormalColor, Normal},
                                                             {cmdKeywordColor, Keyword}};
    for (const auto& [b, which] : colourButtons) {
        // The value is copied to a plain local because a lambda cannot capture a structured
        // binding before C++20.
        const Colour c = which;
        connect(b, &QPushButton::clicked, this, [this, c]() { Guard([this, c]() { ChooseColour(c); }); });
    }
    const std::pair<QPushButton*, Font> fontButtons[] = {{cmdFontTreeView, TreeView},
                                                         {cmdFontUserNotes, UserNotes},
                                                         {cmdFontSearchResults, SearchResults},
                                                         {cmdFontBookmarks, Bookmarks}};
    for (const auto& [b, which] : fontButtons) {
        const Font f = which;
        connect(b, &QPushButton::clicked, this, [this, f]() { Guard([this, f]() { ChooseFont(f); }); });
    }
    connect(cmdRestoreDefaults, &QPushButton::clicked, this, [this]() { Guard([this]() { RestoreDefaults(); }); });
    connect(cmdBrowseCode, &QPushButton::clicked, this,
            [this]() { Guard([this]() { BrowseFolder(cboCodeLocation, true); }); });
    connect(cmdBrowseUserCode, &QPushButton::clicked, this,
            [this]() { Guard([this]() { BrowseFolder(cboUserCodeLocation, false); }); });
    // Both location boxes, like the tab width box, get the focus-out validation in eventFilter.
    cboCodeLocation->installEventFilter(this);
    cboUserCodeLocation->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { Guard([this]() { cmdOK_Click(); }); });
    // Cancel skips cmdOK_Click, so m_ok stays false and the registry histories are left untouched.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, []() { Guard([]() { ShowHelp(HelpTopicOptions); }); });
}

void frmOptions::LoadResources()
{
    QUARRY_PROC("frmOptions.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmOptions());
    // The tab indexes follow the order in which BuildPages created the pages.
    tabOptions->setTabText(0, res.fraBrowserSettings());
    tabOptions->setTabText(1, res.fraUserSettings());
    tabOptions->setTabText(2, res.fraFonts());
    tabOptions->setTabText(3, res.fraTreeViewOptions());
    chkSaveFormPos->setText(res.chkSaveFormPos());
    chkSaveCurrentKey->setText(res.chkSaveCurrentKey());
    chkAutoUpdateNotes->setText(res.chkAutoUpdateNotes());
    chkReadOnly->setText(res.chkReadOnly());
    chkIncludeComments->setText(res.chkIncludeComments());
    chkIncludeDependencies->setText(res.chkIncludeDependencies() + QStringLiteral(" dependencies"));
    chkSyntaxHighlight->setText(res.chkSyntaxHighlight());
    cmdRestoreDefaults->setText(res.cmdRestoreDefaults());
    cmdOK->setText(res.cmdOK());
    cmdCancel->setText(res.cmdCancel());
    cmdHelp->setText(res.cmdHelp());
    // On the tree page the form layout belongs to the field's parent widget itself, so its label
    // is found directly. On the user and fonts pages the form is nested in a QVBoxLayout, so every
    // form layout under the parent is searched. Only the search path also makes the field the
    // label's buddy.
    const auto labelFor = [](QWidget* field, const QString& text) {
        if (auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout())) {
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                label->setText(text);
            return;
        }
        for (auto* form : field->parentWidget()->findChildren<QFormLayout*>()) {
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) {
                label->setText(text);
                label->setBuddy(field);
            }
        }
    };
    labelFor(txtUserName, res.lblUserName());
    labelFor(txtDefaultSuffix, res.lblDefaultSuffix());
    labelFor(txtTabWidth, res.lblTabWidth());
    labelFor(cmdCodeFont, res.lblCodeFont());
    labelFor(cmdBackColor, res.lblBackgroundColor());
    labelFor(cmdCommentColor, res.lblCommentColor());
    labelFor(cmdIdentifierColor, res.lblIdentifierColor());
    labelFor(cmdNormalColor, res.lblNormalColor());
    labelFor(cmdKeywordColor, res.lblKeywordColor());
    labelFor(cboStyle, res.lblStyle());
    labelFor(cmdFontTreeView, res.lblTreeView());
    labelFor(cmdFontUserNotes, res.lblUserNotes());
    labelFor(cmdFontSearchResults, res.lblSearchResults());
    labelFor(cmdFontBookmarks, res.lblBookMarks());
    // The combo box is cleared before filling, so a second call does not duplicate entries.
    cboStyle->clear();
    // Eight style names come from consecutive resource texts. The saved style is the combo
    // position (TreeViewStyle), so their order is the stored value.
    for (int style = 0; style < 8; ++style)
        cboStyle->addItem(res.Text(353 + style));
}

void frmOptions::LoadFrom(const COptions& o)
{
    QUARRY_PROC("frmOptions.LoadFrom");
    m_codeFontName = o.CodeFontName();
    m_codeFontSize = o.CodeFontSize();
    m_colours[Comment] = o.CodeCommentColor();
    m_colours[Identifier] = o.CodeIdentifierColor();
    m_colours[Normal] = o.CodeNormalColor();
    m_colours[Keyword] = o.CodeKeywordColor();
    m_colours[Back] = o.CodeBackColor();
    txtUserName->setText(o.UserName());
    chkIncludeComments->setChecked(COptions::IsOn(o.IncludeComments()));
    chkIncludeDependencies->setChecked(COptions::IsOn(o.IncludeDependencies()));
    txtDefaultSuffix->setText(o.DefaultSuffix());
    // Only a stored 1 turns highlighting on; any other value leaves it off.
    chkSyntaxHighlight->setChecked(o.SyntaxHighlight() == 1);
    // A stored style outside the list is clamped: with eight entries, 9 becomes 7 and a negative
    // value becomes 0.
    cboStyle->setCurrentIndex(qBound(0, int(o.TreeViewStyle()), cboStyle->count() - 1));
    m_fonts[TreeView] = o.FontTreeView();
    m_fonts[UserNotes] = o.FontUserNotes();
    m_fonts[SearchResults] = o.FontSearchResults();
    m_fonts[Bookmarks] = o.FontBookmarks();
    txtTabWidth->setText(QString::number(o.TabWidth()));
    chkSaveCurrentKey->setChecked(COptions::IsOn(o.SaveCurrentKey()));
    chkSaveFormPos->setChecked(COptions::IsOn(o.SaveFormPos()));
    chkAutoUpdateNotes->setChecked(COptions::IsOn(o.SaveInNotes()));
    chkReadOnly->setChecked(COptions::IsOn(o.SaveReadOnly()));
    // The labels and both previews are refreshed once, after every member and widget has been set.
    ShowColours();
    ShowFonts();
    UpdateCodeSample();
    UpdateExportSample();
}

void frmOptions::SaveTo(COptions& o) const
{
    QUARRY_PROC("frmOptions.SaveTo");
    o.SetCodeFontName(m_codeFontName);
    o.SetCodeFontSize(m_codeFontSize);
    o.SetCodeCommentColor(m_colours[Comment]);
    o.SetCodeIdentifierColor(m_colours[Identifier]);
    o.SetCodeNormalColor(m_colours[Normal]);
    o.SetCodeKeywordColor(m_colours[Keyword]);
    o.SetCodeBackColor(m_colours[Back]);
    o.SetUserName(UserName());
    // The check boxes are written as 1 or 0, while LoadFrom reads the same settings back through
    // COptions::IsOn.
    o.SetIncludeComments(chkIncludeComments->isChecked() ? 1 : 0);
    o.SetIncludeDependencies(chkIncludeDependencies->isChecked() ? 1 : 0);
    o.SetDefaultSuffix(DefaultSuffix());
    o.SetSyntaxHighlight(SyntaxHighlight() ? 1 : 0);
    o.SetTreeViewStyle(TreeViewStyle());
    o.SetFontTreeView(m_fonts[TreeView]);
    o.SetFontUserNotes(m_fonts[UserNotes]);
    o.SetFontSearchResults(m_fonts[SearchResults]);
    o.SetFontBookmarks(m_fonts[Bookmarks]);
    // An empty box keeps the stored width instead of writing 0; otherwise the validator limits the
    // text to 0 to 99.
    o.SetTabWidth(TabWidth().isEmpty() ? o.TabWidth() : TabWidth().toInt());
    o.SetSaveCurrentKey(chkSaveCurrentKey->isChecked() ? 1 : 0);
    o.SetSaveFormPos(chkSaveFormPos->isChecked() ? 1 : 0);
    o.SetSaveInNotes(chkAutoUpdateNotes->isChecked() ? 1 : 0);
    o.SetSaveReadOnly(chkReadOnly->isChecked() ? 1 : 0);
}

void frmOptions::SetCodeFontName(const QString& name)
{
    m_codeFontName = name;
    ShowFonts();
    UpdateCodeSample();
}

void frmOptions::SetCodeFontSize(qint32 size)
{
    m_codeFontSize = size;
    ShowFonts();
    UpdateCodeSample();
}

QString frmOptions::UserName() const
{
    return txtUserName->text().trimmed();
}

bool frmOptions::SyntaxHighlight() const
{
    return chkSyntaxHighlight->isChecked();
}

qint32 frmOptions::TreeViewStyle() const
{
    return cboStyle->currentIndex();
}

QString frmOptions::DefaultSuffix() const
{
    return txtDefaultSuffix->text();
}

QString frmOptions::TabWidth() const
{
    return txtTabWidth->text();
}

QString frmOptions::CodeLocation() const
{
    return cboCodeLocation->currentText();
}

QString frmOptions::UserCodeLocation() const
{
    return cboUserCodeLocation->currentText();
}

void frmOptions::SetLocations(const QString& codeLocation, const QString& userCodeLocation)
{
    QUARRY_PROC("frmOptions.SetLocations");
    // These starting folders are what CodeLocationChanged compares the boxes against.
    m_startCodeLocation = codeLocation;
    m_startUserCodeLocation = userCodeLocation;
    // An empty history starts with the folder in use.
    if (cboCodeLocation->count() == 0)
        cboCodeLocation->addItem(codeLocation);
    if (cboUserCodeLocation->count() == 0)
        cboUserCodeLocation->addItem(userCodeLocation);
    // On an editable combo box a text not in the list is only shown in the edit field; MoveToTop
    // adds it to the list on OK.
    cboCodeLocation->setCurrentText(codeLocation);
    cboUserCodeLocation->setCurrentText(userCodeLocation);
}

bool frmOptions::CodeLocationChanged() const
{
    // The comparison uses the canonical forms, so "/data/code/" against "/data/code" counts as
    // unchanged, while any difference in letter case counts as a change.
    return Canonical(CodeLocation()) != Canonical(m_startCodeLocation) ||
           Canonical(UserCodeLocation()) != Canonical(m_startUserCodeLocation);
}

void frmOptions::ShowColours()
{
    const std::pair<QPushButton*, Colour> buttons[] = {{cmdBackColor, Back},
                                                       {cmdCommentColor, Comment},
                                                       {cmdIdentifierColor, Identifier},
                                                       {cmdNormalColor, Normal},
                                                       {cmdKeywordColor, Keyword}};
    for (const auto& [b, which] : buttons) {
        b->setStyleSheet(Swatch(m_colours[which]));
        // The button's text is the colour's "#rrggbb" name, drawn on the colour itself by Swatch.
        b->setText(COptions::ToQColor(m_colours[which]).name());
    }
}

void frmOptions::ShowFonts()
{
    cmdCodeFont->setText(FontText(m_codeFontName, m_codeFontSize));
    const std::pair<QPushButton*, Font> buttons[] = {{cmdFontTreeView, TreeView},
                                                     {cmdFontUserNotes, UserNotes},
                                                     {cmdFontSearchResults, SearchResults},
                                                     {cmdFontBookmarks, Bookmarks}};
    for (const auto& [b, which] : buttons)
        b->setText(FontText(m_fonts[which].FontName, m_fonts[which].FontSize));
}

void frmOptions::UpdateCodeSample()
{
    QUARRY_PROC("frmOptions.UpdateCodeSample");
    // A fresh syntax object is built on each call from the current members, so the preview always
    // matches the unsaved choices.
    CRTFSyntax syntax(m_reservedWords);
    syntax.SetCodeFontName(m_codeFontName);
    syntax.SetCodeFontSize(static_cast<qint16>(m_codeFontSize));
    syntax.SetCodeCommentColor(m_colours[Comment]);
    syntax.SetCodeIdentifierColor(m_colours[Identifier]);
    syntax.SetCodeNormalColor(m_colours[Normal]);
    syntax.SetCodeKeywordColor(m_colours[Keyword]);
    QPalette palette = rtfCodeSample->palette();
    // The background goes through the palette's Base role and applies in both branches below.
    palette.setColor(QPalette::Base, COptions::ToQColor(m_colours[Back]));
    rtfCodeSample->setPalette(palette);
    if (SyntaxHighlight()) {
        // Generate turns the sample into formatted text, and CRtfReader::Fill loads it into the
        // preview's document.
        CRtfReader::Fill(*rtfCodeSample->document(), syntax.Generate(SampleCode()));
    } else {
        // Plain text, in the code font and on the chosen background, without colours.
        rtfCodeSample->setPlainText(QString(SampleCode()).replace(CRLF, QStringLiteral("\n")));
        QFont font(m_codeFontName);
        font.setPointSize(int(m_codeFontSize));
        rtfCodeSample->document()->setDefaultFont(font);
    }
}

void frmOptions::UpdateExportSample()
{
    QUARRY_PROC("frmOptions.UpdateExportSample");
    const QString code = SearchReplaceString(ExportSampleCode(), QStringLiteral("_xxx"), DefaultSuffix());
    // An empty tab width box previews with a width of 2 but is not saved that way (see SaveTo).
    const qint16 width = TabWidth().isEmpty() ? qint16(2) : static_cast<qint16>(TabWidth().toInt());
    txtExportSample->setPlainText(
        BeautifyCode(code, chkIncludeComments->isChecked(), width, true).replace(CRLF, QStringLiteral("\n")));
}

void frmOptions::ChooseColour(Colour which)
{
    QUARRY_PROC("frmOptions.ChooseColour");
    QColor colour = COptions::ToQColor(m_colours[which]);
    // A cancelled colour dialog returns false and leaves the colour and the previews unchanged.
    if (!Prompter::Current().ChooseColor(colour))
        return;
    m_colours[which] = COptions::FromQColor(colour);
    ShowColours();
    UpdateCodeSample();
}

void frmOptions::ChooseCodeFont()
{
    QUARRY_PROC("frmOptions.ChooseCodeFont");
    QFont font(m_codeFontName);
    font.setPointSize(int(m_codeFontSize));
    if (!Prompter::Current().ChooseFont(font))
        return;
    m_codeFontName = font.family();
    // QFont::pointSize returns -1 for a font sized in pixels; the old size is kept in that case.
    m_codeFontSize = font.pointSize() > 0 ? font.pointSize() : m_codeFontSize;
    ShowFonts();
    UpdateCodeSample();
}

void frmOptions::ChooseFont(Font which)
{
    QUARRY_PROC("frmOptions.ChooseFont");
    QFont font = m_fonts[which].ToQFont();
    if (!Prompter::Current().ChooseFont(font))
        return;
    // The pane fonts only relabel their buttons; neither preview uses them.
    m_fonts[which] = COptions::FontDescription::FromQFont(font);
    ShowFonts();
}

// Only the highlighting switch, the code font and the five colours are reset. The pane fonts and
// the other tabs keep their values.
void frmOptions::RestoreDefaults()
{
    QUARRY_PROC("frmOptions.RestoreDefaults");
    chkSyntaxHighlight->setChecked(COptions::DefaultSyntaxHighlight == 1);
    m_colours[Back] = COptions::DefaultCodeBackColor;
    m_codeFontName = COptions::DefaultCodeFontName;
    m_codeFontSize = COptions::DefaultCodefontSize;
    m_colours[Identifier] = COptions::DefaultCodeIdentifierColor;
    m_colours[Keyword] = COptions::DefaultCodeKeywordColor;
    m_colours[Normal] = COptions::DefaultCodeNormalColor;
    m_colours[Comment] = COptions::DefaultCodeCommentColor;
    ShowColours();
    ShowFonts();
    UpdateCodeSample();
}

bool frmOptions::txtTabWidth_Validate()
{
    QUARRY_PROC("frmOptions.txtTabWidth_Validate");
    // An empty box is the only failure, because the validator already refuses anything but digits.
    if (!txtTabWidth->text().isEmpty())
        return true;
    Prompter::Current().MsgBox(CResourceFile::Instance().msgMustSpecifyTabWidth(), Msg::OKOnly | Msg::Exclamation);
    // The field's parent is the tab page itself, so this switches to the tab that holds it before
    // focusing.
    tabOptions->setCurrentWidget(txtTabWidth->parentWidget());
    txtTabWidth->setFocus();
    return false;
}

bool frmOptions::cboCodeLocation_Validate()
{
    QUARRY_PROC("frmOptions.cboCodeLocation_Validate");
    // Whether the folder or connection string holds a code base is left entirely to CDataProvider.
    if (CDataProvider::ValidateDatabaseLocation(CodeLocation()))
        return true;
    Prompter::Current().MsgBox(QStringLiteral("No code base was found in that location, please select another one."),
                               Msg::OKOnly | Msg::Exclamation);
    tabOptions->setCurrentWidget(cboCodeLocation->parentWidget());
    cboCodeLocation->setFocus();
    return false;
}

bool frmOptions::cboUserCodeLocation_Validate()
{
    QUARRY_PROC("frmOptions.cboUserCodeLocation_Validate");
    if (CDataProvider::ValidateUserDatabaseLocation(UserCodeLocation()))
        return true;
    Prompter::Current().MsgBox(QStringLiteral("No code base was found in that location, please select another one."),
                               Msg::OKOnly | Msg::Exclamation);
    tabOptions->setCurrentWidget(cboUserCodeLocation->parentWidget());
    cboUserCodeLocation->setFocus();
    return false;
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box whose value cannot stand brings the focus back to it, once per attempt.
    if (event->type() == QEvent::FocusOut && !m_validating && isVisible()) {
        m_validating = true;
        Guard([&]() {
            if (watched == txtTabWidth)
                txtTabWidth_Validate();
            else if (watched == cboCodeLocation)
                cboCodeLocation_Validate();
            else if (watched == cboUserCodeLocation)
                cboUserCodeLocation_Validate();
        });
        m_validating = false;
    }
    // The filter never consumes the event; focus still moves, and the validator moves it back.
    return QDialog::eventFilter(watched, event);
}

void frmOptions::BrowseFolder(QComboBox* box, bool internal)
{
    QUARRY_PROC("frmOptions.BrowseFolder");
    Prompter& prompter = Prompter::Current();
    const QString title = internal ? QStringLiteral("Please select the Adlar Code location")
                                   : QStringLiteral("Please select the User Code location");
    // The loop repeats until the user cancels, which returns an empty folder and leaves the box as
    // it was, or until a valid location is chosen. After each invalid choice a message is shown
    // and the browser opens again from the box's current text.
    for (;;) {
        const QString folder = internal ? prompter.BrowseForFolder(title, box->currentText())
                                        : prompter.BrowseForLibraryLocation(title, box->currentText());
        if (folder.isEmpty())
            return;
        const bool valid = internal ? CDataProvider::ValidateDatabaseLocation(folder)
                                    : CDataProvider::ValidateUserDatabaseLocation(folder);
        if (valid) {
            // A folder is stored with native separators and a trailing separator appended, while a
            // server connection string is kept exactly as returned.
            box->setCurrentText(pgsql::IsServerUrl(folder) ? folder
                                                           : QDir::toNativeSeparators(WithTrailingSeparator(folder)));
            return;
        }
        prompter.MsgBox(internal
                            ? QStringLiteral("No Adlar Code was found in that location, please select another one.")
                            : QStringLiteral("No User Code was found in that location, please select another one."),
                        Msg::OKOnly | Msg::Exclamation);
    }
}

void frmOptions::MoveToTop(QComboBox* box)
{
    // The text is taken before any removal, because removing the selected entry would change
    // currentText.
    const QString text = box->currentText();
    // The list is walked from the end so that removing an entry does not shift the indexes still
    // to be checked. Every entry equal in canonical form is dropped, so [A, B, C] with "B/" typed
    // becomes [B/, A, C].
    for (int i = box->count() - 1; i >= 0; --i) {
        if (Canonical(box->itemText(i)) == Canonical(text))
            box->removeItem(i);
    }
    box->insertItem(0, text);
    // Past HistoryLength the oldest entries, at the bottom, are dropped.
    while (box->count() > HistoryLength)
        box->removeItem(box->count() - 1);
    box->setCurrentIndex(0);
}

void frmOptions::cmdOK_Click()
{
    QUARRY_PROC("frmOptions.cmdOK_Click");
    // The checks run in order and stop at the first failure; each one has already shown its
    // message and focused its field.
    if (!txtTabWidth_Validate() || !cboCodeLocation_Validate() || !cboUserCodeLocation_Validate())
        return;
    if (UserName().isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgMustEnterUserName(), Msg::OKOnly | Msg::Exclamation);
        tabOptions->setCurrentWidget(txtUserName->parentWidget());
        txtUserName->setFocus();
        return;
    }
    // Moving the chosen locations to the top first makes each one subkey 0 in the history that
    // WriteHistory saves.
    MoveToTop(cboCodeLocation);
    MoveToTop(cboUserCodeLocation);
    // The histories change only when the dialog is left with OK.
    WriteHistory(cboCodeLocation, CodeLocationKey(), QStringLiteral("CodeLocation"));
    WriteHistory(cboUserCodeLocation, UserCodeLocationKey(), QStringLiteral("UserCodeLocation"));
    m_ok = true;
    accept();
}

void frmOptions::ReadHistory(QComboBox* box, const QString& key, const QString& valueName)
{
    QUARRY_PROC("frmOptions.ReadHistory");
    const CRegistry registry;
    box->clear();
    // Missing or blank entries are skipped, so gaps in the registry leave no empty lines in the
    // box.
    for (int i = 0; i < HistoryLength; ++i) {
        const QString folder =
            registry.GetKeyValue(key + QStringLiteral("\\%1").arg(i), valueName).toString().trimmed();
        if (!folder.isEmpty())
            box->addItem(folder);
    }
}

void frmOptions::WriteHistory(QComboBox* box, const QString& key, const QString& valueName) const
{
    QUARRY_PROC("frmOptions.WriteHistory");
    const CRegistry registry;
    // The delete and all the writes below happen inside one batch scope.
    const CRegistry::BatchScope batch;
    // Deleting the whole key first removes numbered entries left over from an older, longer
    // history.
    registry.DeleteKey(key);
    // A connection string is kept as the setting keeps it: without a password.
    for (int i = 0; i < box->count() && i < HistoryLength; ++i) {
        const QString entry = box->itemText(i);
        registry.SetKeyValue(key + QStringLiteral("\\%1").arg(i), valueName,
                             pgsql::IsServerUrl(entry.trimmed()) ? UserLocationSetting(entry) : entry,
                             CRegistry::KindText);
    }
}
