#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window shown after an unexpected error: what happened, where the error log is, and the ways to get help.
// It reads the error, the log's path and the report from the error handler.
class frmErrorHandler : public QDialog
{
    Q_OBJECT

public:
    explicit frmErrorHandler(QWidget* parent = nullptr);
    ~frmErrorHandler() override;

    // The folder whose readme the window offers; the program's folder unless set.
    QString ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const QString& folder);
    // readme.txt of the program folder; README.md there when there is no readme.txt.
    QString ReadmePath() const;

    // The program's presenter for CErrHandler: shows the window modally, then closes every window so that the
    // program ends. Start-up installs it with CErrHandler::Instance().SetPresenter(&frmErrorHandler::ShowAndEnd).
    static void ShowAndEnd(long number, const QString& source, const QString& description);

private:
    void LoadResources();
    void cmdNotePad_Click();
    void cmdHelpFile_Click();
    void cmdReadme_Click();
    void cmdSendMail_Click();
    void cmdVisitSite_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

    QString m_programFolder;
    QLabel* m_lblHeader = nullptr;
    QPlainTextEdit* m_txtError = nullptr;
    QLabel* m_lblLogFile = nullptr;
    QPushButton* m_cmdNotePad = nullptr;
    QLabel* m_lblHelpFile = nullptr;
    QPushButton* m_cmdHelpFile = nullptr;
    QLabel* m_lblReadme = nullptr;
    QPushButton* m_cmdReadme = nullptr;
    QLabel* m_lblSupport = nullptr;
    QPushButton* m_cmdSendMail = nullptr;
    QPushButton* m_cmdVisitSite = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};
