/*
 * Fills the project chooser and the component list from the host. The chooser is a combo box of
 * project names, and the list is a two-column tree of components. The host numbers projects from 1
 * while the combo box counts from 0, so the two are always one apart. Each tree row keeps its
 * 1-based position in the table that LoadProjectItems returns, so a row still leads back to its
 * entry after the user re-sorts. SetUpList prepares the columns before LoadProjectItems fills
 * them.
 */
#include "exchange/ui/ProjectListing.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/host/VBHost.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace
{
// The four designer keys share one icon, "Class" and "Module" each get their own, and any other
// key gets the link icon.
QIcon PictureOf(const QString& key)
{
    QStyle* style = QApplication::style();
    if (key == QStringLiteral("Form") || key == QStringLiteral("PropPage") || key == QStringLiteral("UserControl") ||
        key == QStringLiteral("DocObject"))
        return style->standardIcon(QStyle::SP_TitleBarNormalButton);
    if (key == QStringLiteral("Class"))
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (key == QStringLiteral("Module"))
        return style->standardIcon(QStyle::SP_FileIcon);
    return style->standardIcon(QStyle::SP_FileLinkIcon);
}
} // namespace

void ProjectListing::SetUpList(QTreeWidget& list)
{
    list.setColumnCount(2);
    // Accelerator marks and colons are stripped from the label, so "&Name:" becomes "Name".
    list.setHeaderLabels({CResourceFile::Instance().lblName().remove(QLatin1Char('&')).remove(QLatin1Char(':')),
                          CResourceFile::Instance().strType()});
    list.setRootIsDecorated(false);
    list.setSortingEnabled(true);
    // Column -1 leaves rows in the order they were added until a header is clicked.
    list.sortByColumn(-1, Qt::AscendingOrder);
    list.header()->setSectionsClickable(true);
}

void ProjectListing::FillProjects(QComboBox& cboProject, VBHost::Host& host)
{
    QUARRY_PROC("ProjectListing.FillProjects");
    cboProject.clear();
    // Combo index i-1 holds host project i.
    for (int i = 1; i <= host.ProjectCount(); ++i)
        cboProject.addItem(host.ProjectAt(i)->Name());
    if (cboProject.count() > 0)
        cboProject.setCurrentIndex(0);
}

VBHost::Project* ProjectListing::ChosenProject(const QComboBox& cboProject, VBHost::Host* host)
{
    const int index = cboProject.currentIndex();
    // With no host, no selection (-1), or an index past the host's current count, there is no
    // project.
    if (!host || index < 0 || index >= host->ProjectCount())
        return nullptr;
    return host->ProjectAt(index + 1);
}

QList<ProjectExport::ComponentEntry> ProjectListing::LoadProjectItems(QTreeWidget& list, VBHost::Project* project,
                                                                      bool importChooser)
{
    QUARRY_PROC("ProjectListing.LoadProjectItems");
    list.clear();
    if (!project)
        return {};
    const QList<ProjectExport::ComponentEntry> table = ProjectExport::ComponentTable(*project, importChooser);
    for (int i = 0; i < table.size(); ++i) {
        const ProjectExport::ComponentEntry& entry = table.at(i);
        // Type-0 entries stay in the returned table but get no row.
        if (entry.Type == 0)
            continue;
        auto* row = new QTreeWidgetItem(&list, {entry.Name, ProjectExport::TypeName(entry.Type)});
        row->setIcon(0, PictureOf(ProjectExport::PictureKey(entry.Type)));
        // This is the position in the whole table, skipped entries included, so the row's data
        // minus one indexes the returned table. For example, with the table [type 0, A], A's row
        // holds 2.
        row->setData(0, Qt::UserRole, i + 1);
    }
    return table;
}
