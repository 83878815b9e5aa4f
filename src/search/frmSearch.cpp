/*
 * Builds and runs the search dialog and keeps its choices between uses. The constructor creates
 * the widgets, sets their texts, then fills the category, user-name and history lists and restores
 * the stored ticks. That order lets stored indexes and names find their entries. While the dialog
 * is open, printable keys typed in the search box complete from the query history. Query saves the
 * settings, refuses blank text, records the text in the history and accepts; the caller then reads
 * the choices through the getters. The history is written once, in Form_Unload, which the
 * destructor runs unless it has already run.
 */
#include "search/frmSearch.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "app/ui/CFormPos.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "search/CSearchRun.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicSearch = 235;

// Writes a tick as "1" or "0", the form that RestoreFlag reads back with toInt.
QString Flag(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// A stored tick is outside input: anything but a number leaves the default.
void RestoreFlag(const CFormPos& pos, const QString& name, QCheckBox* box, bool defaultValue)
{
    // A stored "1" ticks the box and "0" clears it; any other number, such as "7", also ticks it.
    // An empty or non-numeric value, such as "yes", fails toInt and leaves defaultValue.
    bool ok = false;
    const int value = pos.GetAdditionalInfo(name).toInt(&ok);
    box->setChecked(ok ? value != 0 : defaultValue);
}

void SelectText(QComboBox* box, const QString& text)
{
    // MatchFixedString compares without regard to case, so a stored "ann" selects "Ann". When
    // nothing matches, including an empty stored value, the box keeps its current entry.
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The system's short date with the full year: the pickers show what people read, the query gets M/d/yyyy.
QString PickerFormat()
{
    // For example, "M/d/yy" becomes "M/d/yyyy" and "dd.MM.yy" becomes "dd.MM.yyyy". A format that
    // already has "yyyy" is left as it is, so it is never widened to eight y's.
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}
} // namespace

// provider may be null. The loaders below check for that and then leave the category list with
// only "<All>" and the user-name lists empty.
frmSearch::frmSearch(CDataProvider* provider, QWidget* parent) : QDialog(parent), m_provider(provider)
{
    QUARRY_PROC("frmSearch.Form_Initialize");
    setObjectName(QStringLiteral("frmSearch"));
    // The order matters. LoadResources sets text on the widgets that BuildControls creates, and
    // Form_Load restores choices into lists that it fills itself first.
    BuildControls();
    LoadResources();
    Form_Load();
}

frmSearch::~frmSearch()
{
    // m_unloaded is set by Form_Unload, so the history is saved at most once, even if unloading
    // already ran before destruction.
    if (!m_unloaded)
        CErrHandler::Guarded([this]() { Form_Unload(); });
}

QDateEdit* frmSearch::MakeDatePicker()
{
    auto* picker = new QDateEdit(this);
    picker->setCalendarPopup(true);
    // Every picker gets the same display format; only the query strings built from their dates use
    // M/d/yyyy.
    picker->setDisplayFormat(PickerFormat());
    return picker;
}

void frmSearch::BuildControls()
{
    QUARRY_PROC("frmSearch.BuildControls");
    cboQuery = new QComboBox(this);
    cboQuery->setObjectName(QStringLiteral("cboQuery"));
    cboQuery->setEditable(true);
    // NoInsert keeps typed text out of the list. New entries arrive only through cmdQuery_Click,
    // which rebuilds the list from m_history.
    cboQuery->setInsertPolicy(QComboBox::NoInsert);
    // Completion comes from the history, as typed (cboQuery_KeyPress), not from the box's own completer.
    cboQuery->setCompleter(nullptr);
    // The filter sits on the combo's line edit because keystrokes and focus go to the edit, not to
    // the combo box itself.
    cboQuery->lineEdit()->installEventFilter(this);
    cboQuery->setMinimumWidth(360);
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));

    fraSearchOptions = new QGroupBox(this);
    chkCode = new QCheckBox(fraSearchOptions);
    chkDescription = new QCheckBox(fraSearchOptions);
    chkExample = new QCheckBox(fraSearchOptions);
    chkNotes = new QCheckBox(fraSearchOptions);
    chkWholeWords = new QCheckBox(fraSearchOptions);
    auto* lblAdditional = new QLabel(fraSearchOptions);
    lblAdditional->setObjectName(QStringLiteral("lblAdditional"));
    auto* options = new QGridLayout(fraSearchOptions);
    options->addWidget(lblAdditional, 0, 0, 1, 2);
    options->addWidget(chkCode, 1, 0);
    options->addWidget(chkDescription, 1, 1);
    options->addWidget(chkExample, 2, 0);
    options->addWidget(chkNotes, 2, 1);
    options->addWidget(chkWholeWords, 3, 0, 1, 2);

    fraAdvanced = new QGroupBox(this);
    fraAdvanced->setObjectName(QStringLiteral("fraAdvanced"));
    chkCreatedBy = new QCheckBox(fraAdvanced);
    cboCreatedBy = new QComboBox(fraAdvanced);
    chkModifiedBy = new QCheckBox(fraAdvanced);
    cboModifiedBy = new QComboBox(fraAdvanced);
    chkCreateDate = new QCheckBox(fraAdvanced);
    // The pickers are created with the dialog as parent. Adding them to the layout on fraAdvanced
    // below reparents them into the frame, so disabling the frame reaches them.
    dtpCreatedStart = MakeDatePicker();
    dtpCreatedEnd = MakeDatePicker();
    chkModifyDate = new QCheckBox(fraAdvanced);
    dtpModifiedStart = MakeDatePicker();
    dtpModifiedEnd = MakeDatePicker();
    auto* advanced = new QGridLayout(fraAdvanced);
    advanced->addWidget(chkCreatedBy, 0, 0);
    advanced->addWidget(cboCreatedBy, 0, 1, 1, 3);
    advanced->addWidget(chkModifiedBy, 1, 0);
    advanced->addWidget(cboModifiedBy, 1, 1, 1, 3);
    advanced->addWidget(chkCreateDate, 2, 0);
    advanced->addWidget(dtpCreatedStart, 2, 1);
    advanced->addWidget(chkModifyDate, 3, 0);
    advanced->addWidget(dtpModifiedStart, 3, 1);
    // The two "and" labels go in column 2, between the start and end pickers of rows 2 and 3. They
    // share the object name lblAnd, so LoadResources gives both the same text.
    for (int row : {2, 3}) {
        auto* lblAnd = new QLabel(fraAdvanced);
        lblAnd->setObjectName(QStringLiteral("lblAnd"));
        lblAnd->setAlignment(Qt::AlignCenter);
        m_labels << lblAnd;
        advanced->addWidget(lblAnd, row, 2);
    }
    advanced->addWidget(dtpCreatedEnd, 2, 3);
    advanced->addWidget(dtpModifiedEnd, 3, 3);
    // Columns 1 and 3 hold the user boxes and the pickers, so they take the spare width while the
    // check boxes and the "and" column stay narrow.
    advanced->setColumnStretch(1, 1);
    advanced->setColumnStretch(3, 1);

    cmdQuery = new QPushButton(this);
    cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    cmdQuery->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto* lblWordsToFind = new QLabel(this);
    lblWordsToFind->setObjectName(QStringLiteral("lblWordsToFind"));
    lblWordsToFind->setBuddy(cboQuery);
    auto* lblCategoryToSearch = new QLabel(this);
    lblCategoryToSearch->setObjectName(QStringLiteral("lblCategoryToSearch"));
    lblCategoryToSearch->setBuddy(cboCategory);
    // m_labels lets LoadResources reach labels that have no member pointer; it tells them apart
    // only by object name.
    m_labels << lblWordsToFind << lblCategoryToSearch << lblAdditional;

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdQuery);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    auto* fields = new QVBoxLayout;
    fields->addWidget(lblWordsToFind);
    fields->addWidget(cboQuery);
    fields->addWidget(lblCategoryToSearch);
    fields->addWidget(cboCategory);
    fields->addWidget(fraSearchOptions);
    fields->addWidget(fraAdvanced);
    auto* layout = new QHBoxLayout(this);
    // Stretch 1 gives the fields column all spare width; the button column keeps its natural
    // width.
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    connect(cmdQuery, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdQuery_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdCancel_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdHelp_Click(); }); });
}

void frmSearch::LoadResources()
{
    QUARRY_PROC("frmSearch.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmSearch());
    // Any label whose name is not one of the three checked here takes the "and" text; that covers
    // both lblAnd labels.
    for (QLabel* label : std::as_const(m_labels)) {
        const QString name = label->objectName();
        if (name == QLatin1String("lblWordsToFind"))
            label->setText(res.lblWordsToFind());
        else if (name == QLatin1String("lblCategoryToSearch"))
            label->setText(res.lblCategoryToSearch());
        else if (name == QLatin1String("lblAdditional"))
            label->setText(res.lblAdditional());
        else
            label->setText(res.lblAnd());
    }
    fraSearchOptions->setTitle(res.fraSearchOptions());
    chkCode->setText(res.chkCode());
    chkDescription->setText(res.chkDescription());
    chkExample->setText(res.chkExample());
    chkNotes->setText(res.chkUserNotes());
    chkWholeWords->setText(res.chkWholeWords());
    fraAdvanced->setTitle(res.lblAdvanced());
    chkCreatedBy->setText(res.chkCreatedBy());
    chkModifiedBy->setText(res.chkModifiedBy());
    chkCreateDate->setText(res.chkCreateDate());
    chkModifyDate->setText(res.chkModifyDate());
    cmdQuery->setText(res.cmdQuery());
    cmdCancel->setText(res.cmdCancel());
    cmdHelp->setText(res.cmdHelp());
}

void frmSearch::Form_Load()
{
    QUARRY_PROC("frmSearch.Form_Load");
    // Categories and user names must be loaded before RestoreSettings. The stored category index
    // is checked against the list's count, and stored names are looked up among the loaded ones.
    LoadCategories();
    LoadUserNames();
    LoadHistory();
    RestoreSettings();
    // The size is settled before centering, so CFormPos centers the form at its final size.
    adjustSize();
    CFormPos(this).CenterForm();
}

void frmSearch::Form_Unload()
{
    QUARRY_PROC("frmSearch.Form_Unload");
    m_unloaded = true;
    m_history.Save();
}

void frmSearch::LoadCategories()
{
    QUARRY_PROC("frmSearch.LoadCategories");
    cboCategory->clear();
    m_categoryKeys.clear();
    // "<All>" always sits at index 0 with key MakeKey(-1, true). Each addItem below is paired with
    // one key, so index i in cboCategory is index i in m_categoryKeys.
    cboCategory->addItem(QStringLiteral("<All>"));
    m_categoryKeys << MakeKey(-1, true);
    if (!m_provider)
        return;
    auto add = [this](Recordset& rs, bool internal) {
        // Eof and Bof both true means an empty recordset, so MoveFirst is never called on one.
        if (rs.Eof() && rs.Bof())
            return;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            cboCategory->addItem(ZLSIfNull(rs.Field(QStringLiteral("Title"))));
            m_categoryKeys << MakeKey(rs.Field(QStringLiteral("ItemID")).toInt(), internal);
        }
    };
    // Built-in categories come first and are keyed as internal. User categories follow only when a
    // user database exists, and are keyed as not internal.
    if (Recordset* builtIn = m_provider->Categories())
        add(*builtIn, true);
    if (m_provider->UserDatabase())
        add(*m_provider->UserCategories(), false);
    cboCategory->setCurrentIndex(0);
}

void frmSearch::LoadUserNames()
{
    QUARRY_PROC("frmSearch.LoadUserNames");
    cboCreatedBy->clear();
    cboModifiedBy->clear();
    // Without a user database both name lists stay empty. SelectText then finds nothing, and
    // CreatedBy and ModifiedBy return empty text.
    if (!m_provider || !m_provider->UserDatabase())
        return;
    const QStringList names = CSearchRun::UserNames(*m_provider->UserDatabase());
    cboCreatedBy->addItems(names);
    cboModifiedBy->addItems(names);
}

void frmSearch::LoadHistory()
{
    QUARRY_PROC("frmSearch.LoadHistory");
    m_history.Load();
    cboQuery->clear();
    cboQuery->addItems(m_history.Entries());
    // The first history entry is shown in the box when there is any history; with none, the box
    // starts empty.
    if (cboQuery->count() > 0)
        cboQuery->setCurrentIndex(0);
}

void frmSearch::RestoreSettings()
{
    QUARRY_PROC("frmSearch.RestoreSettings");
    const CFormPos pos(this);
    bool ok = false;
    const int category = pos.GetAdditionalInfo(QStringLiteral("Category")).toInt(&ok);
    // For example, a stored "3" with five categories loaded selects index 3. A stored "9", "-1" or
    // empty value falls back to 0, "<All>". The count is that of the categories loaded now, not
    // when the index was saved.
    cboCategory->setCurrentIndex(ok && category >= 0 && category < cboCategory->count() ? category : 0);
    RestoreFlag(pos, QStringLiteral("WholeWords"), chkWholeWords, false);
    RestoreFlag(pos, QStringLiteral("Code"), chkCode, true);
    RestoreFlag(pos, QStringLiteral("Description"), chkDescription, true);
    RestoreFlag(pos, QStringLiteral("Example"), chkExample, false);
    RestoreFlag(pos, QStringLiteral("UserNotes"), chkNotes, false);
    // These stored names must match SaveSettings character for character, including the lower-case
    // b in "chkCreatedby".
    RestoreFlag(pos, QStringLiteral("chkCreatedby"), chkCreatedBy, false);
    SelectText(cboCreatedBy, pos.GetAdditionalInfo(QStringLiteral("cboCreatedBy")));
    RestoreFlag(pos, QStringLiteral("chkModifiedBy"), chkModifiedBy, false);
    SelectText(cboModifiedBy, pos.GetAdditionalInfo(QStringLiteral("cboModifiedBy")));
    RestoreFlag(pos, QStringLiteral("chkCreateDate"), chkCreateDate, false);
    RestoreFlag(pos, QStringLiteral("chkModifyDate"), chkModifyDate, false);
    // The ranges always start as the last four months.
    const QDate today = QDate::currentDate();
    // addMonths moves to the last day of the target month when the same day does not exist there.
    // Stored CreatedStart and similar values are not read here.
    dtpCreatedStart->setDate(today.addMonths(-4));
    dtpModifiedStart->setDate(today.addMonths(-4));
    dtpCreatedEnd->setDate(today);
    dtpModifiedEnd->setDate(today);
}

void frmSearch::SaveSettings()
{
    QUARRY_PROC("frmSearch.SaveSettings");
    const CFormPos pos(this);
    const CRegistry::BatchScope batch;
    // The category is stored as its position in the list, not its key, so it restores to whatever
    // entry holds that position when the lists are next loaded.
    pos.SaveAdditionalInfo(QStringLiteral("Category"), QString::number(cboCategory->currentIndex()));
    pos.SaveAdditionalInfo(QStringLiteral("WholeWords"), Flag(chkWholeWords));
    pos.SaveAdditionalInfo(QStringLiteral("Code"), Flag(chkCode));
    pos.SaveAdditionalInfo(QStringLiteral("Description"), Flag(chkDescription));
    pos.SaveAdditionalInfo(QStringLiteral("Example"), Flag(chkExample));
    pos.SaveAdditionalInfo(QStringLiteral("UserNotes"), Flag(chkNotes));
    pos.SaveAdditionalInfo(QStringLiteral("chkCreatedby"), Flag(chkCreatedBy));
    // User names are stored as their text and restored with SelectText, so they survive a change
    // in the list's order.
    pos.SaveAdditionalInfo(QStringLiteral("cboCreatedBy"), cboCreatedBy->currentText());
    pos.SaveAdditionalInfo(QStringLiteral("chkModifiedBy"), Flag(chkModifiedBy));
    pos.SaveAdditionalInfo(QStringLiteral("cboModifiedBy"), cboModifiedBy->currentText());
    pos.SaveAdditionalInfo(QStringLiteral("chkCreateDate"), Flag(chkCreateDate));
    pos.SaveAdditionalInfo(QStringLiteral("chkModifyDate"), Flag(chkModifyDate));
    pos.SaveAdditionalInfo(QStringLiteral("CreatedStart"), QueryDate(dtpCreatedStart->date()));
    pos.SaveAdditionalInfo(QStringLiteral("CreatedEnd"), QueryDate(dtpCreatedEnd->date()));
    pos.SaveAdditionalInfo(QStringLiteral("ModifiedStart"), QueryDate(dtpModifiedStart->date()));
    pos.SaveAdditionalInfo(QStringLiteral("ModifiedEnd"), QueryDate(dtpModifiedEnd->date()));
}

void frmSearch::SetCodeBase(int codeBase)
{
    QUARRY_PROC("frmSearch.SetCodeBase");
    m_codeBase = codeBase;
    // 0 turns the user-library controls off, and 1 or 2 turns them on. The getters still report
    // these controls' state while they are off, so callers decide by CodeBase().
    const bool user = codeBase != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{fraAdvanced, chkCreatedBy, cboCreatedBy, chkModifiedBy,
                                                      cboModifiedBy, chkCreateDate, dtpCreatedStart, dtpCreatedEnd,
                                                      chkModifyDate, dtpModifiedStart, dtpModifiedEnd, chkNotes})
        w->setEnabled(user);
}

QString frmSearch::QueryDate(const QDate& date)
{
    return CSearchRun::QueryDate(date);
}

QString frmSearch::SearchText() const
{
    return cboQuery->currentText();
}

qint32 frmSearch::CategoryID() const
{
    // value() with a default covers index -1, which occurs when the box has no current entry. That
    // case then reads as "<All>".
    return GetIndex(m_categoryKeys.value(cboCategory->currentIndex(), MakeKey(-1, true)));
}

bool frmSearch::InternalCategory() const
{
    return IsInternal(m_categoryKeys.value(cboCategory->currentIndex(), MakeKey(-1, true)));
}

bool frmSearch::WholeWords() const
{
    return chkWholeWords->isChecked();
}

bool frmSearch::fCreateBy() const
{
    return chkCreatedBy->isChecked();
}

QString frmSearch::CreatedBy() const
{
    return cboCreatedBy->currentText();
}

bool frmSearch::fModifyBy() const
{
    return chkModifiedBy->isChecked();
}

QString frmSearch::ModifiedBy() const
{
    return cboModifiedBy->currentText();
}

bool frmSearch::CreateDate() const
{
    return chkCreateDate->isChecked();
}

bool frmSearch::ModifyDate() const
{
    return chkModifyDate->isChecked();
}

QString frmSearch::CreatedStart() const
{
    return QueryDate(dtpCreatedStart->date());
}

QString frmSearch::CreatedEnd() const
{
    // Start bounds use QueryDate, but end bounds use QueryEndDate, which per the header gives the
    // day after the chosen end day.
    return CSearchRun::QueryEndDate(dtpCreatedEnd->date());
}

QString frmSearch::ModifiedStart() const
{
    return QueryDate(dtpModifiedStart->date());
}

QString frmSearch::ModifiedEnd() const
{
    return CSearchRun::QueryEndDate(dtpModifiedEnd->date());
}

QStringList frmSearch::GetFields() const
{
    // The ticks are passed in the order code, example, notes, description, not in the order the
    // boxes appear in the frame.
    return CSearchRun::Fields(chkCode->isChecked(), chkExample->isChecked(), chkNotes->isChecked(),
                              chkDescription->isChecked());
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboQuery->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            // Only KeyPress events reach this cast, and those are QKeyEvents.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            // Only unmodified printable ASCII, codes 32 to 126, is completed; Shift is allowed.
            // Backspace, Delete, arrows, Ctrl or Alt shortcuts and non-ASCII letters go to the
            // edit unchanged.
            if (plain && typed.size() == 1 && typed.at(0).unicode() >= 32 && typed.at(0).unicode() < 127) {
                bool consumed = false;
                // consumed is captured by reference and starts false. If the handler does not
                // finish, the key falls through to the edit as normal typing.
                CErrHandler::Guarded([this, &typed, &consumed]() { consumed = cboQuery_KeyPress(typed); });
                if (consumed)
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Entering the search box selects its text, so the first key typed replaces the
            // previous query.
            cboQuery->lineEdit()->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmSearch::cboQuery_KeyPress(const QString& typed)
{
    QUARRY_PROC("frmSearch.cboQuery_KeyPress");
    QLineEdit* edit = cboQuery->lineEdit();
    // The typed character lands where a selection starts, or at the cursor when there is none.
    // Text after that point is left out of the prefix.
    const int before = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString prefix = edit->text().left(before) + typed;
    // For example: "fo" typed with "format" in the history shows "format" with "rmat" selected.
    // Typing "r" then gives before 2 and prefix "for"; "format" is found and "mat" is selected.
    const int found = m_history.FindPrefix(prefix);
    // With no history match the key is not consumed, so the edit inserts it in the usual way.
    if (found < 0)
        return false;
    const QString entry = m_history.Entries().at(found);
    edit->setText(entry);
    // The completed tail is left selected, so the next typed key replaces it. Returning true stops
    // the edit from inserting the key a second time.
    edit->setSelection(int(prefix.size()), int(entry.size() - prefix.size()));
    return true;
}

void frmSearch::cmdQuery_Click()
{
    QUARRY_PROC("frmSearch.cmdQuery_Click");
    // Settings are saved before the blank-text check, so the ticks and choices are stored even
    // when the query is refused.
    SaveSettings();
    const QString text = cboQuery->currentText();
    if (text.trimmed().isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgEnterCriteria(), Msg::OKOnly | Msg::Exclamation,
                                   CResourceFile::Instance().strLongAppName());
        cboQuery->setFocus();
        return;
    }
    m_history.Add(text);
    cboQuery->clear();
    cboQuery->addItems(m_history.Entries());
    // The list is rebuilt from the history, and SearchText after closing reads entry 0 of that
    // rebuilt list.
    cboQuery->setCurrentIndex(0);
    // m_ok is set before accept() so the caller finds OK() true once the dialog closes.
    m_ok = true;
    accept();
}

void frmSearch::cmdCancel_Click()
{
    QUARRY_PROC("frmSearch.cmdCancel_Click");
    m_ok = false;
    reject();
}

void frmSearch::cmdHelp_Click()
{
    QUARRY_PROC("frmSearch.cmdHelp_Click");
    ShowHelp(HelpTopicSearch);
}
