/*
 * Shows an item in four tabs: the code box is made at once, while the notes, example and details
 * pages are made only when first needed, each inside a holder page added up front. Setters keep
 * the value and clear an assigned flag; PushPending moves a kept value into its page only when
 * that tab is chosen, is already on show, or a reader needs it, so hidden pages cost nothing.
 * Settings given before a page exists (locked state, note font, code back colour, facts) are kept
 * in fields and applied when MakePage builds it. Page numbers are tab indexes plus one.
 */
#include "browse/ucDetailPane.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetails.h"

#include <QTabWidget>
#include <QVBoxLayout>

ucDetailPane::ucDetailPane(QWidget* parent) : QWidget(parent)
{
    QUARRY_PROC("ucDetailPane.Initialize");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_tabView = new QTabWidget(this);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(false);
    m_ucCode = new ucDetailInformation(m_tabView);
    m_ucCode->setObjectName(QStringLiteral("ucCode"));
    m_tabView->addTab(m_ucCode, QString());
    // One empty holder per page made on demand, so every tab exists from the start.
    for (QWidget*& holder : m_holders) {
        holder = new QWidget(m_tabView);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_tabView->addTab(holder, QString());
    }
    layout->addWidget(m_tabView);

    // Code keeps its lines as written.
    m_ucCode->SetRightMargin(ucDetailInformation::NoWrap);

    connect(m_tabView, &QTabWidget::currentChanged, this, &ucDetailPane::tabView_Click);
    // The code box's signals are passed on as the pane's own.
    connect(m_ucCode, &ucDetailInformation::Change, this, [this] { Q_EMIT CodeChange(); });
    connect(m_ucCode, &ucDetailInformation::DblClick, this, [this] { Q_EMIT EditCode(); });

    LoadResources();
}

ucDetailPane::~ucDetailPane() = default;

namespace
{
// A page made while its tab is on show is shown at once, not on the next turn of the event loop.
void AddToHolder(QWidget* holder, QWidget* page)
{
    holder->layout()->addWidget(page);
    if (holder->isVisible())
        page->show();
}
} // namespace

ucDetailInformation* ucDetailPane::MakeBox(int page, const char* name, int rightMargin, bool locked,
                                           void (ucDetailPane::*change)(), void (ucDetailPane::*edit)()) const
{
    // MakeBox is const so the const accessors can make pages, but the signal connections need the
    // pane itself.
    auto* self = const_cast<ucDetailPane*>(this);
    // Holders are numbered from the notes page: notes use holder 0, the example holder 1.
    auto* box = new ucDetailInformation(m_holders[page - PageNotes]);
    box->setObjectName(QString::fromLatin1(name));
    box->SetRightMargin(rightMargin);
    box->SetLocked(locked);
    // The pointer to member chooses which of the pane's signals this box raises.
    connect(box, &ucDetailInformation::Change, self, [self, change] { Q_EMIT(self->*change)(); });
    connect(box, &ucDetailInformation::DblClick, self, [self, edit] { Q_EMIT(self->*edit)(); });
    return box;
}

void ucDetailPane::MakePage(int page) const
{
    QUARRY_PROC("ucDetailPane.MakePage");
    switch (page) {
    case PageNotes:
        // A page is made once; making it again would add a second box to the holder.
        if (m_ucNotes)
            return;
        // Notes are prose and wrap.
        m_ucNotes = MakeBox(page, "ucNotes", 0, m_fNotesLocked, &ucDetailPane::NotesChange, &ucDetailPane::EditNotes);
        // A note font given before the page existed is applied now.
        if (m_fNoteFontGiven)
            m_ucNotes->SetFont(m_noteFont);
        AddToHolder(m_holders[0], m_ucNotes);
        break;
    case PageExample:
        if (m_ucExample)
            return;
        m_ucExample = MakeBox(page, "ucExample", ucDetailInformation::NoWrap, m_fExampleLocked,
                              &ucDetailPane::ExampleChange, &ucDetailPane::EditExample);
        // An invalid colour means none was given, so the box keeps its own.
        if (m_codeBackColor.isValid())
            m_ucExample->SetBackColor(m_codeBackColor);
        AddToHolder(m_holders[1], m_ucExample);
        break;
    case PageDetails:
        if (m_ucDetails)
            return;
        m_ucDetails = new ucDetails(m_holders[2]);
        m_ucDetails->setObjectName(QStringLiteral("ucDetails"));
        // The data provider is set before any key reaches the details page.
        m_ucDetails->SetDataProvider(m_provider);
        AddToHolder(m_holders[2], m_ucDetails);
        // Facts given before the page existed are applied now.
        ShowFacts();
        break;
    default:
        break;
    }
}

// Makes the notes page when missing, so the result is never null.
ucDetailInformation* ucDetailPane::CtlNotes() const
{
    MakePage(PageNotes);
    return m_ucNotes;
}

ucDetailInformation* ucDetailPane::CtlExample() const
{
    MakePage(PageExample);
    return m_ucExample;
}

ucDetails* ucDetailPane::Details() const
{
    MakePage(PageDetails);
    return m_ucDetails;
}

void ucDetailPane::SetFacts(const Facts& facts)
{
    QUARRY_PROC("ucDetailPane.Facts");
    m_facts = facts;
    m_fFactsGiven = true;
    // Without the details page the facts wait for MakePage.
    if (m_ucDetails)
        ShowFacts();
}

void ucDetailPane::ShowFacts() const
{
    // With no facts given the details page is left as made.
    if (!m_fFactsGiven)
        return;
    m_ucDetails->SetUserInfoEnabled(m_facts.userItem);
    m_ucDetails->SetCreatedBy(m_facts.createdBy, m_facts.created);
    m_ucDetails->SetModifiedBy(m_facts.modifiedBy, m_facts.modified);
    m_ucDetails->SetReadOnly(m_facts.readOnly);
    m_ucDetails->SetAppliesTo(m_facts.appliesTo);
}

void ucDetailPane::LoadResources()
{
    QUARRY_PROC("ucDetailPane.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    // Each tab's index is its page number minus one.
    m_tabView->setTabText(PageCode - 1, res.strCode());
    m_tabView->setTabText(PageNotes - 1, res.strNotes());
    m_tabView->setTabText(PageExample - 1, res.strExample());
    m_tabView->setTabText(PageDetails - 1, res.strDetails());
}

void ucDetailPane::SetDataProvider(CDataProvider* provider)
{
    m_provider = provider;
    if (m_ucDetails)
        m_ucDetails->SetDataProvider(provider);
}

bool ucDetailPane::IsShowing(int page) const
{
    return m_tabView->currentIndex() == page - 1;
}

void ucDetailPane::PushPending(int page)
{
    QUARRY_PROC("ucDetailPane.PushPending");
    switch (page) {
    case PageCode:
        if (!m_fCodeAssigned) {
            m_ucCode->SetTextRTF(m_strCodeRTF);
            m_fCodeAssigned = true;
        }
        break;
    case PageNotes:
        // A page not made yet is empty, as an empty value would leave it.
        if (!m_fNotesAssigned && !m_ucNotes && m_strNotes.isEmpty())
            m_fNotesAssigned = true;
        if (!m_fNotesAssigned) {
            MakePage(PageNotes);
            // Echo off holds the repaint until both the text and its font are in place.
            m_ucNotes->SetEcho(false);
            m_ucNotes->SetText(m_strNotes);
            // Comes after SetText because SetText applies the code font to all the text; the notes
            // then take the notes font from the options.
            m_ucNotes->SetFont(COptions::Instance().FontUserNotes().ToQFont());
            m_ucNotes->SetEcho(true);
            m_fNotesAssigned = true;
        }
        break;
    case PageExample:
        // Same rule as the notes: an empty example needs no page made.
        if (!m_fExampleAssigned && !m_ucExample && m_strExampleRtf.isEmpty())
            m_fExampleAssigned = true;
        if (!m_fExampleAssigned) {
            MakePage(PageExample);
            m_ucExample->SetTextRTF(m_strExampleRtf);
            m_fExampleAssigned = true;
        }
        break;
    case PageDetails:
        if (!m_fKeyAssigned) {
            // Marked first: a key whose dependencies cannot be read is not read again on every page change.
            m_fKeyAssigned = true;
            MakePage(PageDetails);
            m_ucDetails->SetKey(m_strKey);
        }
        break;
    default:
        // A page number outside the four pages throws.
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("ucDetailPane.PushPending"),
                           QStringLiteral("There is no page %1.").arg(page));
    }
}

void ucDetailPane::SetCodeRTF(const QString& rtf)
{
    QUARRY_PROC("ucDetailPane.CodeRTF");
    m_strCodeRTF = rtf;
    // Pushed now when the code tab is on show; otherwise when it is chosen or CodeSelectAll needs
    // it.
    m_fCodeAssigned = false;
    if (IsShowing(PageCode))
        PushPending(PageCode);
}

QString ucDetailPane::Code() const
{
    return m_ucCode->Text();
}

void ucDetailPane::SetCode(const QString& code)
{
    QUARRY_PROC("ucDetailPane.Code");
    m_ucCode->SetText(code);
    // Marked assigned so a pending rich code text is not pushed over this plain one later.
    m_fCodeAssigned = true;
}

void ucDetailPane::SetExampleRtf(const QString& rtf)
{
    QUARRY_PROC("ucDetailPane.ExampleRtf");
    m_strExampleRtf = rtf;
    m_fExampleAssigned = false;
    if (IsShowing(PageExample))
        PushPending(PageExample);
}

QString ucDetailPane::Example() const
{
    // A page not made yet holds nothing.
    return m_ucExample ? m_ucExample->Text() : QString();
}

void ucDetailPane::SetExample(const QString& example)
{
    QUARRY_PROC("ucDetailPane.Example");
    // An empty example leaves a page not made yet as it will be made: empty.
    if (m_ucExample || !example.isEmpty())
        CtlExample()->SetText(example);
    // A rich example still waiting must not overwrite this one later.
    m_fExampleAssigned = true;
}

QString ucDetailPane::Notes()
{
    QUARRY_PROC("ucDetailPane.Notes");
    // Pushes the pending notes first, making the page if needed, so reading gives the latest notes
    // even if the tab was never shown.
    PushPending(PageNotes);
    return m_ucNotes ? m_ucNotes->Text() : QString();
}

void ucDetailPane::SetNotes(const QString& notes)
{
    QUARRY_PROC("ucDetailPane.Notes");
    m_strNotes = notes;
    m_fNotesAssigned = false;
    if (IsShowing(PageNotes))
        PushPending(PageNotes);
}

void ucDetailPane::SetKey(const QString& key)
{
    QUARRY_PROC("ucDetailPane.Key");
    m_strKey = key;
    m_fKeyAssigned = false;
    if (IsShowing(PageDetails))
        PushPending(PageDetails);
}

int ucDetailPane::View() const
{
    return m_tabView->currentIndex() + 1;
}

void ucDetailPane::SetView(int page)
{
    QUARRY_PROC("ucDetailPane.View");
    if (page < PageCode || page > PageDetails)
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("ucDetailPane.View"),
                           QStringLiteral("There is no page %1.").arg(page));
    // Changing the index raises currentChanged, which makes the page and pushes its pending value
    // through tabView_Click.
    m_tabView->setCurrentIndex(page - 1);
}

void ucDetailPane::tabView_Click(int index)
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetailPane.tabView_Click");
        // The tab widget reports -1 when no tab is current.
        if (index < 0)
            return;
        // The code page is made at construction, so MakePage does nothing for it and only its
        // pending text is pushed.
        MakePage(index + 1);
        PushPending(index + 1);
        Q_EMIT Click();
    });
}

bool ucDetailPane::CodeLocked() const
{
    return m_ucCode->Locked();
}

void ucDetailPane::SetCodeLocked(bool locked)
{
    m_ucCode->SetLocked(locked);
}

bool ucDetailPane::ExampleLocked() const
{
    // Before the page is made, the kept flag answers and is applied when it is made.
    return m_ucExample ? m_ucExample->Locked() : m_fExampleLocked;
}

void ucDetailPane::SetExampleLocked(bool locked)
{
    m_fExampleLocked = locked;
    if (m_ucExample)
        m_ucExample->SetLocked(locked);
}

bool ucDetailPane::NotesLocked() const
{
    return m_ucNotes ? m_ucNotes->Locked() : m_fNotesLocked;
}

void ucDetailPane::SetNotesLocked(bool locked)
{
    m_fNotesLocked = locked;
    if (m_ucNotes)
        m_ucNotes->SetLocked(locked);
}

QFont ucDetailPane::NoteFont() const
{
    // The box's font is read when the box exists or no font was given, which makes the notes page
    // if needed; otherwise the kept font answers without making it.
    return m_ucNotes || !m_fNoteFontGiven ? CtlNotes()->Font() : m_noteFont;
}

void ucDetailPane::SetNoteFont(const QFont& font)
{
    m_noteFont = font;
    m_fNoteFontGiven = true;
    if (m_ucNotes)
        m_ucNotes->SetFont(font);
}

QColor ucDetailPane::CodeBackColor() const
{
    return m_ucCode->BackColor();
}

void ucDetailPane::SetCodeBackColor(const QColor& color)
{
    QUARRY_PROC("ucDetailPane.CodeBackColor");
    m_ucCode->SetBackColor(color);
    // Kept for an example page made later.
    m_codeBackColor = color;
    if (m_ucExample)
        m_ucExample->SetBackColor(color);
}

void ucDetailPane::CodeSelectAll()
{
    QUARRY_PROC("ucDetailPane.CodeSelectAll");
    // The pending text goes in first, so the selection covers the text now on show.
    PushPending(PageCode);
    m_ucCode->SelectAll();
}

void ucDetailPane::NoteSelectAll()
{
    QUARRY_PROC("ucDetailPane.NoteSelectAll");
    PushPending(PageNotes);
    CtlNotes()->SelectAll();
}

void ucDetailPane::ExampleSelectAll()
{
    QUARRY_PROC("ucDetailPane.ExampleSelectAll");
    PushPending(PageExample);
    CtlExample()->SelectAll();
}

void ucDetailPane::Clear()
{
    QUARRY_PROC("ucDetailPane.Clear");
    // The rich code text is dropped, and SetCode marks the code assigned, so an earlier item's
    // code cannot come back when the tab is next chosen.
    m_strCodeRTF.clear();
    SetCode(QString());
    m_strExampleRtf.clear();
    SetExample(QString());
    SetNotes(QString());
    // Pushed at once: a notes box already made is emptied, and a missing one is only marked
    // assigned.
    PushPending(PageNotes);
    m_strKey.clear();
    // Marked assigned so the details page does not look up an empty key later.
    m_fKeyAssigned = true;
    m_facts = Facts();
    // Without facts, a details page made later is left as made.
    m_fFactsGiven = false;
    if (m_ucDetails)
        m_ucDetails->Clear();
    m_strTitle.clear();
}
