/*
 * Lets the user pick one component of an open project in the host. The project box is filled from
 * the host and each user choice reloads the component tree through ProjectListing. OK, or a
 * double-click on a row, records the chosen project's position and name and the component's
 * position, name and type, sets OK() and accepts; Cancel rejects and leaves OK() false with the
 * positions at 0.
 */
#include "exchange/frmProjectList.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/host/VBHost.h"
#include "exchange/ui/ProjectListing.h"
#include "platform/frmHelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicProjectList = 118;
}

frmProjectList::frmProjectList(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmProjectList.Form_Load");
    setObjectName(QStringLiteral("frmProjectList"));
    const CResourceFile& res = CResourceFile::Instance();
    // The window title is fixed text, while the other captions come from the resource file.
    setWindowTitle(QStringLiteral("Project"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* lblProject = new QLabel(res.cmdProject(), this);
    cboProject = new QComboBox(this);
    cboProject->setObjectName(QStringLiteral("cboProject"));
    lblProject->setBuddy(cboProject);
    top->addWidget(lblProject);
    top->addWidget(cboProject, 1);
    layout->addLayout(top);
    lvProjectItems = new QTreeWidget(this);
    lvProjectItems->setObjectName(QStringLiteral("lvProjectItems"));
    ProjectListing::SetUpList(*lvProjectItems);
    layout->addWidget(lvProjectItems, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(res.cmdOK(), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(res.cmdCancel(), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(res.cmdHelp(), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);

    connect(cboProject, &QComboBox::activated, this,
            [this]() { CErrHandler::Guarded([this]() { LoadProjectItems(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    // A double-click on a row does the same as OK.
    connect(lvProjectItems, &QTreeWidget::itemDoubleClicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this, []() { ShowHelp(HelpTopicProjectList); });
    resize(380, 360);
}

frmProjectList::~frmProjectList() = default;

void frmProjectList::SetVBInstance(VBHost::Host* host)
{
    QUARRY_PROC("frmProjectList.VBInstance");
    m_host = host;
    // With a null host the project box stays empty, and the tree is still reloaded.
    if (host)
        ProjectListing::FillProjects(*cboProject, *host);
    LoadProjectItems();
}

void frmProjectList::LoadProjectItems()
{
    QUARRY_PROC("frmProjectList.LoadProjectItems");
    // The true argument differs from the export dialog's false; the entries are kept for
    // cmdOK_Click.
    m_components =
        ProjectListing::LoadProjectItems(*lvProjectItems, ProjectListing::ChosenProject(*cboProject, m_host), true);
}

void frmProjectList::cmdOK_Click()
{
    QUARRY_PROC("frmProjectList.cmdOK_Click");
    QTreeWidgetItem* row = lvProjectItems->currentItem();
    VBHost::Project* project = ProjectListing::ChosenProject(*cboProject, m_host);
    // With no row or no project, OK does nothing and the dialog stays open.
    if (!row || !project)
        return;
    // The box index counts from 0 and the result from 1, so the first project gives 1.
    m_projectIndex = cboProject->currentIndex() + 1;
    m_projectName = project->Name();
    // The component's position is read from column 0's UserRole data and used from 1: a row
    // holding 3 reads entry 2 of m_components.
    m_itemIndex = row->data(0, Qt::UserRole).toInt();
    // QList::value returns a default-constructed entry when the position is out of range, so the
    // name and type are then empty.
    m_itemName = m_components.value(m_itemIndex - 1).Name;
    m_itemType = m_components.value(m_itemIndex - 1).Type;
    m_ok = true;
    accept();
}
