#pragma once

#include "exchange/CProjectExport.h"

class QComboBox;
class QTreeWidget;
namespace VBHost
{
class Host;
class Project;
} // namespace VBHost

// The project chooser and component list shared by the export-to-project window and the import's project chooser.
namespace ProjectListing
{
// The names of the host's projects in their order, the first selected.
void FillProjects(QComboBox& cboProject, VBHost::Host& host);
// The project chosen in the list (position = list index + 1), or nullptr.
VBHost::Project* ChosenProject(const QComboBox& cboProject, VBHost::Host* host);
// Lists the project's components of the listed types (name, type name) and returns the component table.
QList<ProjectExport::ComponentEntry> LoadProjectItems(QTreeWidget& list, VBHost::Project* project, bool importChooser);
// Two columns (name, type), sortable by a click on a header.
void SetUpList(QTreeWidget& list);
} // namespace ProjectListing
