#pragma once

#include "search/CQueryHistory.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class CDataProvider;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// The search dialog: the words to find (with the history of earlier searches), the category, the fields to search
// besides the title, and the filters of the user library. The caller reads the choices after it closes with OK.
class frmSearch : public QDialog
{
    Q_OBJECT

public:
    explicit frmSearch(CDataProvider* provider, QWidget* parent = nullptr);
    ~frmSearch() override;

    // 0 built-in code only, 1 user code only, 2 both: with the built-in library alone the user-library filters and
    // the notes box are off.
    int CodeBase() const { return m_codeBase; }
    void SetCodeBase(int codeBase);

    bool OK() const { return m_ok; }
    QString SearchText() const;
    qint32 CategoryID() const;
    bool InternalCategory() const;
    bool WholeWords() const;
    bool fCreateBy() const;
    QString CreatedBy() const;
    bool fModifyBy() const;
    QString ModifiedBy() const;
    bool CreateDate() const;
    bool ModifyDate() const;
    // Date bounds as the query reads them (M/d/yyyy). An end bound is the day after the chosen end day, so that the
    // whole end day is in the range.
    QString CreatedStart() const;
    QString CreatedEnd() const;
    QString ModifiedStart() const;
    QString ModifiedEnd() const;
    // "Title", then "[Code]", "[Example]", "[Notes]", "[Description]" for the ticked boxes, in that order.
    QStringList GetFields() const;

    const CQueryHistory& History() const { return m_history; }

    // The date form the query reads.
    static QString QueryDate(const QDate& date);

    QComboBox* cboQuery = nullptr;
    QComboBox* cboCategory = nullptr;
    QGroupBox* fraSearchOptions = nullptr;
    QCheckBox* chkCode = nullptr;
    QCheckBox* chkDescription = nullptr;
    QCheckBox* chkExample = nullptr;
    QCheckBox* chkNotes = nullptr;
    QCheckBox* chkWholeWords = nullptr;
    QGroupBox* fraAdvanced = nullptr;
    QCheckBox* chkCreatedBy = nullptr;
    QComboBox* cboCreatedBy = nullptr;
    QCheckBox* chkModifiedBy = nullptr;
    QComboBox* cboModifiedBy = nullptr;
    QCheckBox* chkCreateDate = nullptr;
    QDateEdit* dtpCreatedStart = nullptr;
    QDateEdit* dtpCreatedEnd = nullptr;
    QCheckBox* chkModifyDate = nullptr;
    QDateEdit* dtpModifiedStart = nullptr;
    QDateEdit* dtpModifiedEnd = nullptr;
    QPushButton* cmdQuery = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadResources();
    void Form_Load();
    void Form_Unload();
    void LoadCategories();
    void LoadUserNames();
    void LoadHistory();
    void RestoreSettings();
    void SaveSettings();
    // A printable key typed into the search box: completes the text from the history. True when it did.
    bool cboQuery_KeyPress(const QString& typed);
    void cmdQuery_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    QDateEdit* MakeDatePicker();

    CDataProvider* m_provider;
    CQueryHistory m_history;
    QList<QString> m_categoryKeys; // parallel to cboCategory: the item key of each entry
    QList<QLabel*> m_labels;
    int m_codeBase = 2;
    bool m_ok = false;
    bool m_unloaded = false;
};
