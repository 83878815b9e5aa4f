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
    m_ucNotes = new ucDetailInformation(m_tabView);
    m_ucNotes->setObjectName(QStringLiteral("ucNotes"));
    m_ucExample = new ucDetailInformation(m_tabView);
    m_ucExample->setObjectName(QStringLiteral("ucExample"));
    m_ucDetails = new ucDetails(m_tabView);
    m_ucDetails->setObjectName(QStringLiteral("ucDetails"));
    m_tabView->addTab(m_ucCode, QString());
    m_tabView->addTab(m_ucNotes, QString());
    m_tabView->addTab(m_ucExample, QString());
    m_tabView->addTab(m_ucDetails, QString());
    layout->addWidget(m_tabView);

    // Code keeps its lines as written; notes are prose and wrap.
    m_ucCode->SetRightMargin(ucDetailInformation::NoWrap);
    m_ucExample->SetRightMargin(ucDetailInformation::NoWrap);
    m_ucNotes->SetRightMargin(0);

    connect(m_tabView, &QTabWidget::currentChanged, this, &ucDetailPane::tabView_Click);
    connect(m_ucCode, &ucDetailInformation::Change, this, [this] { Q_EMIT CodeChange(); });
    connect(m_ucExample, &ucDetailInformation::Change, this, [this] { Q_EMIT ExampleChange(); });
    connect(m_ucNotes, &ucDetailInformation::Change, this, [this] { Q_EMIT NotesChange(); });
    connect(m_ucCode, &ucDetailInformation::DblClick, this, [this] { Q_EMIT EditCode(); });
    connect(m_ucNotes, &ucDetailInformation::DblClick, this, [this] { Q_EMIT EditNotes(); });
    connect(m_ucExample, &ucDetailInformation::DblClick, this, [this] { Q_EMIT EditExample(); });

    LoadResources();
}

ucDetailPane::~ucDetailPane() = default;

void ucDetailPane::LoadResources()
{
    QUARRY_PROC("ucDetailPane.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    m_tabView->setTabText(PageCode - 1, res.strCode());
    m_tabView->setTabText(PageNotes - 1, res.strNotes());
    m_tabView->setTabText(PageExample - 1, res.strExample());
    m_tabView->setTabText(PageDetails - 1, res.strDetails());
}

void ucDetailPane::SetDataProvider(CDataProvider* provider)
{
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
        if (!m_fNotesAssigned) {
            m_ucNotes->SetEcho(false);
            m_ucNotes->SetText(m_strNotes);
            m_ucNotes->SetFont(COptions::Instance().FontUserNotes().ToQFont());
            m_ucNotes->SetEcho(true);
            m_fNotesAssigned = true;
        }
        break;
    case PageExample:
        if (!m_fExampleAssigned) {
            m_ucExample->SetTextRTF(m_strExampleRtf);
            m_fExampleAssigned = true;
        }
        break;
    case PageDetails:
        if (!m_fKeyAssigned) {
            // Marked first: a key whose dependencies cannot be read is not read again on every page change.
            m_fKeyAssigned = true;
            m_ucDetails->SetKey(m_strKey);
        }
        break;
    default:
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("ucDetailPane.PushPending"),
                           QStringLiteral("There is no page %1.").arg(page));
    }
}

void ucDetailPane::SetCodeRTF(const QString& rtf)
{
    QUARRY_PROC("ucDetailPane.CodeRTF");
    m_strCodeRTF = rtf;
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
    return m_ucExample->Text();
}

void ucDetailPane::SetExample(const QString& example)
{
    QUARRY_PROC("ucDetailPane.Example");
    m_ucExample->SetText(example);
    // A rich example still waiting must not overwrite this one later.
    m_fExampleAssigned = true;
}

QString ucDetailPane::Notes()
{
    QUARRY_PROC("ucDetailPane.Notes");
    PushPending(PageNotes);
    return m_ucNotes->Text();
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
    m_tabView->setCurrentIndex(page - 1);
}

void ucDetailPane::tabView_Click(int index)
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetailPane.tabView_Click");
        if (index < 0)
            return;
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
    return m_ucExample->Locked();
}

void ucDetailPane::SetExampleLocked(bool locked)
{
    m_ucExample->SetLocked(locked);
}

bool ucDetailPane::NotesLocked() const
{
    return m_ucNotes->Locked();
}

void ucDetailPane::SetNotesLocked(bool locked)
{
    m_ucNotes->SetLocked(locked);
}

QFont ucDetailPane::NoteFont() const
{
    return m_ucNotes->Font();
}

void ucDetailPane::SetNoteFont(const QFont& font)
{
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
    m_ucExample->SetBackColor(color);
}

void ucDetailPane::CodeSelectAll()
{
    QUARRY_PROC("ucDetailPane.CodeSelectAll");
    PushPending(PageCode);
    m_ucCode->SelectAll();
}

void ucDetailPane::NoteSelectAll()
{
    QUARRY_PROC("ucDetailPane.NoteSelectAll");
    PushPending(PageNotes);
    m_ucNotes->SelectAll();
}

void ucDetailPane::ExampleSelectAll()
{
    QUARRY_PROC("ucDetailPane.ExampleSelectAll");
    PushPending(PageExample);
    m_ucExample->SelectAll();
}

void ucDetailPane::Clear()
{
    QUARRY_PROC("ucDetailPane.Clear");
    m_strCodeRTF.clear();
    SetCode(QString());
    m_strExampleRtf.clear();
    SetExample(QString());
    SetNotes(QString());
    PushPending(PageNotes);
    m_strKey.clear();
    m_fKeyAssigned = true;
    m_ucDetails->Clear();
    m_strTitle.clear();
}
