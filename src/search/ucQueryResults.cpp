/*
 * Shows search results as a three-column list under a label that holds the searched text.
 * ExecuteQuery clears the list and runs CSearchRun against the provider with an index that this
 * widget keeps between searches. It then adds one row per found item, with the item's key stored
 * in column 0, sorts by the last chosen column and reports the counts for each library through
 * Found. Clicks and activations both go through ItemClick, which raises Selected with the row's
 * key and ignores clicks that arrive while one is still being handled. Column widths are read from
 * the registry on construction and written back on destruction.
 */
#include "search/ucQueryResults.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "platform/ui/CWaitCursor.h"
#include "search/ui/CTextRow.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Rows keep the item key under this role of column 0, not in their visible text, so Key and
// ItemClick read it back whatever the columns show.
constexpr int KeyRole = Qt::UserRole;
// Fallback widths for category, item and description, used when no usable width is stored.
const int DefaultWidths[] = {140, 220, 360};

} // namespace

ucQueryResults::ucQueryResults(CDataProvider* provider, QWidget* parent) : QWidget(parent), m_provider(provider)
{
    QUARRY_PROC("ucQueryResults.UserControl_Initialize");
    setObjectName(QStringLiteral("ucQueryResults"));
    lblSearchCritera = new QLabel(this);
    lblQueryCriteria = new QLabel(this);
    lblQueryCriteria->setObjectName(QStringLiteral("lblQueryCriteria"));
    lblQueryCriteria->setTextFormat(Qt::PlainText);
    QFont bold = lblQueryCriteria->font();
    bold.setBold(true);
    lblQueryCriteria->setFont(bold);
    lvSearchResults = new QTreeWidget(this);
    lvSearchResults->setObjectName(QStringLiteral("lvSearchResults"));
    lvSearchResults->setRootIsDecorated(false);
    lvSearchResults->setUniformRowHeights(true);
    lvSearchResults->setAllColumnsShowFocus(true);
    lvSearchResults->setColumnCount(3);
    lvSearchResults->header()->setSectionsClickable(true);
    lvSearchResults->header()->setSortIndicatorShown(false);

    auto* criteria = new QHBoxLayout;
    criteria->setContentsMargins(4, 2, 4, 0);
    criteria->addWidget(lblSearchCritera);
    criteria->addWidget(lblQueryCriteria, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(criteria);
    layout->addWidget(lvSearchResults, 1);

    connect(lvSearchResults, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { CErrHandler::Guarded([this, item]() { ItemClick(item); }); });
    // Activation and a plain click lead to the same handler, so keyboard activation of a row shows
    // it just as a click does.
    connect(lvSearchResults, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { CErrHandler::Guarded([this, item]() { ItemClick(item); }); });
    connect(lvSearchResults->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { CErrHandler::Guarded([this, column]() { SortBy(column); }); });
    LoadResources();
    LoadColumnWidths();
}

ucQueryResults::~ucQueryResults()
{
    // Saving on destruction carries widths the user dragged over to the next time the widget is
    // built.
    CErrHandler::Guarded([this]() { SaveColumnWidths(); });
}

QString ucQueryResults::RegistryKey()
{
    return QuarryRootKey() + QStringLiteral("\\SearchResults");
}

void ucQueryResults::LoadResources()
{
    QUARRY_PROC("ucQueryResults.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    lblSearchCritera->setText(res.lblSearchCritera() + QLatin1Char(':'));
    lblQueryCriteria->setText(res.lblQueryCriteria());
    lvSearchResults->setHeaderLabels({res.strCategory(), res.strItem(), res.strDescription()});
}

void ucQueryResults::LoadColumnWidths()
{
    QUARRY_PROC("ucQueryResults.LoadColumnWidths");
    const CRegistry reg;
    for (int c = 0; c < 3; ++c) {
        // A stored width is outside input: anything unusable leaves the default.
        const QVariant v = reg.GetKeyValue(RegistryKey(), QStringLiteral("Column%1").arg(c + 1));
        bool ok = false;
        const int width = v.toInt(&ok);
        // For example, a stored 250 is used as is, while text that is not a number, 0 or 12000
        // falls back to 140, 220 or 360, depending on the column.
        lvSearchResults->setColumnWidth(c, ok && width > 0 && width < 10000 ? width : DefaultWidths[c]);
    }
}

void ucQueryResults::SaveColumnWidths() const
{
    QUARRY_PROC("ucQueryResults.SaveColumnWidths");
    const CRegistry reg;
    const CRegistry::BatchScope batch;
    for (int c = 0; c < 3; ++c)
        reg.SetKeyValue(RegistryKey(), QStringLiteral("Column%1").arg(c + 1), lvSearchResults->columnWidth(c),
                        CRegistry::KindNumber);
}

int ucQueryResults::Count() const
{
    return lvSearchResults->topLevelItemCount();
}

QString ucQueryResults::Key(int row) const
{
    const QTreeWidgetItem* item = lvSearchResults->topLevelItem(row);
    // topLevelItem gives null for a row out of range, so such rows yield an empty key.
    return item ? item->data(0, KeyRole).toString() : QString();
}

bool ucQueryResults::ExecuteQuery(const CSearchRun::Criteria& criteria)
{
    QUARRY_PROC("ucQueryResults.ExecuteQuery");
    const CResourceFile& res = CResourceFile::Instance();
    // The list sorts only when told (after filling, and on a header click), so rows go in as found.
    lvSearchResults->clear();
    lblQueryCriteria->setText(criteria.SearchText);

    QList<CFoundItem> found;
    bool ran = false;
    {
        CWaitCursor wait;
        // A null provider or a failed run both leave ran false. Rows are still built from whatever
        // found holds, and m_index is handed to the run so it can be reused across searches.
        ran = m_provider && CSearchRun::Run(*m_provider, criteria, found, &m_index);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(found.size());
        int internalCount = 0;
        for (const CFoundItem& f : std::as_const(found)) {
            auto* row = new CTextRow(QStringList{f.Category, f.Item, f.Description});
            row->setData(0, KeyRole, f.Key);
            rows.append(row);
            // Keys are split by library, e.g. 5 found with 2 internal keys emits Found(2, 3).
            if (IsInternal(f.Key))
                ++internalCount;
        }
        // The list owns the rows from here.
        lvSearchResults->addTopLevelItems(rows);
        if (!rows.isEmpty()) {
            // The column chosen by the last header click is reused, so a new search keeps the
            // user's order, and the top row becomes current.
            lvSearchResults->sortItems(m_sortColumn, Qt::AscendingOrder);
            lvSearchResults->setCurrentItem(lvSearchResults->topLevelItem(0));
        }
        // Found is emitted even for zero rows, so listeners always see the counts of the latest
        // search.
        Q_EMIT Found(internalCount, int(rows.size()) - internalCount);
    }
    // The message comes after the block that holds the wait cursor has closed. A failed run and an
    // empty result give the same message.
    if (!ran || Count() == 0) {
        Prompter::Current().MsgBox(res.msgQueryNoResults(), Msg::OKOnly | Msg::Information, res.strLongAppName());
        return false;
    }
    return true;
}

void ucQueryResults::SortBy(int column)
{
    QUARRY_PROC("ucQueryResults.SortBy");
    // Stored so the next ExecuteQuery sorts by the same column.
    m_sortColumn = column;
    lvSearchResults->sortItems(column, Qt::AscendingOrder);
}

void ucQueryResults::ItemClick(QTreeWidgetItem* item)
{
    QUARRY_PROC("ucQueryResults.ItemClick");
    if (!item || m_busy)
        return;
    const QString key = item->data(0, KeyRole).toString();
    // m_busy stays set until Release's destructor runs at the end of this call. A second click
    // delivered during processEvents below hits the check above and is ignored, instead of raising
    // Selected inside the first one.
    m_busy = true;
    struct Release
    {
        bool& busy;
        ~Release() { busy = false; }
    } release{m_busy};
    // Let the click finish painting before the item is read and shown.
    QCoreApplication::processEvents();
    Q_EMIT Selected(key);
}
