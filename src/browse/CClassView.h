#pragma once

#include <QString>

class CConcat;
class CDataProvider;
class Recordset;

// The text of a class or module: it has no code of its own, so its view is the code of its children (declarations
// section, procedures, members, properties) laid end to end. Built-in children come in ProcType, Title order,
// the user's children (including the user's additions to a built-in class) declarations first, then by Title.
class CClassView
{
public:
    // View filters (option CodeBase).
    enum ViewFilter
    {
        ViewInternal = 0,
        ViewUser = 1,
        ViewBoth = 2
    };

    explicit CClassView(CDataProvider& dataProvider) : m_dataProvider(dataProvider) {}

    // Plain text: each child's code followed by two line ends. Both libraries: built-in first, then the user's.
    // A filter outside 0 to 2 contributes nothing.
    QString BuildClassModuleViewText(int viewFilter, qint32 itemID, bool internalCode) const;
    // Rich-text body (no header, no closing brace): the stored bodies back to back.
    QString BuildClassModuleViewRTF(int viewFilter, qint32 itemID, bool internalCode) const;

    QString BuildClassModuleViewTextInternal(qint32 itemID, bool internalCode) const;
    QString BuildClassModuleViewRTFInternal(qint32 itemID, bool internalCode) const;
    QString BuildClassModuleViewTextUser(qint32 itemID, bool internalCode) const;
    QString BuildClassModuleViewRTFUser(qint32 itemID, bool internalCode) const;

    // The plain text a rich-text document displays, line ends CR LF. Text that is not rich text comes back as is.
    static QString StripRTF(const QString& rtf);

private:
    enum class Source
    {
        Internal,
        User
    };
    void AppendChildren(CConcat& buffer, Source source, bool rtf, qint32 itemID, bool internalCode) const;
    QString Build(int viewFilter, bool rtf, qint32 itemID, bool internalCode) const;

    CDataProvider& m_dataProvider;
};
