#include "search/ucOperations.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "search/modBookMarkKeys.h"
#include "search/ucBookMark.h"
#include "search/ucQueryResults.h"

#include <QTabBar>

ucOperations::ucOperations(CDataProvider* provider, QWidget* parent) : QTabWidget(parent)
{
    QUARRY_PROC("ucOperations.UserControl_Initialize");
    setObjectName(QStringLiteral("ucOperations"));
    setDocumentMode(true);
    m_queryResults = new ucQueryResults(provider, this);
    m_bookMarks = new ucBookMark(provider, this);
    addTab(m_queryResults, QString());
    addTab(m_bookMarks, QString());

    connect(m_queryResults, &ucQueryResults::Selected, this, &ucOperations::SeekToItem);
    connect(m_queryResults, &ucQueryResults::Found, this, &ucOperations::Found);
    connect(m_bookMarks, &ucBookMark::Selected, this,
            [this](const QString& key) { Q_EMIT SeekToItem(BookMarkKeys::ItemKeyOf(key)); });
    connect(m_bookMarks, &ucBookMark::AddBookMark, this, &ucOperations::AddBookMark);
    connect(m_bookMarks, &ucBookMark::Refresh, this, &ucOperations::Refresh);
    connect(m_bookMarks, &ucBookMark::SwitchView, this, &ucOperations::SwitchCodeView);
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0)
            Q_EMIT OperationClick(tab);
    });
    LoadResources();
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
    setCurrentIndex(view == 1 ? 1 : 0);
}
