/*
 * Asks where a class or module to import comes from, either a file or a component of the open
 * project, and what name, type and category it gets. A process-wide chooser, set through
 * SetComponentChooser before the dialog is built, enables the project source and is called by its
 * browse button. Preview parses the source and opens the result in a text editor. OK only checks
 * the name and the source, then records acceptance in m_ok; parsing the chosen source goes through
 * Feed.
 */
#include "edit/frmImport.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "exchange/CAdlarParser.h"
#include "exchange/CExportFile.h"
#include "exchange/CExportTargets.h"
#include "exchange/CImportPlan.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/frmHelp.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicImport = 100;

frmImport::ComponentChooser& Chooser()
{
    // One chooser serves the whole process and is shared by every dialog; an empty function means
    // the project source is unavailable.
    static frmImport::ComponentChooser chooser;
    return chooser;
}

void Say(const QString& text)
{
    Prompter::Current().MsgBox(text, Msg::OKOnly | Msg::Exclamation);
}
} // namespace

void frmImport::SetComponentChooser(ComponentChooser chooser)
{
    // Replaces any earlier chooser; dialogs already built keep the enabled state they read at
    // construction.
    Chooser() = std::move(chooser);
}

bool frmImport::HasComponentChooser()
{
    return bool(Chooser());
}

QString frmImport::FileFilter()
{
    // The patterns are the ones the import has always offered (modules as "*bas"); the name lists them without
    // commas, because the file dialog reads the patterns out of the parentheses.
    return QStringLiteral("VB Files (*.frm *.ctl *.dob *.pag *.dsr *bas *.cls)|*.frm; *.ctl; *.dob; *.pag; *.dsr; "
                          "*bas; *.cls|All Files (*.*)|*.*");
}

QString frmImport::PreviewFileName(QString* message)
{
    const QString folder = ExportTargets::ScratchFolder(message);
    // An empty name means there is no scratch folder, and message then holds the reason. Because
    // the file name is fixed, each preview replaces the last one.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("quarry-import-preview.txt"));
}

frmImport::frmImport(CDataProvider& provider, QWidget* parent) : QDialog(parent), m_provider(provider)
{
    QUARRY_PROC("frmImport.Form_Load");
    setObjectName(QStringLiteral("frmImport"));

    fraImportFrom = new QGroupBox(this);
    optProject = new QRadioButton(fraImportFrom);
    optProject->setObjectName(QStringLiteral("optProject"));
    txtProjectItem = new QLineEdit(fraImportFrom);
    txtProjectItem->setObjectName(QStringLiteral("txtProjectItem"));
    txtProjectItem->setReadOnly(true);
    cmdBrowseProject = new QPushButton(QStringLiteral("..."), fraImportFrom);
    cmdBrowseProject->setObjectName(QStringLiteral("cmdBrowseProject"));
    optFile = new QRadioButton(fraImportFrom);
    optFile->setObjectName(QStringLiteral("optFile"));
    txtFileName = new QLineEdit(fraImportFrom);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    cmdBrowseFile = new QPushButton(QStringLiteral("..."), fraImportFrom);
    cmdBrowseFile->setObjectName(QStringLiteral("cmdBrowseFile"));
    for (QPushButton* b : {cmdBrowseProject, cmdBrowseFile})
        b->setMaximumWidth(32);
    auto* from = new QGridLayout(fraImportFrom);
    from->addWidget(optProject, 0, 0);
    from->addWidget(txtProjectItem, 0, 1);
    from->addWidget(cmdBrowseProject, 0, 2);
    from->addWidget(optFile, 1, 0);
    from->addWidget(txtFileName, 1, 1);
    from->addWidget(cmdBrowseFile, 1, 2);
    optFile->setChecked(true);

    fraCreateAs = new QGroupBox(this);
    optModule = new QRadioButton(fraCreateAs);
    optModule->setObjectName(QStringLiteral("optModule"));
    optClass = new QRadioButton(fraCreateAs);
    optClass->setObjectName(QStringLiteral("optClass"));
    auto* as = new QHBoxLayout(fraCreateAs);
    as->addWidget(optModule);
    as->addWidget(optClass);
    as->addStretch();
    optModule->setChecked(true);

    lblItemName = new QLabel(this);
    // A new item starts as modNew, selected so that typing replaces it; names are capped at 255
    // characters.
    txtItemName = new QLineEdit(QStringLiteral("modNew"), this);
    txtItemName->setObjectName(QStringLiteral("txtItemName"));
    txtItemName->setMaxLength(255);
    lblItemName->setBuddy(txtItemName);
    lblCategory = new QLabel(this);
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    lblCategory->setBuddy(cboCategory);

    cmdPreview = new QPushButton(this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto* fields = new QGridLayout;
    fields->addWidget(lblItemName, 0, 0);
    fields->addWidget(txtItemName, 0, 1);
    fields->addWidget(lblCategory, 1, 0);
    fields->addWidget(cboCategory, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPreview);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraImportFrom);
    layout->addWidget(fraCreateAs);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(480);

    // The project choice works only where something can list the open project's components.
    const bool project = HasComponentChooser();
    optProject->setEnabled(project);
    txtProjectItem->setEnabled(project);
    cmdBrowseProject->setEnabled(project);

    connect(cmdBrowseFile, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdBrowseFile_Click(); }); });
    connect(cmdBrowseProject, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdBrowseProject_Click(); }); });
    connect(cmdPreview, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdPreview_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    // Cancel goes through the reject override, so m_ok is cleared the same way as when closing
    // with Escape.
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { reject(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdHelp_Click(); }); });
    // Typing a file name chooses the file as the source.
    connect(txtFileName, &QLineEdit::textEdited, this, [this]() { optFile->setChecked(true); });

    LoadResources();
    FillCategories();
    txtItemName->setFocus();
    txtItemName->selectAll();
}

frmImport::~frmImport() = default;

void frmImport::LoadResources()
{
    QUARRY_PROC("frmImport.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    // Most captions here are fixed text; only the file and button captions come from the resource
    // file. An ampersand marks the letter of the keyboard shortcut.
    setWindowTitle(QStringLiteral("Import Class or Module"));
    fraImportFrom->setTitle(QStringLiteral("Import From:"));
    optProject->setText(QStringLiteral("P&roject"));
    optFile->setText(res.cmdFile());
    fraCreateAs->setTitle(QStringLiteral("Create As:"));
    optModule->setText(QStringLiteral("&Module"));
    optClass->setText(QStringLiteral("C&lass"));
    lblItemName->setText(QStringLiteral("New Item &Name:"));
    lblCategory->setText(QStringLiteral("Import into C&ategory"));
    cmdPreview->setText(res.cmdPreview());
    cmdOK->setText(res.cmdOK());
    cmdCancel->setText(res.cmdCancel());
    cmdHelp->setText(res.cmdHelp());
}

void frmImport::FillCategories()
{
    QUARRY_PROC("frmImport.FillCategories");
    // Both libraries' categories: the user's classes and modules may be filed under built-in categories too, and a
    // new user library has no categories of its own.
    cboCategory->clear();
    m_categories.clear();
    // The built-in recordset may be absent and is rewound before it is read.
    if (Recordset* builtIn = m_provider.Categories()) {
        for (builtIn->MoveFirst(); !builtIn->Eof(); builtIn->MoveNext()) {
            cboCategory->addItem(ZLSIfNull(builtIn->Field(QStringLiteral("Title"))));
            // Each entry pairs the category's ID with true for the built-in library, kept at the
            // same index as its combo entry.
            m_categories.append({builtIn->Field(QStringLiteral("ItemID")).toInt(), true});
        }
    }
    const std::unique_ptr<Recordset> user = m_provider.UserCategories();
    for (; !user->Eof(); user->MoveNext()) {
        // User categories are marked " (User)" so they can be told apart from a built-in category
        // with the same title.
        cboCategory->addItem(ZLSIfNull(user->Field(QStringLiteral("Title"))) + QStringLiteral(" (User)"));
        m_categories.append({user->Field(QStringLiteral("ItemID")).toInt(), false});
    }
}

frmImport::Source frmImport::ImportFrom() const
{
    return optProject->isChecked() ? FromProject : FromFile;
}

QString frmImport::FileName() const
{
    return txtFileName->text().trimmed();
}

QString frmImport::ItemName() const
{
    return txtItemName->text().trimmed();
}

int frmImport::ItemType() const
{
    return optClass->isChecked() ? ItemType::Class : ItemType::Module;
}

qint32 frmImport::CategoryID() const
{
    const int i = cboCategory->currentIndex();
    // Returns -1 when nothing is selected, as with an empty list.
    return i >= 0 && i < m_categories.size() ? m_categories.at(i).first : -1;
}

bool frmImport::InternalCategory() const
{
    const int i = cboCategory->currentIndex();
    return i >= 0 && i < m_categories.size() && m_categories.at(i).second;
}

void frmImport::SetCategory(qint32 categoryID, bool internalCategory)
{
    QUARRY_PROC("frmImport.SetCategory");
    // Both the ID and the library must match, so the same ID in the other library is not taken; no
    // match keeps the current selection.
    const qsizetype i = m_categories.indexOf(std::pair<qint32, bool>(categoryID, internalCategory));
    if (i >= 0)
        cboCategory->setCurrentIndex(int(i));
}

void frmImport::SetFile(const QString& path)
{
    QUARRY_PROC("frmImport.SetFile");
    optFile->setChecked(true);
    // The path is shown with the platform's separators, and the name and type are derived from it:
    // a path CImportPlan reads as a module checks Module, and anything else checks Class.
    txtFileName->setText(QDir::toNativeSeparators(path));
    txtItemName->setText(CImportPlan::NameFromFile(path));
    (CImportPlan::TypeFromFile(path) == ItemType::Module ? optModule : optClass)->setChecked(true);
}

void frmImport::SetProjectComponent(std::shared_ptr<const CParseLineSource> lines, const QString& shownAs,
                                    const QString& name, int componentType, int projectIndex, int itemIndex)
{
    QUARRY_PROC("frmImport.SetProjectComponent");
    // The component's lines are kept shared for Feed and the two indexes are stored with them;
    // componentType 2 selects Class and any other value selects Module.
    m_component = std::move(lines);
    m_projectIndex = projectIndex;
    m_itemIndex = itemIndex;
    // The project source is enabled here even without a chooser, so a caller that sets a component
    // directly can use it.
    optProject->setEnabled(true);
    txtProjectItem->setEnabled(true);
    optProject->setChecked(true);
    txtProjectItem->setText(shownAs);
    txtItemName->setText(name);
    (componentType == 2 ? optClass : optModule)->setChecked(true);
}

void frmImport::cmdBrowseFile_Click()
{
    QUARRY_PROC("frmImport.cmdBrowseFile_Click");
    // The file dialog opens in the folder of the current name, or in its default folder when the
    // box is empty.
    const QString start = FileName().isEmpty() ? QString() : QFileInfo(FileName()).absolutePath();
    const QString path =
        Prompter::Current().OpenFileName(QStringLiteral("Import Class or Module"), FileFilter(), start);
    // An empty path from a cancelled dialog leaves every field unchanged.
    if (!path.isEmpty())
        SetFile(path);
}

void frmImport::cmdBrowseProject_Click()
{
    QUARRY_PROC("frmImport.cmdBrowseProject_Click");
    // The project source is selected even when no chooser is set or the chooser picks nothing.
    optProject->setChecked(true);
    if (Chooser())
        Chooser()(*this);
}

QString frmImport::Feed(CAdlarParser& parser)
{
    QUARRY_PROC("frmImport.Feed");
    // Returns the problem text when the source is missing, so nothing is parsed; otherwise returns
    // empty text or the message from ReadFile.
    if (const QString problem = SourceProblem(); !problem.isEmpty())
        return problem;
    if (ImportFrom() == FromProject) {
        // The stored component is handed to the parser directly; only a file goes through
        // ReadFile.
        parser.SetCodeModule(*m_component);
        return QString();
    }
    return CImportPlan::ReadFile(parser, FileName());
}

QString frmImport::SourceProblem() const
{
    // A project source needs a component set by SetProjectComponent; a file source needs an
    // existing regular file, so a folder or an empty name fails.
    if (ImportFrom() == FromProject)
        return m_component ? QString() : QStringLiteral("Choose a component of the open project to import.");
    return QFileInfo(FileName()).isFile() ? QString() : CImportPlan::FileMissingMessage();
}

void frmImport::cmdPreview_Click()
{
    QUARRY_PROC("frmImport.cmdPreview_Click");
    // The parser is local to the preview, and nothing parsed here is kept.
    const auto parser = CreateAdlarParser();
    const QString problem = Feed(*parser);
    if (!problem.isEmpty()) {
        Say(problem);
        return;
    }
    QString message;
    const QString path = PreviewFileName(&message);
    // Either failure leaves its reason in message: the one from ScratchFolder when there is no
    // folder, the one from WriteFileAtomic when writing fails. The preview text is written as
    // UTF-8.
    if (path.isEmpty() || !WriteFileAtomic(path, CImportPlan::PreviewText(parser->CodeModule()).toUtf8(), &message)) {
        Say(message);
        return;
    }
    // A missing editor is reported with the full native path, so the file can still be opened by
    // hand.
    if (!Shell::OpenInTextEditor(path))
        Say(QStringLiteral("No text editor could be started to show %1.").arg(QDir::toNativeSeparators(path)));
}

void frmImport::cmdOK_Click()
{
    QUARRY_PROC("frmImport.cmdOK_Click");
    // The name is checked first against the chosen category and library; only an acceptable name
    // leads to the source check.
    QString message = CImportPlan::NameRefusal(m_provider, ItemName(), CategoryID(), InternalCategory());
    if (message.isEmpty())
        message = SourceProblem();
    if (!message.isEmpty()) {
        Say(message);
        // Focus returns to the name even when the source is the problem.
        txtItemName->setFocus();
        return;
    }
    // m_ok is set before accept, so it is already true when the dialog's exec returns.
    m_ok = true;
    accept();
}

void frmImport::reject()
{
    // Every way of closing without OK, Escape and the close box included, comes through here,
    // since QDialog routes them to reject.
    m_ok = false;
    QDialog::reject();
}

void frmImport::cmdHelp_Click()
{
    QUARRY_PROC("frmImport.cmdHelp_Click");
    ShowHelp(HelpTopicImport);
}
