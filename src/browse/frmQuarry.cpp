#include "browse/frmQuarry.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "app/ui/CFormPos.h"
#include "browse/CHistoryList.h"
#include "browse/ucQuarry.h"
#include "platform/frmHelp.h"
#include "store/modDatabasePaths.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QToolBar>

frmQuarry::frmQuarry(CDataProvider* provider, QWidget* parent) : QMainWindow(parent), m_provider(provider)
{
    QUARRY_PROC("frmQuarry.Form_Initialize");
    setObjectName(QStringLiteral("frmQuarry"));
    tlbMain = addToolBar(QString());
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    statusBar()->setObjectName(QStringLiteral("staStatusBar"));
    ucsb = new ucQuarry(provider, this);
    ucsb->setObjectName(QStringLiteral("ucsb"));
    setCentralWidget(ucsb);
    resize(1000, 700);
    LoadResources();
    Form_Load();
}

frmQuarry::~frmQuarry()
{
    if (!m_unloaded)
        CErrHandler::Guarded([this]() { Form_Unload(); });
}

void frmQuarry::LoadResources()
{
    QUARRY_PROC("frmQuarry.LoadResources");
    setWindowTitle(CResourceFile::Instance().strLongAppName());
}

void frmQuarry::Form_Load()
{
    QUARRY_PROC("frmQuarry.Form_Load");
    COptions& options = COptions::Instance();
    m_formPos = std::make_unique<CFormPos>(this);
    if (options.SaveFormPos())
        m_formPos->RestoreForm(true);
    else
        m_formPos->CenterForm();
    tlbMain->setVisible(options.ViewStandardToolbar() != 0);
    m_helpFile = GetAppPath() + QStringLiteral("qrry.hlp");
    m_history = std::make_unique<CHistoryList>();
    m_history->SetMaxItems(10);

    connect(ucsb, &ucQuarry::ItemClick, this, [this]() {
        CErrHandler::Guarded([this]() {
            if (m_navigating)
                m_history->Add(ucsb->SelectedKey());
        });
    });
    connect(ucsb, &ucQuarry::SwitchCodeView, this,
            [this](int filter) { CErrHandler::Guarded([this, filter]() { ShowCodeBase(filter); }); });

    // Splitter positions come back before the tree loads, so the first paint is already laid out.
    const QString mainPos = m_formPos->GetAdditionalInfo(QStringLiteral("MainPosition"), QString());
    const QString topPos = m_formPos->GetAdditionalInfo(QStringLiteral("TopPosition"), QString());
    ucsb->SetSplitterPositions(mainPos.isEmpty() ? -1 : mainPos.toInt(), topPos.isEmpty() ? -1 : topPos.toInt());

    ShowCodeBase(options.CodeBase());
    ucsb->ShowDetailPage(options.DetailView());
    ucsb->ShowOperationsPage(options.OperationsView());
}

void frmQuarry::ShowCodeBase(int filter)
{
    QUARRY_PROC("frmQuarry.ShowCodeBase");
    if (filter == m_codeBase)
        return;
    m_codeBase = filter;
    COptions::Instance().SetCodeBase(filter);
    ucsb->LoadQuarry(filter);
}

void frmQuarry::MoveBack()
{
    QUARRY_PROC("frmQuarry.MoveBack");
    m_navigating = false;
    const QString key = m_history->Back(1).toString();
    ucsb->SyncToCategoryKey(key, false);
    m_navigating = true;
}

void frmQuarry::MoveForward()
{
    QUARRY_PROC("frmQuarry.MoveForward");
    m_navigating = false;
    const QString key = m_history->Forward(1).toString();
    ucsb->SyncToCategoryKey(key, false);
    m_navigating = true;
}

void frmQuarry::closeEvent(QCloseEvent* event)
{
    CErrHandler::Guarded([this]() { Form_Unload(); });
    event->accept();
}

void frmQuarry::Form_Unload()
{
    QUARRY_PROC("frmQuarry.Form_Unload");
    if (m_unloaded)
        return;
    m_unloaded = true;
    COptions& options = COptions::Instance();
    if (options.SaveFormPos())
        m_formPos->SaveForm();
    const auto [mainPos, topPos] = ucsb->SplitterPositions();
    m_formPos->SaveAdditionalInfo(QStringLiteral("MainPosition"), QString::number(mainPos));
    m_formPos->SaveAdditionalInfo(QStringLiteral("TopPosition"), QString::number(topPos));
    options.SetCurrentKey(ucsb->SelectedKey());
    CloseHelp();
    ucsb->Unload();
}
