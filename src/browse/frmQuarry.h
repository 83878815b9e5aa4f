#pragma once

#include <QMainWindow>
#include <memory>

class CDataProvider;
class CFormPos;
class CHistoryList;
class QToolBar;
class ucQuarry;

// The main window: menus, toolbar, status bar, the navigation history, and the central control.
class frmQuarry : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmQuarry(CDataProvider* provider, QWidget* parent = nullptr);
    ~frmQuarry() override;

    ucQuarry* Central() const { return ucsb; }
    CHistoryList* History() const { return m_history.get(); }
    QToolBar* Toolbar() const { return tlbMain; }
    QString HelpFile() const { return m_helpFile; }
    int CodeBase() const { return m_codeBase; }

    // Shows the libraries of the view filter (0 built-in, 1 user, 2 both); nothing happens when it is current.
    void ShowCodeBase(int filter);
    // Back and Forward through the items shown; moving does not record the items again.
    void MoveBack();
    void MoveForward();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void LoadResources();

    CDataProvider* m_provider;
    ucQuarry* ucsb = nullptr;
    QToolBar* tlbMain = nullptr;
    std::unique_ptr<CFormPos> m_formPos;
    std::unique_ptr<CHistoryList> m_history;
    QString m_helpFile;
    int m_codeBase = -1;
    bool m_navigating = true;
    bool m_unloaded = false;
};
