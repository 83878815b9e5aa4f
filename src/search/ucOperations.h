#pragma once

#include <QTabWidget>

class CDataProvider;
class ucBookMark;
class ucQueryResults;

// The operations pane: the search results (tab 0) and the bookmarks (tab 1). It passes the lists' events on to the
// central control, a chosen row as the key of the item to show.
class ucOperations : public QTabWidget
{
    Q_OBJECT

public:
    explicit ucOperations(CDataProvider* provider, QWidget* parent = nullptr);

    ucBookMark* BookMarks() const { return m_bookMarks; }
    ucQueryResults* QueryResults() const { return m_queryResults; }
    // 0 search results, 1 bookmarks.
    int View() const { return currentIndex(); }
    void SetView(int view);

Q_SIGNALS:
    void SeekToItem(const QString& itemKey);
    void OperationClick(int tab);
    void AddBookMark();
    void Refresh();
    void SwitchCodeView(int view);
    void Found(int internalCount, int userCount);

private:
    void LoadResources();

    ucQueryResults* m_queryResults = nullptr;
    ucBookMark* m_bookMarks = nullptr;
};
