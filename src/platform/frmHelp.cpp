/*
 * Shows help pages from the program's resources in a single non-modal window, or hands topics to a
 * viewer installed by SetHelpViewer. ShowHelp tracks the window through a QPointer and replaces it
 * when the owner changes; the window deletes itself when closed. Inside the window, a QTextBrowser
 * keeps the history, and its signals keep Back and Forward enabled only while that history has a
 * page in their direction.
 */
#include "platform/frmHelp.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
HelpViewer& InstalledViewer()
{
    static HelpViewer viewer;
    return viewer;
}

// The one help window; it deletes itself when closed.
QPointer<frmHelp>& OpenWindow()
{
    static QPointer<frmHelp> window;
    return window;
}
} // namespace

void SetHelpViewer(HelpViewer viewer)
{
    QUARRY_PROC("frmHelp.SetHelpViewer");
    InstalledViewer() = std::move(viewer);
}

void ShowHelp(int topic)
{
    QUARRY_PROC("frmHelp.ShowHelp");
    // An empty viewer tests false, so the help window is used unless a viewer has been installed.
    if (const HelpViewer& viewer = InstalledViewer()) {
        viewer(topic);
        return;
    }
    // A modal window blocks every window but its own children, so the help window belongs to the window that
    // asked for it; when that owner changes, a new help window is made for the new one.
    QWidget* owner = QApplication::activeModalWidget();
    // With no modal window, the active window owns help. When no window is active, the owner is
    // null and the help window is top-level.
    if (!owner)
        owner = QApplication::activeWindow();
    QPointer<frmHelp>& window = OpenWindow();
    if (window && window->parentWidget() != owner)
        window->close();
    if (!window) {
        window = new frmHelp(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Show, raise and activate run on every call, so a help window that is already open comes to
    // the front at the new topic.
    window->ShowTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseHelp()
{
    QUARRY_PROC("frmHelp.CloseHelp");
    // The QPointer reads null once the window has been deleted, so a deleted window is never
    // touched here.
    if (QPointer<frmHelp>& window = OpenWindow())
        window->close();
}

frmHelp::frmHelp(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmHelp.Form_Load");
    setObjectName(QStringLiteral("frmHelp"));
    // Non-modal, so the user can keep working in the owner while reading help.
    setModal(false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtTopic"));
    m_browser->setOpenExternalLinks(true);
    m_cmdBack = new QPushButton(this);
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdForward = new QPushButton(this);
    m_cmdForward->setObjectName(QStringLiteral("cmdForward"));
    m_cmdContents = new QPushButton(this);
    m_cmdContents->setObjectName(QStringLiteral("cmdContents"));
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdBack);
    buttons->addWidget(m_cmdForward);
    buttons->addWidget(m_cmdContents);
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(640, 520);

    connect(m_cmdBack, &QPushButton::clicked, this, &frmHelp::cmdBack_Click);
    connect(m_cmdForward, &QPushButton::clicked, this, &frmHelp::cmdForward_Click);
    connect(m_cmdContents, &QPushButton::clicked, this, &frmHelp::cmdContents_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // All three signals run UpdateButtons, which reads the browser's history state rather than the
    // signals' arguments.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &frmHelp::UpdateButtons);
    connect(m_browser, &QTextBrowser::backwardAvailable, this, &frmHelp::UpdateButtons);
    connect(m_browser, &QTextBrowser::forwardAvailable, this, &frmHelp::UpdateButtons);
    // The window title follows the title of each page as it loads.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });

    LoadResources();
    // No page has loaded yet at this point, so both history buttons start disabled.
    UpdateButtons();
}

frmHelp::~frmHelp() = default;

void frmHelp::LoadResources()
{
    QUARRY_PROC("frmHelp.LoadResources");
    CResourceFile& res = CResourceFile::Instance();
    m_cmdBack->setText(res.mnuBack());
    m_cmdForward->setText(res.mnuForward());
    m_cmdContents->setText(res.mnuHelpContents());
    m_cmdClose->setText(res.cmdClose());
}

QUrl frmHelp::TopicUrl(int topic)
{
    QUARRY_PROC("frmHelp.TopicUrl");
    // Topic 279 looks for ":/help/279.html" and, when that resource exists, becomes
    // "qrc:/help/279.html". Topic 0, a negative topic, or a topic without a page gives the
    // contents page.
    const QString page = QStringLiteral(":/help/%1.html").arg(topic);
    if (topic > 0 && QFile::exists(page))
        return QUrl(QStringLiteral("qrc") + page);
    return QUrl(QStringLiteral("qrc:/help/contents.html"));
}

void frmHelp::ShowTopic(int topic)
{
    QUARRY_PROC("frmHelp.ShowTopic");
    m_browser->setSource(TopicUrl(topic));
}

QUrl frmHelp::CurrentPage() const
{
    QUARRY_PROC("frmHelp.CurrentPage");
    return m_browser->source();
}

void frmHelp::cmdBack_Click()
{
    CErrHandler::Guarded([this] {
        QUARRY_PROC("frmHelp.cmdBack_Click");
        m_browser->backward();
    });
}

void frmHelp::cmdForward_Click()
{
    CErrHandler::Guarded([this] {
        QUARRY_PROC("frmHelp.cmdForward_Click");
        m_browser->forward();
    });
}

void frmHelp::cmdContents_Click()
{
    CErrHandler::Guarded([this] {
        QUARRY_PROC("frmHelp.cmdContents_Click");
        m_browser->setSource(TopicUrl(HelpTopic::Contents));
    });
}

void frmHelp::UpdateButtons()
{
    QUARRY_PROC("frmHelp.UpdateButtons");
    m_cmdBack->setEnabled(m_browser->isBackwardAvailable());
    m_cmdForward->setEnabled(m_browser->isForwardAvailable());
}
