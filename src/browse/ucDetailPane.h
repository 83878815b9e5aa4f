#pragma once

#include <QColor>
#include <QDateTime>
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
// The notes, example and details pages are made when first shown or asked for: most starts show only the code.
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
    // Who made and changed the item and what it applies to, for the details page.
    struct Facts
    {
        bool userItem = true; // the author lines are greyed for a built-in item
        QString createdBy;
        QDateTime created;
        QString modifiedBy;
        QDateTime modified;
        QString readOnly;
        QString appliesTo;
    };
    void SetFacts(const Facts& facts);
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

    // The pages; asking for one that is not made yet makes it.
    ucDetails* Details() const;
    ucDetailInformation* CtlCode() const { return m_ucCode; }
    ucDetailInformation* CtlNotes() const;
    ucDetailInformation* CtlExample() const;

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
    // Makes a page of the tab (2 to 4) with what was given for it so far; nothing when it is made.
    void MakePage(int page) const;
    // A text page (notes or example) with its box's events passed on as the pane's.
    ucDetailInformation* MakeBox(int page, const char* name, int rightMargin, bool locked,
                                 void (ucDetailPane::*change)(), void (ucDetailPane::*edit)()) const;
    void ShowFacts() const;

    QTabWidget* m_tabView = nullptr;
    ucDetailInformation* m_ucCode = nullptr;
    // The tab of each page after the code (notes, example, details), which holds the page once it is made.
    QWidget* m_holders[3] = {};
    mutable ucDetailInformation* m_ucNotes = nullptr;
    mutable ucDetailInformation* m_ucExample = nullptr;
    mutable ucDetails* m_ucDetails = nullptr;

    // What the pages not made yet start with.
    CDataProvider* m_provider = nullptr;
    QFont m_noteFont;
    bool m_fNoteFontGiven = false;
    QColor m_codeBackColor;
    bool m_fNotesLocked = true;
    bool m_fExampleLocked = true;
    Facts m_facts;
    bool m_fFactsGiven = false;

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
