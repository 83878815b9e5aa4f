/*
 * Builds the two-tab operations pane: the search results page is made at once, while the bookmarks
 * tab starts as an empty holder page and gets its bookmark list only when the tab is first
 * selected or BookMarks is called. Events from both lists are passed on as this pane's own
 * signals. A chosen bookmark is first turned into an item key through BookMarkKeys::ItemKeyOf,
 * then raised as SeekToItem. Tab titles are set from the resource file once both tabs exist.
 */
#include "search/ucOperations.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "search/modBookMarkKeys.h"
#include "search/ucBookMark.h"
#include "search/ucQueryResults.h"

#include <QTabBar>
#include <QVBoxLayout>

ucOperations::ucOperations(CDataProvider* provider, QWidget* parent) : QTabWidget(parent), m_provider(provider)
{
    QUARRY_PROC("ucOperations.UserControl_Initialize");
    setObjectName(QStringLiteral("ucOperations"));
    setDocumentMode(true);
    m_queryResults = new ucQueryResults(provider, this);
    m_bookMarksHolder = new QWidget(this);
    m_bookMarksHolder->setObjectName(QStringLiteral("BookMarksPage"));
    auto* holderLayout = new QVBoxLayout(m_bookMarksHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    addTab(m_queryResults, QString());
    addTab(m_bookMarksHolder, QString());

    connect(m_queryResults, &ucQueryResults::Selected, this, &ucOperations::SeekToItem);
    connect(m_queryResults, &ucQueryResults::Found, this, &ucOperations::Found);
    // Selecting tab 1 is what builds the bookmark list the first time; later switches get the
    // existing list back from BookMarks.
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1)
            BookMarks();
    });
    // tabBarClicked reports -1 for a click outside any tab, so only clicks on a real tab are
    // passed on.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0)
            Q_EMIT OperationClick(tab);
    });
    LoadResources();
}

ucBookMark* ucOperations::BookMarks() const
{
    if (m_bookMarks)
        return m_bookMarks;
    QUARRY_PROC("ucOperations.BookMarks");
    // The method is const so callers can ask for the page from const code, but connecting and
    // emitting need the non-const object.
    auto* self = const_cast<ucOperations*>(this);
    m_bookMarks = new ucBookMark(m_provider, m_bookMarksHolder);
    m_bookMarksHolder->layout()->addWidget(m_bookMarks);
    // A child made after its parent was shown stays hidden until told; under a hidden page it shows with the page.
    m_bookMarks->show();
    connect(m_bookMarks, &ucBookMark::Selected, self,
            [self](const QString& key) { Q_EMIT self->SeekToItem(BookMarkKeys::ItemKeyOf(key)); });
    connect(m_bookMarks, &ucBookMark::AddBookMark, self, &ucOperations::AddBookMark);
    connect(m_bookMarks, &ucBookMark::Refresh, self, &ucOperations::Refresh);
    connect(m_bookMarks, &ucBookMark::SwitchView, self, &ucOperations::SwitchCodeView);
    // Raised only once, when the list is made, because every later call returns at the early check
    // above.
    Q_EMIT self->BookMarksMade(m_bookMarks);
    return m_bookMarks;
}

void ucOperations::LoadResources()
{
    QUARRY_PROC("ucOperations.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setTabText(0, res.strSearchResults());
    setTabText(1, res.strBookMarks());
}

void ucOperations::SetView(int view)
{
    QUARRY_PROC("ucOperations.SetView");
    // Any value other than 1 chooses the search results, e.g. 2 or -1 both give tab 0.
    setCurrentIndex(view == 1 ? 1 : 0);
}
