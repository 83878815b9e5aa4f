#pragma once

#include <QTabWidget>

class CDataProvider;
class ucBookMark;
class ucQueryResults;

// The operations pane: the search results (tab 0) and the bookmarks (tab 1). It passes the lists' events on to the
// central control, a chosen row as the key of the item to show. The bookmarks page is made when it is first shown
// or asked for (BookMarks), and says so (BookMarksMade), so that whoever looks after its list can set it up.
class ucOperations : public QTabWidget
{
    Q_OBJECT

public:
    explicit ucOperations(CDataProvider* provider, QWidget* parent = nullptr);

    // The bookmarks page, made now if it was not yet.
    ucBookMark* BookMarks() const;
    // The bookmarks page if it is made, else null.
    ucBookMark* MadeBookMarks() const { return m_bookMarks; }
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
    void BookMarksMade(ucBookMark* bookMarks);

private:
    void LoadResources();

    CDataProvider* m_provider = nullptr;
    ucQueryResults* m_queryResults = nullptr;
    // The bookmarks tab's page, which holds the bookmarks once they are made.
    QWidget* m_bookMarksHolder = nullptr;
    mutable ucBookMark* m_bookMarks = nullptr;
};
