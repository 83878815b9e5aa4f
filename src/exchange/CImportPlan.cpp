/*
 * Helps import parsed source into the store: it checks the file and the name, builds preview and
 * description text, and plans the items to write. ReadFile loads a file into the parser and turns
 * file faults meant for the user into a message. NameRefusal checks the name and category against
 * the provider. Build copies the module's line ranges into a CImportPlan, and every child shares
 * the class-or-module record's category, internal flag and readOnly. In a class, property
 * procedures with the same name (ignoring case) merge into one Property item; every other member
 * becomes its own child.
 */
#include "exchange/CImportPlan.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "exchange/CAdlarParser.h"
#include "store/CDataProvider.h"
#include "store/modItemKeys.h"

#include <QFileInfo>
#include <algorithm>

namespace
{
const QString CRLF = QStringLiteral("\r\n");
} // namespace

QString CImportPlan::NameFromFile(const QString& path)
{
    QUARRY_PROC("CImportPlan.NameFromFile");
    // completeBaseName drops only the last extension, so "a.b.bas" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

int CImportPlan::TypeFromFile(const QString& path)
{
    QUARRY_PROC("CImportPlan.TypeFromFile");
    // Ignores case here, so ".BAS" gives a Module; any other extension, or none, gives a Class.
    return QFileInfo(path).suffix().compare(QLatin1String("bas"), Qt::CaseInsensitive) == 0 ? ItemType::Module
                                                                                            : ItemType::Class;
}

QString CImportPlan::FileMissingMessage()
{
    return QStringLiteral("The selected file does not exist. Please specify a valid filename.");
}

QString CImportPlan::ReadFile(CAdlarParser& parser, const QString& path)
{
    QUARRY_PROC("CImportPlan.ReadFile");
    // An empty path or a directory gets the missing-file message before the parser is touched.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileMissingMessage();
    try {
        parser.SetCodeFile(path);
    } catch (const CQuarryError& e) {
        // What is wrong with the file is for the user to know, not an error of the program.
        switch (e.Number()) {
        case QuarryErr::FileNotFound:
        case QuarryErr::NoPermission:
        case CAdlarParser::ErrNotSource:
        case CAdlarParser::ErrTooLarge:
            return e.Description();
        default:
            throw;
        }
    }
    return QString();
}

QString CImportPlan::NameRefusal(CDataProvider& provider, const QString& name, qint32 categoryID, bool internalCategory)
{
    QUARRY_PROC("CImportPlan.NameRefusal");
    const CResourceFile& res = CResourceFile::Instance();
    // The checks run in order and the first failure wins; a negative categoryID means no category
    // was chosen.
    if (name.isEmpty())
        return res.msgEnterName();
    if (categoryID < 0)
        return QStringLiteral("Choose the category to import into.");
    if (provider.ClassOrModuleExists(name, categoryID, internalCategory))
        return res.msgClassModuleAlreadyExists();
    return QString();
}

QString CImportPlan::NonCodeDataWarning()
{
    QUARRY_PROC("CImportPlan.NonCodeDataWarning");
    return QStringLiteral("The item you are importing contains non-code data. This can include form data and class "
                          "attributes.");
}

QString CImportPlan::ParameterText(const CParseMember& member)
{
    QUARRY_PROC("CImportPlan.ParameterText");
    // "None" has no trailing CRLF, while each listed name ends with one; parameters x and y give
    // "x - \r\ny - \r\n".
    if (!member.HasParameters)
        return QStringLiteral("None");
    QString text;
    for (const CParseParameter& p : member.Parameters)
        text += p.Name + QStringLiteral(" - ") + CRLF;
    return text;
}

QString CImportPlan::ProcedureDescription(const CParseMember& member)
{
    QUARRY_PROC("CImportPlan.ProcedureDescription");
    // Because a parameter list already ends with CRLF, a blank line comes before "Returns" when
    // there are parameters but not after "None"; an empty ReturnVal shows as "Nothing".
    return member.Name + CRLF + CRLF + QStringLiteral("Declaration") + CRLF + member.Declaration + CRLF + CRLF +
           QStringLiteral("Arguments") + CRLF + ParameterText(member) + CRLF + QStringLiteral("Returns") + CRLF +
           (member.ReturnVal.isEmpty() ? QStringLiteral("Nothing") : member.ReturnVal);
}

QString CImportPlan::PreviewText(const CParseCodeModule& module)
{
    QUARRY_PROC("CImportPlan.PreviewText");
    QString text;
    // Skipped when there is no declaration section, so Lines is never asked for lines starting at
    // 1 of an empty section.
    if (module.CountOfDeclarationLines > 0)
        text += module.Lines(1, module.CountOfDeclarationLines) + CRLF;
    for (const CParseMember& m : module.Members)
        text += module.Lines(m.CodeLocation, m.CodeLength) + CRLF;
    return text;
}

CImportPlan CImportPlan::Build(const CParseCodeModule& module, const QString& name, int type, qint32 categoryID,
                               bool internalCategory, bool readOnly)
{
    QUARRY_PROC("CImportPlan.Build");
    CImportPlan plan;
    plan.ClassModule.Title = name;
    plan.ClassModule.Type = type;
    plan.ClassModule.CategoryID = categoryID;
    plan.ClassModule.InternalCategory = internalCategory;
    // A category is its own category: the new item hangs under the one it is filed in.
    plan.ClassModule.ParentID = QString::number(categoryID);
    plan.ClassModule.InternalCodeParent = internalCategory;
    plan.ClassModule.ReadOnly = readOnly;

    const bool isClass = type == ItemType::Class;
    const auto child = [&](const QString& title, int childType) {
        CItemDetails d;
        d.Title = title;
        d.Type = childType;
        d.CategoryID = categoryID;
        d.InternalCategory = internalCategory;
        // Unlike ClassModule, children are not marked as having an internal code parent.
        d.InternalCodeParent = false;
        d.ReadOnly = readOnly;
        return d;
    };
    // Members of a class become Member items; those of a module become Procedure items, and the
    // declarations child takes the same type.
    const int procedureType = isClass ? ItemType::Member : ItemType::Procedure;

    if (module.CountOfDeclarationLines > 0) {
        CItemDetails d = child(DeclarationsTitle(), procedureType);
        d.Declaration = true;
        d.Code = module.Lines(1, module.CountOfDeclarationLines);
        plan.Children << d;
    }
    // The Get, Let and Set parts of one property of a class become one item, in the order of their first part.
    QList<CItemDetails> properties;
    for (const CParseMember& m : module.Members) {
        const QString code = module.Lines(m.CodeLocation, m.CodeLength);
        // Ordinary members are added at once, so they come before every merged property in
        // Children.
        if (!isClass || m.ProcType.isEmpty()) {
            CItemDetails d = child(m.Name, procedureType);
            d.Code = code;
            d.Description = ProcedureDescription(m);
            plan.Children << d;
            continue;
        }
        // Matching ignores case: "Get Value" followed by "Let value" becomes one item titled
        // "Value" with both codes joined by CRLF, and the description comes from the first part
        // only.
        auto pending = std::find_if(properties.begin(), properties.end(), [&m](const CItemDetails& p) {
            return p.Title.compare(m.Name, Qt::CaseInsensitive) == 0;
        });
        if (pending != properties.end()) {
            pending->Code += CRLF + code;
            continue;
        }
        CItemDetails d = child(m.Name, ItemType::Property);
        d.Code = code;
        d.Description = m.Name + CRLF + CRLF + QStringLiteral("Arguments") + CRLF + ParameterText(m);
        properties << d;
    }
    // Properties go last, in the order their first part appeared.
    plan.Children << properties;
    return plan;
}
