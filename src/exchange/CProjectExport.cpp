/*
 * Maps host component type numbers to listing names and picture keys through a fixed table. It
 * also builds component tables, checks names, and inserts or appends exported code in a host
 * project through VBHost. ComponentTable yields one entry per position, so an entry's index plus 1
 * is the position that AppendModule passes to ComponentAt. Types that are not listed leave an
 * entry with an empty name. InsertModule checks whether the name is legal and free before any
 * component is added, and Message turns an Outcome other than Inserted into resource text.
 */
#include "exchange/CProjectExport.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/host/VBHost.h"
#include "store/modItemKeys.h"

namespace
{
struct TypeRow
{
    int Type;
    const char* Name;
    const char* Picture;
    bool Import;
};
// Types 4 and 10 are listed for export but kept out of the import chooser; any number missing from
// the table is in neither.
constexpr TypeRow Types[] = {
    {1, "Module", "Module", true},
    {2, "Class Module", "Class", true},
    {3, "MS Form", "Form", true},
    {4, "Resource file", "ResFile", false},
    {5, "Form", "Form", true},
    {6, "MDI Form", "Form", true},
    {7, "Property Page", "PropPage", true},
    {8, "User Control", "UserControl", true},
    {9, "Doc Object", "DocObject", true},
    {10, "Other", "Other", false},
    {11, "ActiveX Designer", "ActiveXDesigner", true},
};

// A linear search of the table; nullptr for a type not in it, which each caller turns into empty
// or false.
const TypeRow* RowOf(int type)
{
    for (const TypeRow& row : Types) {
        if (row.Type == type)
            return &row;
    }
    return nullptr;
}

bool IsLetter(QChar c)
{
    // Lowercasing first lets "A" to "Z" and the Latin-1 capitals that map into 224 to 255 count as
    // letters too.
    const char16_t lower = c.toLower().unicode();
    return (lower >= u'a' && lower <= u'z') || (lower >= 224 && lower <= 255);
}
} // namespace

QString ProjectExport::TypeName(int type)
{
    const TypeRow* row = RowOf(type);
    return row ? QString::fromLatin1(row->Name) : QString();
}

QString ProjectExport::PictureKey(int type)
{
    const TypeRow* row = RowOf(type);
    return row ? QString::fromLatin1(row->Picture) : QString();
}

bool ProjectExport::InExportList(int type)
{
    return RowOf(type) != nullptr;
}

bool ProjectExport::InImportChooser(int type)
{
    const TypeRow* row = RowOf(type);
    return row && row->Import;
}

QList<ProjectExport::ComponentEntry> ProjectExport::ComponentTable(VBHost::Project& project, bool importChooser)
{
    QUARRY_PROC("ProjectExport.ComponentTable");
    // Sized to the component count with default entries (empty name, type 0), so positions stay
    // aligned when types are skipped.
    QList<ComponentEntry> table(project.ComponentCount());
    for (int position = 1; position <= table.size(); ++position) {
        VBHost::Component* component = project.ComponentAt(position);
        const int type = component->Type();
        if (importChooser ? InImportChooser(type) : InExportList(type))
            table[position - 1] = {component->Name(), static_cast<qint16>(type)};
    }
    return table;
}

bool ProjectExport::IsLegalName(const QString& name)
{
    // The first character must be a letter: "1st" and "_a" fail, while "a_1" passes.
    if (name.isEmpty() || !IsLetter(name.at(0)))
        return false;
    for (const QChar c : name) {
        if (!IsLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString ProjectExport::ProposedName(const QString& title, int itemType)
{
    // A procedure titled "Sort" is proposed as "Sortmod"; the declarations item and other types
    // keep their title.
    if (itemType == ItemType::Procedure && title != DeclarationsTitle())
        return title + QStringLiteral("mod");
    return title;
}

QString ProjectExport::Message(Outcome outcome, bool asClass)
{
    const CResourceFile& res = CResourceFile::Instance();
    switch (outcome) {
    case Outcome::IllegalName:
        return res.msgNotALegalName();
    case Outcome::NameTaken:
        // Only NameTaken depends on asClass; Inserted falls through to an empty string.
        return asClass ? res.msgCannotReplaceExistingClass() : res.msgCannotReplace();
    case Outcome::NoSelection:
        return res.msgMustSelectItemToAppendTo();
    case Outcome::CannotAppend:
        return res.msgCannotAppend();
    case Outcome::Inserted:
        break;
    }
    return QString();
}

ProjectExport::Outcome ProjectExport::InsertModule(VBHost::Project& project, const QList<ComponentEntry>& table,
                                                   const QString& name, const QString& declarations,
                                                   const QString& code, bool asClass)
{
    QUARRY_PROC("ProjectExport.InsertModule");
    if (!IsLegalName(name))
        return Outcome::IllegalName;
    // An exact, case-sensitive match on names; entries of unlisted types have empty names and
    // never match, because an empty name is already refused above.
    for (const ComponentEntry& entry : table) {
        if (entry.Name == name)
            return Outcome::NameTaken;
    }
    VBHost::Component* component = project.AddComponent(asClass ? VBHost::ClassModule : VBHost::StdModule);
    component->SetName(name);
    VBHost::CodeModule* module = component->Code();
    // The declarations and the code are joined with CRLF, as in FileText.
    module->AddFromString(declarations + QStringLiteral("\r\n") + code);
    const int last = module->CountOfLines();
    // When the added text leaves a last line reading exactly "()", that line is deleted.
    if (last > 0 && module->Lines(last, 1) == QStringLiteral("()"))
        module->DeleteLines(last, 1);
    return Outcome::Inserted;
}

ProjectExport::Outcome ProjectExport::AppendModule(VBHost::Project& project, const QList<ComponentEntry>& table,
                                                   const QString& target, const QString& declarations,
                                                   const QString& code, bool declarationsItem)
{
    QUARRY_PROC("ProjectExport.AppendModule");
    int position = 0;
    // An empty target, or one not in the table, leaves position 0 and ends as NoSelection.
    for (int i = 0; i < table.size() && !target.isEmpty(); ++i) {
        if (table.at(i).Name == target) {
            position = i + 1;
            break;
        }
    }
    if (position == 0)
        return Outcome::NoSelection;
    VBHost::Component* component = project.ComponentAt(position);
    const int type = component->Type();
    VBHost::CodeModule* module = component->Code();
    // Related documents, resource files and components without a code module cannot take code.
    if (type == VBHost::RelatedDocument || type == VBHost::ResFile || !module)
        return Outcome::CannotAppend;
    if (!declarations.isEmpty())
        module->InsertLines(module->CountOfDeclarationLines() + 1, declarations);
    if (!code.isEmpty()) {
        // The declaration count is read again after the declarations went in, so a declarations
        // item's code lands at the count as it stands then.
        if (declarationsItem)
            module->InsertLines(module->CountOfDeclarationLines() + 1, code);
        else
            module->InsertLines(module->CountOfLines() + 1, code);
    }
    return Outcome::Inserted;
}
