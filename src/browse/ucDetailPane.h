#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class CDataProvider;
class QTabWidget;
class ucDetailInformation;
class ucDetails;

// The right-hand side of the main window: the item's code, notes and example, and its details, on four pages.
// A value given to a page is kept and written into the page only while the page is on show; a page that is not
// on show receives the last value given when it is chosen. So moving through the tree renders only what is seen.
class ucDetailPane : public QWidget
{
    Q_OBJECT

public:
    // Pages, as View numbers them.
    enum Page
    {
        PageCode = 1,
        PageNotes = 2,
        PageExample = 3,
        PageDetails = 4
    };

    explicit ucDetailPane(QWidget* parent = nullptr);
    ~ucDetailPane() override;

    // Where the details page reads dependencies from.
    void SetDataProvider(CDataProvider* provider);

    // Rich code: a whole document (header, body, "}"), written into the code box while page 1 is on show.
    QString CodeRTF() const { return m_strCodeRTF; }
    void SetCodeRTF(const QString& rtf);
    // Plain code, straight into the code box and out of it.
    QString Code() const;
    void SetCode(const QString& code);
    // Rich example, as CodeRTF for page 3.
    QString ExampleRtf() const { return m_strExampleRtf; }
    void SetExampleRtf(const QString& rtf);
    // Plain example, straight into the example box and out of it.
    QString Example() const;
    void SetExample(const QString& example);
    // Notes are plain text, written in the notes font of the options while page 2 is on show.
    QString Notes();
    void SetNotes(const QString& notes);
    // The item on show; the details page lists its dependencies while page 4 is on show.
    QString Key() const { return m_strKey; }
    void SetKey(const QString& key);
    // The item's title, for printing.
    QString Title() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }

    // The page on show, 1 to 4; setting it chooses the page (and raises Click when the page changes).
    int View() const;
    void SetView(int page);

    bool CodeLocked() const;
    void SetCodeLocked(bool locked);
    bool ExampleLocked() const;
    void SetExampleLocked(bool locked);
    bool NotesLocked() const;
    void SetNotesLocked(bool locked);
    QFont NoteFont() const;
    void SetNoteFont(const QFont& font);
    // Background of the code and the example, the two pages that show code.
    QColor CodeBackColor() const;
    void SetCodeBackColor(const QColor& color);

    ucDetails* Details() const { return m_ucDetails; }
    ucDetailInformation* CtlCode() const { return m_ucCode; }
    ucDetailInformation* CtlNotes() const { return m_ucNotes; }
    ucDetailInformation* CtlExample() const { return m_ucExample; }

    // Write the page's pending value, then select all of its text.
    void CodeSelectAll();
    void NoteSelectAll();
    void ExampleSelectAll();

    // Writes the page's pending value into it now, whether it is on show or not (printing needs the text).
    void PushPending(int page);
    // Empties every page: code, notes, example, the key and the details labels.
    void Clear();

Q_SIGNALS:
    // The text of a box changed.
    void CodeChange();
    void ExampleChange();
    void NotesChange();
    // A page was chosen.
    void Click();
    // A box was double-clicked.
    void EditCode();
    void EditNotes();
    void EditExample();

private:
    void LoadResources();
    void tabView_Click(int index);
    bool IsShowing(int page) const;

    QTabWidget* m_tabView = nullptr;
    ucDetailInformation* m_ucCode = nullptr;
    ucDetailInformation* m_ucNotes = nullptr;
    ucDetailInformation* m_ucExample = nullptr;
    ucDetails* m_ucDetails = nullptr;

    // The last value given to each page, and whether it has been written into the page.
    QString m_strCodeRTF;
    bool m_fCodeAssigned = true;
    QString m_strNotes;
    bool m_fNotesAssigned = true;
    QString m_strExampleRtf;
    bool m_fExampleAssigned = true;
    QString m_strKey;
    bool m_fKeyAssigned = true;
    QString m_strTitle;
};
