#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QPushButton;
class QTextBrowser;

// Topic numbers of the help pages (data/help/<topic>.html). A topic without a page shows the contents.
namespace HelpTopic {
constexpr int Contents = 0;
constexpr int UsingQuarry = 100;
constexpr int Welcome = 110; // the first-run window
constexpr int Permission = 267;
constexpr int LocateLibraries = 279;
constexpr int Troubleshooting = 290;
} // namespace HelpTopic

// Opens the help window at a topic (reusing the one already open).
void ShowHelp(int topic);
// Tests install a viewer that records the topics asked for; nullptr restores the help window.
using HelpViewer = std::function<void(int topic)>;
void SetHelpViewer(HelpViewer viewer);
// Closes the help window if one is open (the main window does this when it unloads).
void CloseHelp();

// The help window: the program's help pages with back, forward and contents.
class frmHelp : public QDialog
{
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);
    ~frmHelp() override;

    void ShowTopic(int topic);
    QUrl CurrentPage() const;

    // The page of a topic: its own when there is one, else the contents.
    static QUrl TopicUrl(int topic);

private:
    void LoadResources();
    void cmdBack_Click();
    void cmdForward_Click();
    void cmdContents_Click();
    void UpdateButtons();

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_cmdBack = nullptr;
    QPushButton* m_cmdForward = nullptr;
    QPushButton* m_cmdContents = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
