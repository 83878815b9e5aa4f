/*
 * Lets the user place exported code into a project of the host, either as a new module or class
 * named in txtTitle or appended to a component picked from the list. The caller gives the host,
 * title, declarations, code and item type through the setters; the host fills the project box, and
 * a user choice there reloads the component list through ProjectListing. cmdInsert_Click checks
 * the text against Windows-1252, hands it to ProjectExport::InsertModule or AppendModule, and only
 * an Inserted outcome sets ActionInserted and accepts. The list's detail or list view is saved in
 * COptions on every change and restored at start.
 */
#include "exchange/frmExportToProject.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/host/VBHost.h"
#include "exchange/modCp1252.h"
#include "exchange/ui/ProjectListing.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CWaitCursor.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace
{
constexpr int HelpTopicExportToProject = 118;
// The two view values kept in COptions; SetListView treats any value other than ViewReport as the
// plain list.
constexpr int ViewReport = 3;
constexpr int ViewList = 2;
} // namespace

frmExportToProject::frmExportToProject(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmExportToProject.Form_Load");
    setObjectName(QStringLiteral("frmExportToProject"));
    auto* grid = new QGridLayout(this);
    auto* lblProject = new QLabel(this);
    lblProject->setObjectName(QStringLiteral("lblProject"));
    cboProject = new QComboBox(this);
    cboProject->setObjectName(QStringLiteral("cboProject"));
    lblProject->setBuddy(cboProject);
    // The Details caption comes from the resource file and the List caption is fixed;
    // LoadResources sets the remaining captions.
    cmdDetail = new QPushButton(CResourceFile::Instance().strDetails(), this);
    cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
    cmdList = new QPushButton(QStringLiteral("List"), this);
    cmdList->setObjectName(QStringLiteral("cmdList"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblProject);
    top->addWidget(cboProject, 1);
    top->addWidget(cmdList);
    top->addWidget(cmdDetail);
    grid->addLayout(top, 0, 0, 1, 2);

    lvProjectItems = new QTreeWidget(this);
    lvProjectItems->setObjectName(QStringLiteral("lvProjectItems"));
    ProjectListing::SetUpList(*lvProjectItems);
    // The filter lets focus entering the list select the Append option; see eventFilter.
    lvProjectItems->installEventFilter(this);
    grid->addWidget(lvProjectItems, 1, 0, 1, 2);

    optInsertNew = new QRadioButton(this);
    optInsertNew->setObjectName(QStringLiteral("optInsertNew"));
    optAppend = new QRadioButton(this);
    optAppend->setObjectName(QStringLiteral("optAppend"));
    // Inserting a new module is the starting choice until the list is clicked or focused.
    optInsertNew->setChecked(true);
    grid->addWidget(optInsertNew, 2, 0, 1, 2);
    auto* lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lblTitle->setBuddy(txtTitle);
    auto* name = new QHBoxLayout;
    // Indents the name field so it reads as part of the Insert New option above it.
    name->addSpacing(20);
    name->addWidget(lblTitle);
    name->addWidget(txtTitle, 1);
    grid->addLayout(name, 3, 0, 1, 2);
    grid->addWidget(optAppend, 4, 0, 1, 2);

    cmdInsert = new QPushButton(this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdInsert);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    grid->addLayout(buttons, 5, 0, 1, 2);

    const CResourceFile& res = CResourceFile::Instance();
    lblProject->setText(res.lblSaveIn());
    lblTitle->setText(res.lblName());
    LoadResources();

    // QComboBox::activated fires only for a choice the user makes, so filling the box
    // programmatically does not reload the list a second time.
    connect(cboProject, &QComboBox::activated, this,
            [this]() { CErrHandler::Guarded([this]() { LoadProjectItems(); }); });
    connect(cmdDetail, &QPushButton::clicked, this, [this]() { SetListView(ViewReport); });
    connect(cmdList, &QPushButton::clicked, this, [this]() { SetListView(ViewList); });
    connect(cmdInsert, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdInsert_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this, []() { ShowHelp(HelpTopicExportToProject); });
    // Clicking a component means appending to it, so the Append option is selected.
    connect(lvProjectItems, &QTreeWidget::itemClicked, this, [this]() { optAppend->setChecked(true); });
    // Any stored value other than ViewList gives the detail view; SetListView also writes the
    // value back.
    SetListView(COptions::Instance().ExportListView() == ViewList ? ViewList : ViewReport);
    resize(420, 400);
}

frmExportToProject::~frmExportToProject() = default;

void frmExportToProject::LoadResources()
{
    QUARRY_PROC("frmExportToProject.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmExportToProject());
    optInsertNew->setText(res.optInsertNew());
    optAppend->setText(res.optAppend());
    cmdInsert->setText(res.cmdInsert());
    cmdCancel->setText(res.cmdCancel());
    cmdHelp->setText(res.cmdHelp());
}

// Selects Append when focus enters the list, but only while the list is enabled, which class items
// prevent.
bool frmExportToProject::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the component list means appending to one of them.
    if (watched == lvProjectItems && event->type() == QEvent::FocusIn && lvProjectItems->isEnabled())
        optAppend->setChecked(true);
    // The event always goes on to the base class, so focus handling itself is unchanged.
    return QDialog::eventFilter(watched, event);
}

// The detail view shows the header and column 1; the list view hides both.
void frmExportToProject::SetListView(int view)
{
    const bool report = view == ViewReport;
    lvProjectItems->setHeaderHidden(!report);
    lvProjectItems->setColumnHidden(1, !report);
    // Saved on every call, including the one from the constructor.
    COptions::Instance().SetExportListView(view);
}

void frmExportToProject::SetVBInstance(VBHost::Host* host)
{
    QUARRY_PROC("frmExportToProject.VBInstance");
    m_host = host;
    // With a null host the project box stays empty, but the component list is still reloaded from
    // whatever project ChosenProject returns.
    if (host)
        ProjectListing::FillProjects(*cboProject, *host);
    LoadProjectItems();
}

void frmExportToProject::SetTitle(const QString& title)
{
    m_title = title;
    txtTitle->setText(title);
}

void frmExportToProject::SetItemType(int type)
{
    m_itemType = type;
    // A class can only become a new class, so Append and the list are disabled and Insert New is
    // forced.
    if (type == ItemType::Class) {
        optAppend->setEnabled(false);
        lvProjectItems->setEnabled(false);
        optInsertNew->setChecked(true);
    } else if (type == ItemType::Procedure) {
        // For a procedure the name field gets a proposed module name built from m_title, so
        // SetTitle has to run before this.
        txtTitle->setText(ProjectExport::ProposedName(m_title, type));
    }
}

void frmExportToProject::LoadProjectItems()
{
    QUARRY_PROC("frmExportToProject.LoadProjectItems");
    // The entries are kept for cmdInsert_Click, which passes them to ProjectExport.
    m_components =
        ProjectListing::LoadProjectItems(*lvProjectItems, ProjectListing::ChosenProject(*cboProject, m_host), false);
}

void frmExportToProject::cmdInsert_Click()
{
    QUARRY_PROC("frmExportToProject.cmdInsert_Click");
    VBHost::Project* project = ProjectListing::ChosenProject(*cboProject, m_host);
    // With no project chosen the click does nothing and the dialog stays open.
    if (!project)
        return;
    // The project's files are Windows-1252: say what it cannot hold before anything is written.
    const QString bad = Cp1252::Unencodable(m_declarations + m_code);
    if (!bad.isEmpty() &&
        Prompter::Current().MsgBox(Cp1252::UnencodableMessage(bad), Msg::OKCancel | Msg::Exclamation) != Msg::OK)
        return;
    // A class is always inserted as a new class, whatever option is selected.
    const bool asClass = m_itemType == ItemType::Class;
    ProjectExport::Outcome outcome;
    {
        // The wait cursor covers only the project change and is gone before any message appears.
        CWaitCursor wait;
        if (!asClass && optAppend->isChecked()) {
            QTreeWidgetItem* row = lvProjectItems->currentItem();
            // The current row counts only while it is selected; otherwise an empty component name
            // is passed to AppendModule.
            if (row && !row->isSelected())
                row = nullptr;
            // The last argument is true when the title equals DeclarationsTitle().
            outcome = ProjectExport::AppendModule(*project, m_components, row ? row->text(0) : QString(),
                                                  m_declarations, m_code, m_title == DeclarationsTitle());
        } else {
            outcome =
                ProjectExport::InsertModule(*project, m_components, txtTitle->text(), m_declarations, m_code, asClass);
        }
    }
    // Any other outcome shows its message and leaves the dialog open, with Action() still
    // ActionCancelled.
    if (outcome != ProjectExport::Outcome::Inserted) {
        Prompter::Current().MsgBox(ProjectExport::Message(outcome, asClass), Msg::OKOnly | Msg::Exclamation);
        return;
    }
    m_action = ActionInserted;
    accept();
}
