#pragma once

#include "search/CSearchRun.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

// A list row that sorts as text without regard to letter case, as people read the list.
class CTextRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return CSearchRun::TextLess(text(column), other.text(column));
    }
};
