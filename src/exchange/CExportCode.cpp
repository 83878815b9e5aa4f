/*
 * Holds the state of one item's export and assembles its text. The constructor seeds the options
 * from the user's options. SetKey asks the data provider for the item's detail row and fills the
 * code-dependency lists and, for built-in items only, the other-dependency list. BuildFullCode
 * reads each listed dependency's code through the same provider and re-shapes it with BeautifyCode
 * under the exported item's settings. SetKey must come before BuildFullCode, because BuildFullCode
 * walks the keys that SetKey stored. FullText joins the results.
 */
#include "exchange/CExportCode.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/modCodeText.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <limits>

namespace
{
const QString CRLF = QStringLiteral("\r\n");
}

CExportCode::CExportCode(CDataProvider& provider) : m_provider(provider)
{
    QUARRY_PROC("CExportCode.Class_Initialize");
    const COptions& options = COptions::Instance();
    m_includeDependencies = COptions::IsOn(options.IncludeDependencies());
    m_includeComments = COptions::IsOn(options.IncludeComments());
    SetTabWidth(UsableTabWidth(options.TabWidth()));
}

QString CExportCode::Caption() const
{
    return CResourceFile::Instance().frmExport() + m_title;
}

void CExportCode::SetKey(const QString& key)
{
    QUARRY_PROC("CExportCode.Key");
    m_key = key;
    BuildDependanciesList(key);
    BuildOtherDependencies(key);
}

void CExportCode::SetItemType(int type)
{
    QUARRY_PROC("CExportCode.ItemType");
    m_itemType = type;
    // An unlisted type changes neither the dependency box nor the file type choice, so both keep
    // their earlier values.
    switch (type) {
    case ItemType::Module:
        m_dependenciesBoxEnabled = false;
        m_fileTypeChoice = 1;
        break;
    case ItemType::Procedure:
        m_dependenciesBoxEnabled = true;
        m_fileTypeChoice = 1;
        break;
    case ItemType::Class:
        m_dependenciesBoxEnabled = false;
        m_fileTypeChoice = 2;
        break;
    case ItemType::Member:
    case ItemType::Property:
        m_dependenciesBoxEnabled = false;
        m_fileTypeChoice = 1;
        break;
    default:
        break;
    }
}

void CExportCode::SetTabWidth(int width)
{
    // The width is clamped to the qint16 range 0..32767: 40000 is stored as 32767, and -3 as 0.
    m_tabWidth = static_cast<qint16>(qBound(0, width, int(std::numeric_limits<qint16>::max())));
}

void CExportCode::BuildDependanciesList(const QString& key)
{
    QUARRY_PROC("CExportCode.BuildDependanciesList");
    m_dependencyTitles.clear();
    m_dependencyKeys.clear();
    const qint32 itemID = GetIndex(key);
    const bool internal = IsInternal(key);
    Recordset* row = m_provider.TempCurrentItemDetail(itemID, internal);
    // A missing item or a declarations section gets no dependency list, and both lists stay
    // cleared.
    if (row->NoMatch() || YesNo(row->Field(QStringLiteral("Declaration"))))
        return;
    const int type = row->Field(QStringLiteral("Type")).toInt();
    const qint32 parentID = row->Field(QStringLiteral("ParentID")).toInt();
    const bool internalParent = YesNo(row->Field(QStringLiteral("InternalCodeParent")));
    const std::unique_ptr<Recordset> deps = m_provider.Dependencies(itemID, internal, type, parentID, internalParent);
    // A null result from the store leaves both lists empty rather than failing.
    if (!deps)
        return;
    // Exactly what the store returns, in its order: no recursion and no removal of duplicates.
    for (; !deps->Eof(); deps->MoveNext()) {
        m_dependencyTitles << ZLSIfNull(deps->Field(QStringLiteral("Title")));
        m_dependencyKeys << MakeKey(deps->Field(QStringLiteral("DependencyID")).toInt(),
                                    YesNo(deps->Field(QStringLiteral("InternalDependency"))));
    }
}

void CExportCode::BuildOtherDependencies(const QString& key)
{
    QUARRY_PROC("CExportCode.BuildOtherDependencies");
    m_otherDependencies.clear();
    const qint32 itemID = GetIndex(key);
    const bool internal = IsInternal(key);
    // Only the built-in library records other dependencies; asking it about a user item's number would list
    // another item's.
    if (!internal)
        return;
    Recordset* row = m_provider.TempCurrentItemDetail(itemID, internal);
    if (row->NoMatch() || YesNo(row->Field(QStringLiteral("Declaration"))))
        return;
    const std::unique_ptr<Recordset> others = m_provider.OtherDependencies(itemID);
    for (; !others->Eof(); others->MoveNext())
        m_otherDependencies << ZLSIfNull(others->Field(QStringLiteral("Dependency")));
}

void CExportCode::AppendDeclaration(const QString& piece)
{
    // The first piece goes in bare; each later piece follows CR LF CR LF, which leaves an empty
    // line between pieces.
    if (m_declarations.isEmpty())
        m_declarations = piece;
    else
        m_declarations += CRLF + CRLF + piece;
}

void CExportCode::BuildFullCode()
{
    QUARRY_PROC("CExportCode.BuildFullCode");
    m_declarations.clear();
    m_codeText.clear();
    // With dependencies off, the declarations text stays cleared, so FullText returns the code
    // text alone.
    if (!m_includeDependencies) {
        m_codeText = BeautifyCode(m_code, m_includeComments, m_tabWidth, m_internalCode);
        return;
    }
    // Each dependency read once; the two passes put the declarations sections first.
    struct Piece
    {
        bool declaration;
        QString code;
    };
    QList<Piece> pieces;
    pieces.reserve(m_dependencyKeys.size());
    for (const QString& key : std::as_const(m_dependencyKeys)) {
        Recordset* row = m_provider.TempCurrentItemDetail(GetIndex(key), IsInternal(key));
        // A key with no matching row becomes a non-declaration piece with empty code. It still
        // goes through BeautifyCode and is appended in the second pass, so it still adds a
        // separator.
        if (row->NoMatch())
            pieces.append({false, QString()});
        else
            pieces.append(
                {YesNo(row->Field(QStringLiteral("Declaration"))), ZLSIfNull(row->Field(QStringLiteral("Code")))});
    }
    // Dependencies are shaped by the exported item's library, not their own.
    for (const Piece& p : std::as_const(pieces)) {
        if (p.declaration)
            AppendDeclaration(BeautifyCode(p.code, m_includeComments, m_tabWidth, m_internalCode));
    }
    m_codeText = BeautifyCode(m_code, m_includeComments, m_tabWidth, m_internalCode);
    // Non-declaration dependencies also go into the declarations text, after the declaration
    // pieces. FullText therefore yields declaration pieces, then other dependency code, then the
    // item's own code.
    for (const Piece& p : std::as_const(pieces)) {
        if (!p.declaration)
            AppendDeclaration(BeautifyCode(p.code, m_includeComments, m_tabWidth, m_internalCode));
    }
}

QString CExportCode::FullText() const
{
    // With declarations "A" and code "B", the result is "A\r\nB".
    return m_declarations.isEmpty() ? m_codeText : m_declarations + CRLF + m_codeText;
}
