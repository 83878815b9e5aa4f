/*
 * Builds the displayed code of a class or module by laying the stored code of its children end to
 * end, read row by row from the data provider. The six public builders only fix a view filter and
 * a plain-or-rich-text flag and pass them to Build. Build calls AppendChildren for the built-in
 * source, the user's source or both, built-in first. AppendChildren opens the matching recordset
 * and appends each row's Code or CodeRTF value to one shared buffer. Plain-text bodies are
 * separated by a blank line. StripRTF stands apart and hands rich text to the reader for its
 * displayed text.
 */
#include "browse/CClassView.h"

#include "app/CProcGuard.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "syntax/CConcat.h"
#include "syntax/CRtfReader.h"

namespace
{
// Appended after every plain-text body; rich-text bodies never get it.
const QString TwoLineEnds = QStringLiteral("\r\n\r\n");

// The column's position, found once per result set rather than by name on every row.
int ColumnOf(const Recordset& rs, const QString& name)
{
    // The match ignores case and the first matching field wins; -1 when no field has the name.
    for (int i = 0; i < rs.FieldCount(); ++i) {
        if (rs.FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

void CClassView::AppendChildren(CConcat& buffer, Source source, bool rtf, qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.AppendChildren");
    // Both open calls take the same item and flag; only the source decides which set of children
    // is read. The unique_ptr owns the recordset.
    std::unique_ptr<Recordset> rs = source == Source::Internal
                                        ? m_dataProvider.OpenInternalClassModuleChildren(itemID, internalCode)
                                        : m_dataProvider.OpenUserClassModuleChildren(itemID, internalCode);
    // The column is chosen and located once, before the loop.
    const QString column = rtf ? QStringLiteral("CodeRTF") : QStringLiteral("Code");
    const int col = ColumnOf(*rs, column);
    // An empty result set appends nothing, so that source adds no text.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // An unknown column still goes through the name, so that it fails with the store's own error.
        buffer.Append(ZLSIfNull(col >= 0 ? rs->Field(col) : rs->Field(column)));
        // Stored bodies end in their own paragraph breaks; plain code needs a blank line between members.
        if (!rtf)
            buffer.Append(TwoLineEnds);
    }
    rs->Close();
}

QString CClassView::Build(int viewFilter, bool rtf, qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.Build");
    CConcat buffer;
    // For ViewBoth both branches run, internal first; a value such as 3 or -1 matches neither
    // branch and yields an empty text.
    if (viewFilter == ViewInternal || viewFilter == ViewBoth)
        AppendChildren(buffer, Source::Internal, rtf, itemID, internalCode);
    if (viewFilter == ViewUser || viewFilter == ViewBoth)
        AppendChildren(buffer, Source::User, rtf, itemID, internalCode);
    return buffer.Text();
}

QString CClassView::BuildClassModuleViewText(int viewFilter, qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewText");
    return Build(viewFilter, false, itemID, internalCode);
}

QString CClassView::BuildClassModuleViewRTF(int viewFilter, qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewRTF");
    return Build(viewFilter, true, itemID, internalCode);
}

QString CClassView::BuildClassModuleViewTextInternal(qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewTextInternal");
    return Build(ViewInternal, false, itemID, internalCode);
}

QString CClassView::BuildClassModuleViewRTFInternal(qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewRTFInternal");
    return Build(ViewInternal, true, itemID, internalCode);
}

QString CClassView::BuildClassModuleViewTextUser(qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewTextUser");
    return Build(ViewUser, false, itemID, internalCode);
}

QString CClassView::BuildClassModuleViewRTFUser(qint32 itemID, bool internalCode) const
{
    QUARRY_PROC("CClassView.BuildClassModuleViewRTFUser");
    return Build(ViewUser, true, itemID, internalCode);
}

QString CClassView::StripRTF(const QString& rtf)
{
    QUARRY_PROC("CClassView.StripRTF");
    return CRtfReader::PlainText(rtf);
}
