/*
 * A line edit that looks up item titles as the user types and drops the matches down in a
 * frameless list that never takes the focus. Each edit calls Lookup, which reloads the title index
 * when it reports itself stale for the two databases and asks it for at most MaxShown matches.
 * Each row shows the title and a place text from WhereOf, which is cached per item key in m_where.
 * Keys typed in the box drive the list: Up, Down and the page keys move the current row, Enter
 * calls ChooseCurrent to raise ShowItem with that row's key, and Escape or losing the focus hides
 * the list. The list itself is made lazily by List.
 */
#include "search/ucQuickFind.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>

namespace
{
// Each row keeps its item key, as built by MakeKey, under this role of column 0.
constexpr int KeyRole = Qt::UserRole;
}

ucQuickFind::ucQuickFind(CDataProvider* provider, QWidget* parent) : QLineEdit(parent), m_provider(provider)
{
    QUARRY_PROC("ucQuickFind.UserControl_Initialize");
    setObjectName(QStringLiteral("ucQuickFind"));
    setPlaceholderText(QStringLiteral("Quick find (Ctrl+K)"));
    setClearButtonEnabled(true);
    setMinimumWidth(220);

    // textEdited fires only for the user's typing, not for setText, so text set from code does not
    // start a look-up.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { CErrHandler::Guarded([this, &text]() { Lookup(text); }); });
}

ucQuickFind::~ucQuickFind() = default;

QTreeWidget* ucQuickFind::List() const
{
    if (m_popup)
        return m_popup;
    auto* self = const_cast<ucQuickFind*>(this);
    // A list of its own that never takes the focus: typing goes on in the box while it is open.
    m_popup = new QTreeWidget(self);
    m_popup->setObjectName(QStringLiteral("lvQuickFind"));
    // With the ToolTip flag the list is its own top-level window floating over the others, placed
    // in screen coordinates by PlacePopup.
    m_popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setColumnCount(2);
    m_popup->setHeaderHidden(true);
    m_popup->setRootIsDecorated(false);
    m_popup->setUniformRowHeights(true);
    m_popup->setAllColumnsShowFocus(true);
    m_popup->setSelectionMode(QAbstractItemView::SingleSelection);
    m_popup->header()->setStretchLastSection(true);
    m_popup->hide();

    connect(m_popup, &QTreeWidget::itemClicked, self, [self](QTreeWidgetItem* item) {
        CErrHandler::Guarded([self, item]() {
            // Making the clicked row current first is what makes ChooseCurrent pick it rather than
            // the earlier current row.
            self->m_popup->setCurrentItem(item);
            self->ChooseCurrent();
        });
    });
    return m_popup;
}

void ucQuickFind::Activate()
{
    QUARRY_PROC("ucQuickFind.Activate");
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void ucQuickFind::Invalidate()
{
    m_index.Clear();
    // The cached place texts go too, since they were read from the old databases.
    m_where.clear();
}

bool ucQuickFind::PopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

QStringList ucQuickFind::ShownKeys() const
{
    QStringList keys;
    for (int i = 0; m_popup && i < m_popup->topLevelItemCount(); ++i)
        keys << m_popup->topLevelItem(i)->data(0, KeyRole).toString();
    return keys;
}

QString ucQuickFind::CurrentKey() const
{
    const QTreeWidgetItem* item = m_popup ? m_popup->currentItem() : nullptr;
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString ucQuickFind::WhereOf(const CTitleIndex::Match& match)
{
    // The cache is keyed like the rows, by MakeKey of the id and library, so items with the same
    // id in the two libraries stay apart.
    const QString key = MakeKey(match.ItemID, match.Internal);
    const auto cached = m_where.constFind(key);
    if (cached != m_where.constEnd())
        return *cached;
    const CResourceFile& res = CResourceFile::Instance();
    QString where = match.Internal ? res.strAdlarCode() : res.strUserCode();
    // Categories keep just the library text. Other items get their owner's title in front whenever
    // both records are found, joined by a middle dot with two spaces on each side.
    if (match.Type != ItemType::Category && m_provider) {
        Recordset* row = m_provider->TempCurrentItemDetail(match.ItemID, match.Internal);
        if (!row->NoMatch()) {
            // Procedures, members and properties hang under a parent item, so their owner comes
            // from ParentID and InternalCodeParent. Any other type uses its category.
            const bool child =
                match.Type == ItemType::Procedure || match.Type == ItemType::Member || match.Type == ItemType::Property;
            const qint32 id = row->Field(child ? QStringLiteral("ParentID") : QStringLiteral("CategoryID")).toInt();
            const bool internal =
                YesNo(row->Field(child ? QStringLiteral("InternalCodeParent") : QStringLiteral("InternalCategory")));
            Recordset* owner = m_provider->TempCurrentItemDetail(id, internal);
            if (!owner->NoMatch())
                where = ZLSIfNull(owner->Field(QStringLiteral("Title"))) + QStringLiteral("  \u00b7  ") + where;
        }
    }
    // Stored even when no owner was found, so each item is read at most once until the cache is
    // cleared.
    m_where.insert(key, where);
    return where;
}

void ucQuickFind::Lookup(const QString& text)
{
    QUARRY_PROC("ucQuickFind.Lookup");
    if (text.trimmed().isEmpty() || !m_provider) {
        HidePopup();
        return;
    }
    Database* ic = m_provider->InternalDatabase();
    Database* uc = m_provider->UserDatabase();
    // Reloading the titles also drops the place cache, since owners may have changed with the
    // databases.
    if (m_index.Stale(ic, uc)) {
        m_index.Load(ic, uc);
        m_where.clear();
    }
    const QList<CTitleIndex::Match> matches = m_index.Find(text, MaxShown);
    QTreeWidget* list = List();
    // The list is cleared before checking for matches, so a hidden list never keeps rows from an
    // earlier text.
    list->clear();
    if (matches.isEmpty()) {
        HidePopup();
        return;
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(matches.size());
    for (const CTitleIndex::Match& m : matches) {
        auto* row = new QTreeWidgetItem(QStringList{m.Title, WhereOf(m)});
        row->setData(0, KeyRole, MakeKey(m.ItemID, m.Internal));
        // The place column is drawn in the disabled text colour to set it off from the title.
        row->setForeground(1, palette().brush(QPalette::Disabled, QPalette::Text));
        rows.append(row);
    }
    list->addTopLevelItems(rows);
    // The first and best match is made current, so Enter alone chooses it.
    list->setCurrentItem(list->topLevelItem(0));
    PlacePopup();
}

void ucQuickFind::PlacePopup()
{
    QTreeWidget* list = List();
    // The height fits at most 12 rows and the rest scroll. For a 200-pixel box the width is
    // max(380, 420) = 420, and column 0 gets 420 * 11 / 20 = 231 pixels while the last column
    // stretches.
    const int rows = std::min(list->topLevelItemCount(), 12);
    // At least 1, so an unknown row height never gives a list with no rows showing.
    const int rowHeight = std::max(list->sizeHintForRow(0), 1);
    const int width = std::max(this->width() + 180, 420);
    list->setColumnWidth(0, width * 11 / 20);
    list->resize(width, rows * rowHeight + 2 * list->frameWidth());
    // Under the box, its right edge on the box's: the box sits at the right end of the toolbar.
    QPoint at = mapToGlobal(QPoint(this->width() - width, height()));
    const QRect area = screen()->availableGeometry();
    // Keeps the list on the screen: a box near the left edge has its x raised to area.left(). The
    // upper bound is held at area.left() or more, so a list wider than the screen starts at the
    // left edge and std::clamp still gets low <= high.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    list->move(at);
    if (!list->isVisible())
        list->show();
}

void ucQuickFind::HidePopup()
{
    if (m_popup)
        m_popup->hide();
}

void ucQuickFind::MoveCurrent(int step)
{
    const int count = m_popup ? m_popup->topLevelItemCount() : 0;
    if (count == 0)
        return;
    const int now = m_popup->indexOfTopLevelItem(m_popup->currentItem());
    // Stays inside the list: PageUp from row 3 lands on row 0, and PageDown from row 25 of 30
    // lands on row 29. With no current row, now is -1, so Down goes to row 0.
    const int next = std::clamp(now + step, 0, count - 1);
    m_popup->setCurrentItem(m_popup->topLevelItem(next));
    m_popup->scrollToItem(m_popup->currentItem());
}

void ucQuickFind::ChooseCurrent()
{
    QUARRY_PROC("ucQuickFind.ChooseCurrent");
    // When no list is showing, e.g. Enter right after Escape, the look-up runs first for the
    // current text, so the best match can still be chosen.
    if (!PopupVisible() || m_popup->topLevelItemCount() == 0)
        Lookup(text());
    QString key = CurrentKey();
    // With no current row the first shown row is used. value(0) gives an empty key for an empty
    // list, and then nothing is raised.
    if (key.isEmpty())
        key = ShownKeys().value(0);
    HidePopup();
    if (!key.isEmpty())
        Q_EMIT ShowItem(key);
}

void ucQuickFind::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        CErrHandler::Guarded([this, event]() {
            // Up or Down with no list showing opens it for the current text instead of moving a
            // row.
            if (!PopupVisible())
                Lookup(text());
            else
                MoveCurrent(event->key() == Qt::Key_Down ? 1 : -1);
        });
        return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (PopupVisible()) {
            MoveCurrent(event->key() == Qt::Key_PageDown ? 10 : -10);
            return;
        }
        // Page keys with no list showing fall through to QLineEdit's own handling, and so does
        // Escape below.
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CErrHandler::Guarded([this]() { ChooseCurrent(); });
        return;
    case Qt::Key_Escape:
        if (PopupVisible()) {
            HidePopup();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

bool ucQuickFind::event(QEvent* event)
{
    // Escape and Enter belong to the box while it has the focus, not to the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver these keys as ordinary presses to
            // keyPressEvent instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void ucQuickFind::focusOutEvent(QFocusEvent* event)
{
    // Clicks on the list itself do not move the focus, because the list never accepts it, so only
    // leaving the box closes it.
    HidePopup();
    QLineEdit::focusOutEvent(event);
}
