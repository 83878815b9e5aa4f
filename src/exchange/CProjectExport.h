#pragma once

#include <QList>
#include <QString>

namespace VBHost
{
class Project;
}

// Putting exported code into a project of the host: the component listing the project windows share, the rules
// for a new component's name, and the three ways in (a new module, a new class, appended to a component).
namespace ProjectExport
{
// One row of a project window's component table; the index in the table is the component's position - 1.
struct ComponentEntry
{
    QString Name;
    qint16 Type = 0;
};

// The listing's type name and picture key for a host component type; empty for types that are not listed.
QString TypeName(int type);
QString PictureKey(int type);
// Which listing shows the type: the export window lists every known type, the import chooser only those with
// procedures to read.
bool InExportList(int type);
bool InImportChooser(int type);
// The component table of a project: every position, with name and type filled for the listed types only.
QList<ComponentEntry> ComponentTable(VBHost::Project& project, bool importChooser);

// Letters (a to z and the accented letters 224 to 255, either case), digits and "_", beginning with a letter.
bool IsLegalName(const QString& name);
// The name a new component is proposed under: a procedure's title with "mod" after it, else the title.
QString ProposedName(const QString& title, int itemType);

enum class Outcome
{
    Inserted,
    IllegalName,
    NameTaken,
    NoSelection,
    CannotAppend,
};
// The message for an outcome other than Inserted; a taken name names a module or a class.
QString Message(Outcome outcome, bool asClass);

// A new standard module (or class module when asClass) named name, holding the declarations text, CR LF and the
// code text. Nothing is added to the project when the name is refused.
Outcome InsertModule(VBHost::Project& project, const QList<ComponentEntry>& table, const QString& name,
                     const QString& declarations, const QString& code, bool asClass);
// Appends to the component of table named target: the declarations text after the component's declarations, then
// the code text at the end, or after the declarations too when the exported item is a declarations section.
Outcome AppendModule(VBHost::Project& project, const QList<ComponentEntry>& table, const QString& target,
                     const QString& declarations, const QString& code, bool declarationsItem);
} // namespace ProjectExport
