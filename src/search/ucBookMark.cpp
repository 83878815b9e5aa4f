/*
 * Shows the current user's bookmarks in a two-column list and keeps it in step with the user
 * database. Each row holds its bookmark key in column 0 under KeyRole, and shows the title and
 * note as its two texts. Adding, editing and deleting first write through the provider and then
 * change the row. Clicks, double-clicks, the context menu, header clicks and the Delete key lead
 * to private handlers run through CErrHandler::Guarded. The owner is told through the Refresh,
 * Selected, SwitchView and AddBookMark signals. Column widths are read from the registry at
 * construction and written back in the destructor.
 */
#include "search/ucBookMark.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "search/frmBookMark.h"
#include "search/modBookMarkKeys.h"
#include "search/ui/CTextRow.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The key is kept as item data rather than shown text, so sorting rows or retitling them never
// loses it.
constexpr int KeyRole = Qt::UserRole;
// Used for a column when its stored width is missing, unreadable or out of range.
const int DefaultWidths[] = {220, 360};

QStringList StoredKeys(Recordset& rs)
{
    QStringList keys;
    // An empty recordset, with Eof and Bof both true, gives an empty list without a MoveFirst
    // call.
    if (rs.Eof() && rs.Bof())
        return keys;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        keys << ZLSIfNull(rs.Field(QStringLiteral("Key")));
    return keys;
}
} // namespace

ucBookMark::ucBookMark(CDataProvider* provider, QWidget* parent) : QWidget(parent), m_provider(provider)
{
    QUARRY_PROC("ucBookMark.UserControl_Initialize");
    setObjectName(QStringLiteral("ucBookMark"));
    lvBookMarks = new QTreeWidget(this);
    lvBookMarks->setObjectName(QStringLiteral("lvBookMarks"));
    lvBookMarks->setRootIsDecorated(false);
    lvBookMarks->setUniformRowHeights(true);
    lvBookMarks->setAllColumnsShowFocus(true);
    lvBookMarks->setColumnCount(2);
    lvBookMarks->header()->setSectionsClickable(true);
    // With CustomContextMenu set, the list emits customContextMenuRequested, which is handled
    // below.
    lvBookMarks->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter handles the Delete key; see eventFilter.
    lvBookMarks->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvBookMarks);

    mnuBookMark = new QMenu(this);
    mnuBookMark->setObjectName(QStringLiteral("mnuBookMark"));
    // Each action is stored in m_menuItems under its own index. The index is captured by value, so
    // every action passes the right one to MenuSelect.
    for (int index : {MenuAdd, MenuEdit, MenuDelete}) {
        QAction* a = mnuBookMark->addAction(QString());
        m_menuItems[index] = a;
        connect(a, &QAction::triggered, this,
                [this, index]() { CErrHandler::Guarded([this, index]() { MenuSelect(index); }); });
    }

    connect(lvBookMarks, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { CErrHandler::Guarded([this, item]() { ItemClick(item); }); });
    connect(lvBookMarks, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*) { CErrHandler::Guarded([this]() { EditItem(); }); });
    // The main window's Edit and Delete Bookmark follow the selection.
    connect(lvBookMarks, &QTreeWidget::itemSelectionChanged, this, [this]() { Q_EMIT Refresh(); });
    connect(lvBookMarks, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        CErrHandler::Guarded([this, pos]() {
            // A right-click on a row makes that row current first, so Edit and Delete act on it. A
            // click on empty space leaves the selection as it was.
            if (QTreeWidgetItem* item = lvBookMarks->itemAt(pos))
                lvBookMarks->setCurrentItem(item);
            // The request position is in viewport coordinates, so it is mapped from the viewport,
            // not from the list.
            ShowContextMenu(lvBookMarks->viewport()->mapToGlobal(pos));
        });
    });
    // Sorting happens only when a header is clicked. Rows added later go to the end until the next
    // header click.
    connect(lvBookMarks->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { CErrHandler::Guarded([this, column]() { SortBy(column); }); });
    // LoadResources needs m_menuItems filled by the loop above. Widths are set before the rows are
    // loaded.
    LoadResources();
    LoadColumnWidths();
    LoadBookMarks();
}

ucBookMark::~ucBookMark()
{
    CErrHandler::Guarded([this]() { SaveColumnWidths(); });
}

QString ucBookMark::RegistryKey()
{
    return QuarryRootKey() + QStringLiteral("\\BookMarks");
}

void ucBookMark::LoadResources()
{
    QUARRY_PROC("ucBookMark.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    lvBookMarks->setHeaderLabels({res.strTitle(), res.strNote()});
    m_menuItems[MenuAdd]->setText(res.mnuAddBookMark());
    m_menuItems[MenuEdit]->setText(res.mnuEditBookmark());
    m_menuItems[MenuDelete]->setText(res.mnuDeleteBookmark());
}

void ucBookMark::LoadColumnWidths()
{
    QUARRY_PROC("ucBookMark.LoadColumnWidths");
    const CRegistry reg;
    for (int c = 0; c < 2; ++c) {
        bool ok = false;
        const int width = reg.GetKeyValue(RegistryKey(), QStringLiteral("Column%1").arg(c + 1)).toInt(&ok);
        // For example, a stored "150" gives 150. A stored "0", "" or "12000" gives the default,
        // 220 for Column1 and 360 for Column2.
        lvBookMarks->setColumnWidth(c, ok && width > 0 && width < 10000 ? width : DefaultWidths[c]);
    }
}

void ucBookMark::SaveColumnWidths() const
{
    QUARRY_PROC("ucBookMark.SaveColumnWidths");
    const CRegistry reg;
    const CRegistry::BatchScope batch;
    // c + 1 gives the names Column1 and Column2, the ones LoadColumnWidths reads.
    for (int c = 0; c < 2; ++c)
        reg.SetKeyValue(RegistryKey(), QStringLiteral("Column%1").arg(c + 1), lvBookMarks->columnWidth(c),
                        CRegistry::KindNumber);
}

QTreeWidgetItem* ucBookMark::AddRow(const QString& key, const QString& title, const QString& note)
{
    auto* row = new CTextRow(lvBookMarks, QStringList{title, note});
    row->setData(0, KeyRole, key);
    return row;
}

void ucBookMark::LoadBookMarks()
{
    QUARRY_PROC("ucBookMark.LoadBookMarks");
    // Without a provider or a user database the list stays empty.
    if (!m_provider || !m_provider->UserDatabase())
        return;
    auto rs = m_provider->UserBookMarks(COptions::Instance().UserName());
    if (rs->Eof() && rs->Bof())
        return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        AddRow(ZLSIfNull(rs->Field(QStringLiteral("Key"))), ZLSIfNull(rs->Field(QStringLiteral("Title"))),
               ZLSIfNull(rs->Field(QStringLiteral("Note"))));
    // The first row becomes current after loading, when there is one.
    if (lvBookMarks->topLevelItemCount() > 0)
        lvBookMarks->setCurrentItem(lvBookMarks->topLevelItem(0));
}

void ucBookMark::ReLoadBookMarks()
{
    QUARRY_PROC("ucBookMark.ReLoadBookMarks");
    // clear() deletes the existing rows, so the list holds only what LoadBookMarks reads back.
    lvBookMarks->clear();
    LoadBookMarks();
}

QStringList ucBookMark::Keys() const
{
    QStringList keys;
    for (int i = 0; i < lvBookMarks->topLevelItemCount(); ++i)
        keys << lvBookMarks->topLevelItem(i)->data(0, KeyRole).toString();
    return keys;
}

QString ucBookMark::SelectedKey() const
{
    const QTreeWidgetItem* item = lvBookMarks->currentItem();
    // Being current is not enough: the row must also be selected. Otherwise the result is empty
    // text, which IsItemSelected reads as "none".
    return item && item->isSelected() ? item->data(0, KeyRole).toString() : QString();
}

bool ucBookMark::SelectKey(const QString& key)
{
    for (int i = 0; i < lvBookMarks->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvBookMarks->topLevelItem(i);
        if (item->data(0, KeyRole).toString() == key) {
            // The first row with that key becomes current.
            lvBookMarks->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

bool ucBookMark::IsItemSelected() const
{
    return !SelectedKey().isEmpty();
}

QFont ucBookMark::Font() const
{
    return lvBookMarks->font();
}

void ucBookMark::SetFont(const QFont& font)
{
    lvBookMarks->setFont(font);
}

bool ucBookMark::Writable() const
{
    // With no m_writeCheck set, writing is allowed; otherwise its answer decides.
    return !m_writeCheck || m_writeCheck();
}

bool ucBookMark::AddItem(const QString& title, const QString& itemKey, const QString& note)
{
    QUARRY_PROC("ucBookMark.AddItem");
    const QString user = COptions::Instance().UserName();
    // The letters in use: those in the list, and any this user stored from another machine since it was loaded.
    QStringList used = Keys();
    if (m_provider && m_provider->UserDatabase())
        used += StoredKeys(*m_provider->UserBookMarks(user));
    // used can hold the same key twice, once from the list and once from the store. NewKey counts
    // each letter once.
    const QString key = BookMarkKeys::NewKey(used, itemKey);
    // All 52 letters are already in use on this item for this user.
    if (key.isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgCannotAddBookMark(), Msg::OKOnly | Msg::Exclamation);
        return false;
    }
    // Stored first: a row in the list is always a stored bookmark.
    m_provider->AddUserBookMark(user, key, title, note);
    // The new row becomes current. It stays at the end of the list, not in sorted place.
    lvBookMarks->setCurrentItem(AddRow(key, title, note));
    Q_EMIT Refresh();
    return true;
}

void ucBookMark::EditItem()
{
    QUARRY_PROC("ucBookMark.EditItem");
    QTreeWidgetItem* item = lvBookMarks->currentItem();
    // Edits need a selected row and a writable store; a double-click on an unselected row does
    // nothing.
    if (!item || !item->isSelected() || !Writable())
        return;
    const QString key = item->data(0, KeyRole).toString();
    // The dialog starts from the row's shown texts, not from a fresh read of the store.
    QString title = item->text(0);
    QString note = item->text(1);
    if (!frmBookMark::Ask(true, title, note, window()))
        return;
    m_provider->UpdateUserBookMark(COptions::Instance().UserName(), key, title, note);
    // The dialog may have let events run: find the row again by its key.
    if (SelectKey(key)) {
        lvBookMarks->currentItem()->setText(0, title);
        lvBookMarks->currentItem()->setText(1, note);
    }
    Q_EMIT Refresh();
}

void ucBookMark::DeleteItem()
{
    QUARRY_PROC("ucBookMark.DeleteItem");
    QTreeWidgetItem* item = lvBookMarks->currentItem();
    if (!item || !item->isSelected())
        return;
    // The store is changed first, then the row is removed. takeTopLevelItem only detaches the row,
    // so it is deleted here.
    m_provider->DeleteUserBookMark(COptions::Instance().UserName(), item->data(0, KeyRole).toString());
    delete lvBookMarks->takeTopLevelItem(lvBookMarks->indexOfTopLevelItem(item));
    Q_EMIT Refresh();
}

void ucBookMark::Delete()
{
    QUARRY_PROC("ucBookMark.Delete");
    // Writability is checked here and not in DeleteItem, so callers of DeleteItem skip this check.
    if (!IsItemSelected() || !Writable())
        return;
    // Only a Yes answer deletes; No or closing the box keeps the bookmark.
    if (Prompter::Current().MsgBox(CResourceFile::Instance().msgConfirmDeleteBookmark(), Msg::YesNo | Msg::Question) ==
        Msg::Yes)
        DeleteItem();
}

QAction* ucBookMark::MenuItem(int index) const
{
    // An index outside the three actions gives nullptr.
    return index >= 0 && index < int(m_menuItems.size()) ? m_menuItems[index] : nullptr;
}

void ucBookMark::MenuSelect(int index)
{
    QUARRY_PROC("ucBookMark.MenuSelect");
    switch (index) {
    case MenuAdd:
        // Adding only signals; AddItem takes the title and item key from its caller.
        Q_EMIT AddBookMark();
        break;
    case MenuEdit:
        EditItem();
        break;
    case MenuDelete:
        Delete();
        break;
    default:
        break;
    }
}

void ucBookMark::ShowContextMenu(const QPoint& globalPos)
{
    QUARRY_PROC("ucBookMark.ShowContextMenu");
    const bool selected = IsItemSelected();
    // Edit and Delete are enabled only while a row is selected; Add is always enabled.
    m_menuItems[MenuEdit]->setEnabled(selected);
    m_menuItems[MenuDelete]->setEnabled(selected);
    mnuBookMark->popup(globalPos);
}

void ucBookMark::ItemClick(QTreeWidgetItem* item)
{
    QUARRY_PROC("ucBookMark.ItemClick");
    if (!item)
        return;
    const QString key = item->data(0, KeyRole).toString();
    const bool internal = IsInternal(BookMarkKeys::ItemKeyOf(key));
    // A bookmark on an item the view hides shows both libraries first.
    const int codeBase = COptions::Instance().CodeBase();
    // For example, view 0 (built-in only) and a bookmark on a user item asks for view 2. In view 2
    // no switch is asked for.
    if ((codeBase == 0 && !internal) || (codeBase == 1 && internal))
        Q_EMIT SwitchView(2);
    // m_busy blocks nested selection. A click handled during processEvents below re-enters here,
    // skips Selected, and only emits Refresh.
    if (!m_busy) {
        m_busy = true;
        // The destructor clears m_busy when the block ends, also when processEvents or a slot of
        // Selected throws.
        struct Release
        {
            bool& busy;
            ~Release() { busy = false; }
        } release{m_busy};
        QCoreApplication::processEvents();
        Q_EMIT Selected(key);
    }
    Q_EMIT Refresh();
}

void ucBookMark::SortBy(int column)
{
    QUARRY_PROC("ucBookMark.SortBy");
    // Every header click sorts ascending; a second click on the same column does not reverse it.
    lvBookMarks->sortItems(column, Qt::AscendingOrder);
}

bool ucBookMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvBookMarks) {
        // ShortcutOverride is accepted too, so a window shortcut bound to Delete does not fire.
        // The key then arrives here as a KeyPress.
        const auto* key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
                              ? static_cast<QKeyEvent*>(event)
                              : nullptr;
        // Only Delete with no modifier is taken; Shift+Delete and the like pass on.
        if (key && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // The Delete key in this list deletes a bookmark, not the item on show.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                CErrHandler::Guarded([this]() { Delete(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
