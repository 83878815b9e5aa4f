#pragma once

#include "search/CSearchIndex.h"
#include "search/CSearchRun.h"

#include <QWidget>

class CDataProvider;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The search results: the searched text above a list of the found items (category, item, description). A click on
// a row raises Selected with the item's key.
class ucQueryResults : public QWidget
{
    Q_OBJECT

public:
    explicit ucQueryResults(CDataProvider* provider, QWidget* parent = nullptr);
    ~ucQueryResults() override;

    // Runs the search and fills the list. False when nothing was found (the user has been told).
    bool ExecuteQuery(const CSearchRun::Criteria& criteria);

    QTreeWidget* List() const { return lvSearchResults; }
    QLabel* CriteriaLabel() const { return lblQueryCriteria; }
    int Count() const;
    QString Key(int row) const;
    // A click on the row, as the list reports it: raises Selected unless an earlier click is still being handled.
    void ItemClick(QTreeWidgetItem* item);
    bool Busy() const { return m_busy; }
    // Clicking a header sorts by that column, always ascending.
    void SortBy(int column);
    int SortColumn() const { return m_sortColumn; }

    static QString RegistryKey();
    const CSearchIndex& Index() const { return m_index; }
    // Reads the user library afresh at the next search (the files were opened again).
    void InvalidateIndex() { m_index.Clear(); }

Q_SIGNALS:
    void Selected(const QString& key);
    // After each search: how many items it found, of each library.
    void Found(int internalCount, int userCount);

private:
    void LoadResources();
    void LoadColumnWidths();
    void SaveColumnWidths() const;

    CDataProvider* m_provider;
    // Kept between searches; read again when the user library has changed.
    CSearchIndex m_index;
    QLabel* lblSearchCritera = nullptr;
    QLabel* lblQueryCriteria = nullptr;
    QTreeWidget* lvSearchResults = nullptr;
    int m_sortColumn = 0;
    bool m_busy = false;
};
