/*
 * Joins the browser tree, the detail pane and the operations pane (search results and bookmarks)
 * in two splitters, and keeps what the pane shows in step with the node the tree selects. Loading
 * runs LoadQuarry, then ApplyOptions, then InitializeQuarry, which fills the tree from the
 * built-in library, the user library or both, by code base. Tree clicks, search hits and
 * remembered keys all reach ShowItem through SyncToCategoryKey, and m_keyOnShow stops the same key
 * from being drawn twice. Commands from the tree and the operations pane arrive as signals and run
 * under CErrHandler::Guarded. m_loading, set through LoadingMark, holds back the refresh question
 * and the view switch while a load runs.
 */
#include "browse/ucQuarry.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "browse/CClassView.h"
#include "browse/frmPrint.h"
#include "browse/ucDetailPane.h"
#include "browse/ucDetails.h"
#include "browse/ucItems.h"
#include "platform/Prompter.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CWaitCursor.h"
#include "search/CSearchRun.h"
#include "search/frmBookMark.h"
#include "search/frmSearch.h"
#include "search/ucBookMark.h"
#include "search/ucOperations.h"
#include "search/ucQueryResults.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "store/modUserLibraryText.h"
#include "syntax/CRTFSyntax.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Breaks lines in the text of message boxes.
const QString CRLF = QStringLiteral("\r\n");

// The text shown while the user library loads, both when it is loaded alone and when it is
// appended after the built-in one.
QString LoadingUserMessage()
{
    return QStringLiteral("Loading User Database");
}

// Marks the control as loading for the length of a scope, however the scope is left.
struct LoadingMark
{
    // Keeps the earlier value rather than restoring false, so a mark made inside another leaves
    // the flag set until the outer scope ends as well.
    explicit LoadingMark(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~LoadingMark() { m_flag = m_old; }
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;
    bool& m_flag;
    bool m_old;
};

// Turns a yes/no field into "True" or "False" text for the item's facts.
QString YesNoText(const QVariant& value)
{
    return YesNo(value) ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// The tree and the pane are made first and CreateOperations next, because spltMain adds
// ucOperations and LoadResources writes into lvSearchResults; both must exist by then.
ucQuarry::ucQuarry(CDataProvider* provider, QWidget* parent) : QWidget(parent), m_provider(provider)
{
    QUARRY_PROC("ucQuarry.UserControl_Initialize");
    ucTree = new ucItems(provider, this);
    ucTree->setObjectName(QStringLiteral("ucItems"));
    m_detailPane = new ucDetailPane(this);
    m_detailPane->setObjectName(QStringLiteral("DetailPane"));
    m_detailPane->SetDataProvider(provider);

    CreateOperations();

    spltTop = new QSplitter(Qt::Horizontal);
    spltTop->setObjectName(QStringLiteral("spltTop"));
    spltTop->addWidget(ucTree);
    spltTop->addWidget(m_detailPane);
    // Extra width goes to the detail pane, and the tree keeps its own width when the control
    // grows.
    spltTop->setStretchFactor(1, 1);
    spltTop->setChildrenCollapsible(false);
    spltMain = new QSplitter(Qt::Vertical);
    spltMain->setObjectName(QStringLiteral("spltMain"));
    spltMain->addWidget(spltTop);
    spltMain->addWidget(ucOperations);
    spltMain->setStretchFactor(0, 1);
    spltMain->setChildrenCollapsible(false);
    // Starting sizes only; SetSplitterPositions can replace them once the control is visible.
    spltTop->setSizes({300, 700});
    spltMain->setSizes({520, 160});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spltMain);

    // Each handler runs through CErrHandler::Guarded, so a failure inside it goes to the error
    // handler. The item ID text the tree sends with its commands is dropped here; the handlers
    // work from the control's own state instead.
    connect(ucTree, &ucItems::NodeClick, this,
            [this](const QString& key) { CErrHandler::Guarded([this, &key]() { ucItems_NodeClick(key); }); });
    connect(ucTree, &ucItems::PrintItem, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { PrintItem(); }); });
    // The tree's commands that would write into the user library.
    connect(ucTree, &ucItems::SaveAsItem, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { SaveAs(); }); });
    connect(ucTree, &ucItems::DeleteItem, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { DeleteItem(); }); });
    connect(ucTree, &ucItems::AddClassModule, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { AddClassModule(); }); });
    connect(ucTree, &ucItems::AddProcedureMember, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { AddProcedureMember(); }); });
    connect(ucTree, &ucItems::EditItem, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { EditItem(); }); });
    connect(ucTree, &ucItems::AddBookMark, this,
            [this](const QString&) { CErrHandler::Guarded([this]() { AddBookMark(); }); });
    // Passes a click in the detail pane on to the owner as DetailClick.
    connect(m_detailPane, &ucDetailPane::Click, this, [this]() { Q_EMIT DetailClick(); });
    // Once the user drags a splitter, a position still waiting to be put back is out of date.
    connect(spltMain, &QSplitter::splitterMoved, this, [this]() { m_pendingMain = -1; });
    connect(spltTop, &QSplitter::splitterMoved, this, [this]() { m_pendingTop = -1; });
    // The owner learns which tab is now on top: 0 for search results, 1 for bookmarks.
    connect(ucOperations, &QTabWidget::currentChanged, this, [this](int index) { Q_EMIT OperationClick(index); });
    // Runs last, because it writes tab captions and list headers into the operations pane.
    LoadResources();
}

ucQuarry::~ucQuarry() = default;

// True when the user library can be written. Otherwise the user is told why and false is returned.
// The bookmarks page also uses this as its write check.
bool ucQuarry::VerifyUserWritable()
{
    QUARRY_PROC("ucQuarry.VerifyUserWritable");
    if (!m_provider->UserReadOnly())
        return true;
    Prompter::Current().MsgBox(UserLibraryReadOnlyMessage(*m_provider), Msg::OKOnly | Msg::Exclamation,
                               CResourceFile::Instance().strLongAppName());
    return false;
}

// False when the store has no current item. Otherwise the store decides from the item's ID, its
// library and the user name held in the options.
bool ucQuarry::VerifyAddEditPermission()
{
    QUARRY_PROC("ucQuarry.VerifyAddEditPermission");
    if (!m_provider->CurrentItemDetails())
        return false;
    return m_provider->VerifyAddEditPermission(m_provider->CurrentItemID(), m_provider->CurrentItemInternal(),
                                               COptions::Instance().UserName());
}

bool ucQuarry::VerifyDeletePermission()
{
    QUARRY_PROC("ucQuarry.VerifyDeletePermission");
    if (!m_provider->CurrentItemDetails())
        return false;
    return m_provider->VerifyDeletePermission(m_provider->CurrentItemID(), m_provider->CurrentItemInternal(),
                                              COptions::Instance().UserName());
}

// Tells the user they lack permission; the message box has a help button that leads to the
// permission topic.
void ucQuarry::ShowNoPermission()
{
    QUARRY_PROC("ucQuarry.ShowNoPermission");
    constexpr int HelpTopicPermission = 267;
    const CResourceFile& res = CResourceFile::Instance();
    Prompter::Current().MsgBox(res.strNoPermission(), Msg::OKOnly | Msg::Exclamation | Msg::HelpButton,
                               res.strLongAppName(), HelpTopicPermission);
}

// Offers a full reload. On yes, the whole tree is rebuilt. On no, only the vanished item's node
// and its subtree are removed, and the keys on show are cleared so the next selection is drawn in
// full. The ID and library are read before the prompt.
void ucQuarry::ItemVanished()
{
    QUARRY_PROC("ucQuarry.ItemVanished");
    const qint32 id = m_provider->CurrentItemID();
    const bool internal = m_provider->CurrentItemInternal();
    const QString question = QStringLiteral("The item cannot be found.") + CRLF + CRLF +
                             QStringLiteral("It may have been added or deleted after you started this program.") +
                             CRLF + QStringLiteral("Would you like to refresh Quarry?");
    if (Prompter::Current().MsgBox(question, Msg::YesNo | Msg::Question, CResourceFile::Instance().strLongAppName()) ==
        Msg::Yes) {
        RefreshDatabase();
        return;
    }
    ucTree->RemoveItem(id, internal);
    ClearKeysOnShow();
}

// Tab 0 is search results and tab 1 is bookmarks, the same order ShowOperationsPage uses. The
// bookmarks list gets its headers only if its page has already been made.
void ucQuarry::LoadResources()
{
    QUARRY_PROC("ucQuarry.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    ucOperations->setTabText(0, res.strSearchResults());
    ucOperations->setTabText(1, res.strBookMarks());
    lvSearchResults->setHeaderLabels({res.strCategory(), res.strItem(), res.strDescription()});
    if (ucBookMark* marks = m_operations->MadeBookMarks())
        marks->List()->setHeaderLabels({res.strTitle(), res.strNote()});
}

// m_loading stays set for the whole load, so that SyncToCategoryKey neither asks about a missing
// item nor switches the view while the tree is being filled.
void ucQuarry::LoadQuarry(int codeBase)
{
    QUARRY_PROC("ucQuarry.LoadQuarry");
    const LoadingMark loading(m_loading);
    // 0 loads the built-in library, 1 the user library, and any other value both (see
    // InitializeQuarry).
    m_codeBase = codeBase;
    // Only the header of the coloured code is made here (the bodies come coloured from the libraries), and it needs
    // no reserved words.
    if (!m_syntax)
        m_syntax = std::make_unique<CRTFSyntax>();
    // Colours, fonts and the tree style are in place before the first item is drawn.
    ApplyOptions();
    // The tree is replaced, so the keys on show are cleared next; otherwise SyncToCategoryKey
    // would treat the remembered key as already shown.
    InitializeQuarry(codeBase);
    ClearKeysOnShow();
    // What the pane held belongs to the tree that is gone.
    m_detailPane->Clear();
    COptions& options = COptions::Instance();
    // With no keyed node, the "None" root (ItemID -1) is added with the no-user-code text,
    // selected, and the pane left empty.
    if (ucTree->NodeCount() > 0) {
        // A remembered item that is gone, or not in this view, is not shown, and no node is selected for it.
        if (options.SaveCurrentKey())
            SyncToCategoryKey(options.CurrentKey(), false);
    } else {
        ucTree->AddItem(-1, false, 0, CResourceFile::Instance().strNoUserCode(), 0, false, false);
        ShowNothing(QStringLiteral("None"));
    }
}

void ucQuarry::InitializeQuarry(int codeBase)
{
    QUARRY_PROC("ucQuarry.InitializeQuarry");
    // Only RefreshDatabase sets a placeholder key; a fresh load starts without one.
    m_placeholderKey.clear();
    switch (codeBase) {
    case 0:
        ucTree->LoadBrowserTreeInternal(*m_provider->TreeItems());
        break;
    case 1:
        ucTree->LoadBrowserTreeUser(*m_provider->UserTreeTop(), LoadingUserMessage());
        break;
    // Both libraries: the built-in tree is loaded first and the user tree appended to it.
    default:
        ucTree->LoadBrowserTreeInternal(*m_provider->TreeItems());
        ucTree->AppendBrowserTreeUser(*m_provider->UserTreeTop(), LoadingUserMessage());
        break;
    }
}

// Needs m_syntax to exist, since it is used below without a check; LoadQuarry makes it before
// calling here.
void ucQuarry::ApplyOptions()
{
    QUARRY_PROC("ucQuarry.ApplyOptions");
    COptions& options = COptions::Instance();
    ucTree->SetStyle(options.TreeViewStyle());
    ucTree->SetTreeFont(options.FontTreeView().ToQFont());
    m_detailPane->SetNoteFont(options.FontUserNotes().ToQFont());
    lvSearchResults->setFont(options.FontSearchResults().ToQFont());
    if (ucBookMark* marks = m_operations->MadeBookMarks())
        marks->List()->setFont(options.FontBookmarks().ToQFont());
    m_detailPane->SetCodeBackColor(COptions::ToQColor(options.CodeBackColor()));
    m_syntax->SetCodeFontName(options.CodeFontName());
    // The code font size is narrowed to 16 bits for the syntax colourer.
    m_syntax->SetCodeFontSize(static_cast<qint16>(options.CodeFontSize()));
    m_syntax->SetCodeNormalColor(options.CodeNormalColor());
    m_syntax->SetCodeKeywordColor(options.CodeKeywordColor());
    m_syntax->SetCodeIdentifierColor(options.CodeIdentifierColor());
    m_syntax->SetCodeCommentColor(options.CodeCommentColor());
}

void ucQuarry::ucItems_NodeClick(const QString& key)
{
    QUARRY_PROC("ucQuarry.ucItems_NodeClick");
    SyncToCategoryKey(key, true);
}

QString ucQuarry::SelectedKey() const
{
    return ucTree->SelectedKey();
}

void ucQuarry::ClearKeysOnShow()
{
    m_keyOnShow.clear();
    m_exampleKeyOnShow.clear();
}

// Brings the tree and the pane to key. An empty key, or the key already on show, changes nothing.
// "None" or the refresh placeholder clears the pane instead. check is true for user actions (tree
// click, search hit) and false for remembered or reloaded keys.
void ucQuarry::SyncToCategoryKey(const QString& key, bool check)
{
    QUARRY_PROC("ucQuarry.SyncToCategoryKey");
    if (key == m_keyOnShow)
        return;
    if (key.isEmpty())
        return;
    if (key == QLatin1String("None") || key == m_placeholderKey) {
        ShowNothing(key);
        return;
    }
    // Returns false when the item cannot be put in the tree, for instance when its library is not
    // in this view.
    bool selected = ucTree->SelectNodeKey(key);
    // A key of the library this view leaves out: both libraries are shown. Back and Forward ask for it too, since
    // the item they name has no node here.
    const bool outOfView = (m_codeBase == 0 && !IsInternal(key)) || (m_codeBase == 1 && IsInternal(key));
    // For example, with code base 1 and a search hit on a built-in key, check is true. The key
    // becomes the remembered one and the owner is asked for view 2, both libraries. During a load,
    // an unselectable out-of-view key without check is left alone.
    if (outOfView && (check || (!selected && !m_loading))) {
        // The reload shows this key rather than the one it would remember.
        COptions::Instance().SetCurrentKey(key);
        Q_EMIT SwitchCodeView(2);
        // m_keyOnShow equals key here only if something run on SwitchCodeView has already shown
        // this key, so it is not shown a second time.
        if (m_keyOnShow == key)
            return;
        selected = ucTree->SelectNodeKey(key);
    }
    // The store is asked even when the node was selected, since the item may have been deleted
    // after the tree was read.
    const bool exists = m_provider->ItemExists(GetIndex(key), IsInternal(key));
    if (!exists) {
        m_detailPane->Clear();
        // During a load or refresh there is no question: a missing item is simply not shown.
        if (!m_loading) {
            const QString question =
                QStringLiteral("The item cannot be found.") + CRLF + CRLF +
                QStringLiteral("It may have been added or deleted after you started this program.") + CRLF +
                QStringLiteral("Would you like to refresh Quarry?");
            if (Prompter::Current().MsgBox(question, Msg::YesNo | Msg::Question) == Msg::Yes) {
                RefreshDatabase();
                return;
            }
        }
        // Nothing is on show now: the next item, even the one shown before, is shown in full, and the tree selects
        // no other item than the one that was asked for.
        ClearKeysOnShow();
        // An unselectable key leaves no selection behind, so the tree does not point at an item
        // the pane no longer shows.
        if (!selected)
            ucTree->SetSelectedItem(nullptr);
        Q_EMIT Refresh();
        return;
    }
    // An item with no node in this view is not shown: what the pane shows is always what the tree selects.
    if (!selected)
        return;
    // ShowItem reads the store's current item, so it is moved to this key first.
    m_provider->SetCurrentItemDetail(GetIndex(key), IsInternal(key));
    ShowItem(key);
    // Set only after the item is drawn; this is the value the first check in this method compares
    // with.
    m_keyOnShow = key;
    Q_EMIT ItemClick();
}

// Empties the pane and selects the placeholder node, so the next real key is drawn in full.
void ucQuarry::ShowNothing(const QString& placeholderKey)
{
    QUARRY_PROC("ucQuarry.ShowNothing");
    m_detailPane->Clear();
    ClearKeysOnShow();
    ucTree->SelectNodeKey(placeholderKey);
    Q_EMIT Refresh();
}

// nullptr when nothing is on show. Otherwise the store's current item is moved back to the key on
// show before its row is returned.
Recordset* ucQuarry::ItemOnShow()
{
    QUARRY_PROC("ucQuarry.ItemOnShow");
    if (m_keyOnShow.isEmpty())
        return nullptr;
    // The store's current item may have moved (the tree's menu reads the node it was opened on).
    m_provider->SetCurrentItemDetail(GetIndex(m_keyOnShow), IsInternal(m_keyOnShow));
    return m_provider->CurrentItemDetails();
}

// Fills the pane from the store's current row. A class or module shows code built from its
// members. A procedure, member or property shows its own code, with its parent class's example.
void ucQuarry::ShowItem(const QString& key)
{
    QUARRY_PROC("ucQuarry.ShowItem");
    Recordset* row = m_provider->CurrentItemDetails();
    if (!row)
        return;
    const qint32 itemID = GetIndex(key);
    const bool internal = IsInternal(key);
    const int type = row->Field(QStringLiteral("Type")).toInt();
    const bool classOrModule = type == ItemType::Class || type == ItemType::Module;
    const bool codeItem = type == ItemType::Procedure || type == ItemType::Member || type == ItemType::Property;
    const bool highlight = COptions::Instance().SyntaxHighlight() == 1;
    const CClassView view(*m_provider);

    m_detailPane->SetKey(key);
    const QString title = ZLSIfNull(row->Field(QStringLiteral("Title")));
    const QString notes = ZLSIfNull(row->Field(QStringLiteral("Notes")));
    const QString createdBy = ZLSIfNull(row->Field(QStringLiteral("CreatedBy")));
    const QDateTime created = row->Field(QStringLiteral("DateCreated")).toDateTime();
    const QString modifiedBy = ZLSIfNull(row->Field(QStringLiteral("ModifiedBy")));
    const QDateTime modified = row->Field(QStringLiteral("DateModified")).toDateTime();
    const QString readOnly = YesNoText(row->Field(QStringLiteral("ReadOnly")));
    const QString appliesTo = ZLSIfNull(row->Field(QStringLiteral("AppliesTo")));

    // The example of a member is its class's: read only when another class's example is on show.
    QString exampleKey;
    QString example;
    QString exampleRtf;
    if (codeItem) {
        const QString parentKey = MakeKey(row->Field(QStringLiteral("ParentID")).toInt(),
                                          YesNo(row->Field(QStringLiteral("InternalCodeParent"))));
        if (parentKey != m_exampleKeyOnShow) {
            Recordset* parent = m_provider->TempCurrentItemDetail(GetIndex(parentKey), IsInternal(parentKey));
            // A parent that is not found still sets exampleKey, so the example pane is emptied
            // rather than left showing another class's example.
            if (!parent->NoMatch()) {
                example = ZLSIfNull(parent->Field(QStringLiteral("Example")));
                exampleRtf = ZLSIfNull(parent->Field(QStringLiteral("ExampleRtf")));
            }
            exampleKey = parentKey;
        }
    } else if (classOrModule) {
        example = ZLSIfNull(row->Field(QStringLiteral("Example")));
        exampleRtf = ZLSIfNull(row->Field(QStringLiteral("ExampleRtf")));
        exampleKey = key;
    }

    // Plain text unless the syntax highlight option is 1. In the RTF branch, the header from
    // m_syntax is put before each body and a closing brace after it.
    if (!highlight) {
        if (classOrModule) {
            CWaitCursor wait;
            // The wait cursor lasts only while the class or module text is built from its members.
            m_detailPane->SetCode(view.BuildClassModuleViewText(m_codeBase, itemID, internal));
        } else {
            m_detailPane->SetCode(ZLSIfNull(row->Field(QStringLiteral("Code"))));
        }
        if (!exampleKey.isEmpty())
            m_detailPane->SetExample(example);
    } else {
        const QString header = m_syntax->GetHeader();
        QString body;
        if (classOrModule) {
            CWaitCursor wait;
            body = view.BuildClassModuleViewRTF(m_codeBase, itemID, internal);
        } else {
            body = ZLSIfNull(row->Field(QStringLiteral("CodeRTF")));
        }
        m_detailPane->SetCodeRTF(header + body + QStringLiteral("}"));
        if (!exampleKey.isEmpty())
            m_detailPane->SetExampleRtf(header + exampleRtf + QStringLiteral("}"));
    }
    // Recorded only when this call set an example, so a skipped example keeps the earlier key.
    if (!exampleKey.isEmpty())
        m_exampleKeyOnShow = exampleKey;

    m_detailPane->SetTitle(title);
    m_detailPane->SetNotes(notes);
    // userItem is true for an item of the user library.
    ucDetailPane::Facts facts;
    facts.userItem = !internal;
    facts.createdBy = createdBy;
    facts.created = created;
    facts.modifiedBy = modifiedBy;
    facts.modified = modified;
    facts.readOnly = readOnly;
    facts.appliesTo = appliesTo;
    m_detailPane->SetFacts(facts);
}

// Rebuilds the tree for the current code base and then reshows the key that was on show. The keys
// are cleared first; otherwise SyncToCategoryKey would return at once for that same key.
void ucQuarry::RefreshDatabase()
{
    QUARRY_PROC("ucQuarry.RefreshDatabase");
    CWaitCursor wait;
    const QString key = m_keyOnShow;
    InitializeQuarry(m_codeBase);
    ClearKeysOnShow();
    if (ucTree->NodeCount() > 0) {
        // An item deleted meanwhile is simply not shown: asking to refresh again would be no help.
        const LoadingMark loading(m_loading);
        m_detailPane->Clear();
        SyncToCategoryKey(key, false);
    } else {
        // An empty tree gets a placeholder of ItemID 0 under parent -1, and its key is kept so
        // SyncToCategoryKey treats it like "None".
        m_placeholderKey = MakeKey(0, false);
        ucTree->AddItem(0, false, -1, CResourceFile::Instance().strNoUserCode(), 0, false, false);
        ShowNothing(m_placeholderKey);
    }
    // Bookmarks are reread and the search results' index invalidated, since either may name items
    // the reload changed.
    OperationsAfterRefresh();
    Q_EMIT Refresh();
}

// Returns the height of the top half and the width of the tree; a missing pane counts as 0.
std::pair<int, int> ucQuarry::SplitterPositions() const
{
    const QList<int> main = spltMain->sizes();
    const QList<int> top = spltTop->sizes();
    return {main.value(0), top.value(0)};
}

// Positions are kept as pending and applied now only if the control is visible; otherwise
// showEvent or resizeEvent applies them later.
void ucQuarry::SetSplitterPositions(int mainPosition, int topPosition)
{
    QUARRY_PROC("ucQuarry.SetSplitterPositions");
    m_pendingMain = mainPosition;
    m_pendingTop = topPosition;
    if (isVisible())
        ApplySplitterPositions();
}

// A position is kept until the control is big enough to take it: before the window is shown (or maximised) the
// splitters have no size of their own, and a position set then comes out wherever the first layout puts it.
void ucQuarry::ApplySplitterPositions()
{
    QUARRY_PROC("ucQuarry.ApplySplitterPositions");
    // A position of 0 or less means nothing is pending. The first pane is given the position and
    // the second the rest, at least 1. QSplitter scales sizes that do not fit its own size, so
    // with a total of 400 and a position of 520 the first pane gets less than 520. The position
    // then stays pending until a resize lets it fit.
    const auto apply = [](QSplitter* splitter, int& position) {
        if (position <= 0)
            return;
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        splitter->setSizes({position, qMax(1, total - position)});
        if (splitter->sizes().value(0) == position)
            position = -1;
    };
    apply(spltMain, m_pendingMain);
    apply(spltTop, m_pendingTop);
}

void ucQuarry::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CErrHandler::Guarded([this]() { ApplySplitterPositions(); });
}

// Each resize retries only while a position is still pending.
void ucQuarry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible() && (m_pendingMain > 0 || m_pendingTop > 0))
        CErrHandler::Guarded([this]() { ApplySplitterPositions(); });
}

void ucQuarry::ShowDetailPage(int page)
{
    QUARRY_PROC("ucQuarry.ShowDetailPage");
    m_detailPane->SetView(page);
}

void ucQuarry::ShowOperationsPage(int page)
{
    QUARRY_PROC("ucQuarry.ShowOperationsPage");
    // Any page other than 1 shows search results.
    ucOperations->setCurrentIndex(page == 1 ? 1 : 0);
}

// Prints the pane only while an item is on show.
void ucQuarry::PrintItem()
{
    QUARRY_PROC("ucQuarry.PrintItem");
    if (m_keyOnShow.isEmpty())
        return;
    frmPrint::PrintIt(*m_detailPane, window());
}

// Drops the syntax colourer; LoadQuarry makes a new one if the control is loaded again.
void ucQuarry::Unload()
{
    QUARRY_PROC("ucQuarry.Unload");
    m_syntax.reset();
}

// The operations pane: search results and bookmarks. The placeholders' names stay for the lists, so that fonts and
// captions reach them as before; the bookmarks' list has none until its page is made.
void ucQuarry::CreateOperations()
{
    QUARRY_PROC("ucQuarry.CreateOperations");
    // The member ucOperations has the same name as the class, hence ::ucOperations. Both members
    // point to the same pane.
    m_operations = new ::ucOperations(m_provider, this);
    ucOperations = m_operations;
    // The search results' list widget, which gets headers in LoadResources and a font in
    // ApplyOptions.
    lvSearchResults = m_operations->QueryResults()->List();
    // The bookmarks page is made when first shown or asked for; it then takes the options' font.
    connect(m_operations, &::ucOperations::BookMarksMade, this, [this](ucBookMark* marks) {
        // Bookmarks live in the user library: a read-only one refuses every change with its reason.
        marks->SetWriteCheck([this]() { return VerifyUserWritable(); });
        marks->List()->setFont(COptions::Instance().FontBookmarks().ToQFont());
    });
    // Search hits pass check true, so a hit outside this view's library switches the view.
    connect(m_operations, &::ucOperations::SeekToItem, this,
            [this](const QString& key) { CErrHandler::Guarded([this, &key]() { SyncToCategoryKey(key, true); }); });
    connect(m_operations, &::ucOperations::AddBookMark, this,
            [this]() { CErrHandler::Guarded([this]() { AddBookMark(); }); });
    connect(m_operations, &::ucOperations::Refresh, this, [this]() { Q_EMIT Refresh(); });
    connect(m_operations, &::ucOperations::SwitchCodeView, this, [this](int view) { Q_EMIT SwitchCodeView(view); });
    connect(m_operations, &::ucOperations::Found, this, &ucQuarry::SearchFound);
}

void ucQuarry::OperationsAfterRefresh()
{
    QUARRY_PROC("ucQuarry.OperationsAfterRefresh");
    ReLoadBookMarks();
    m_operations->QueryResults()->InvalidateIndex();
    Q_EMIT LibrariesRefreshed();
}

ucBookMark* ucQuarry::BookMarks() const
{
    return m_operations->BookMarks();
}

ucQueryResults* ucQuarry::QueryResults() const
{
    return m_operations->QueryResults();
}

void ucQuarry::ReLoadBookMarks()
{
    QUARRY_PROC("ucQuarry.ReLoadBookMarks");
    m_operations->BookMarks()->ReLoadBookMarks();
}

// A negative m_codeBase falls back to the code base held in the options. The wait cursor covers
// only building the dialog, not the time it is open. Every criterion is copied out before the
// dialog is destroyed, and the query runs after that.
void ucQuarry::Query()
{
    QUARRY_PROC("ucQuarry.Query");
    const int codeBase = m_codeBase >= 0 ? m_codeBase : COptions::Instance().CodeBase();
    std::unique_ptr<frmSearch> dialog;
    {
        // Filling the lists of categories and users may take a moment.
        CWaitCursor wait;
        dialog = std::make_unique<frmSearch>(m_provider, window());
        dialog->SetCodeBase(codeBase);
    }
    CModalRunner::Exec(*dialog);
    if (!dialog->OK())
        return;
    CSearchRun::Criteria criteria;
    criteria.Fields = dialog->GetFields();
    criteria.SearchText = dialog->SearchText();
    criteria.WholeWords = dialog->WholeWords();
    criteria.CategoryID = dialog->CategoryID();
    criteria.InternalCategory = dialog->InternalCategory();
    criteria.Filters.filterCreatedBy = dialog->fCreateBy();
    criteria.Filters.createdBy = dialog->CreatedBy();
    criteria.Filters.filterModifiedBy = dialog->fModifyBy();
    criteria.Filters.modifiedBy = dialog->ModifiedBy();
    criteria.Filters.filterCreateDate = dialog->CreateDate();
    criteria.Filters.createdStart = dialog->CreatedStart();
    criteria.Filters.createdEnd = dialog->CreatedEnd();
    criteria.Filters.filterModifyDate = dialog->ModifyDate();
    criteria.Filters.modifiedStart = dialog->ModifiedStart();
    criteria.Filters.modifiedEnd = dialog->ModifiedEnd();
    criteria.CodeBase = codeBase;
    // The dialog writes its history as it goes.
    dialog.reset();
    m_operations->QueryResults()->ExecuteQuery(criteria);
    ShowOperationsPage(0);
}

// The write check comes first, so a read-only user library refuses before any prompt. The bookmark
// is made from the store's current row and the selected key; it is prefilled with the item's title
// and description, both of which the user may edit. The bookmarks page is shown only if AddItem
// reports success.
void ucQuarry::AddBookMark()
{
    QUARRY_PROC("ucQuarry.AddBookMark");
    if (!VerifyUserWritable())
        return;
    Recordset* row = m_provider->CurrentItemDetails();
    const QString key = SelectedKey();
    if (!row || key.isEmpty() || key == QLatin1String("None"))
        return;
    QString title = ZLSIfNull(row->Field(QStringLiteral("Title")));
    QString note = ZLSIfNull(row->Field(QStringLiteral("Description")));
    if (!frmBookMark::Ask(false, title, note, window()))
        return;
    if (m_operations->BookMarks()->AddItem(title, key, note))
        ShowOperationsPage(1);
}
