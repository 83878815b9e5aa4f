/*
 * Lets the user reorder the toolbar buttons and tick which ones show, and converts between that
 * arrangement and its saved text form. The constructor builds the list and the side buttons. It
 * then merges the saved layout into the defaults with ApplyLayout and shows the result through
 * Fill. Move Up and Move Down shift the current row by one, SetButtons enables each of them only
 * where that move is possible, and Restore Defaults refills the list from the defaults kept at
 * construction. Entries reads the list back row by row, and Customize encodes it through
 * EncodeLayout only when the dialog is accepted.
 */
#include "browse/frmCustomizeToolbar.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/ui/CModalRunner.h"

#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
// Written before a hidden button's id by EncodeLayout and recognised by ApplyLayout.
const QChar HiddenMark(u'-');
const QChar Separator(u',');

// A menu caption as a window title: no access key marker, no trailing ellipsis.
QString PlainCaption(QString caption)
{
    // A doubled ampersand stands for a literal one. It is parked as \x01 while the single markers
    // are removed, then put back, so "Save && &Exit..." becomes "Save & Exit".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption.trimmed();
}
} // namespace

frmCustomizeToolbar::frmCustomizeToolbar(const QList<Entry>& defaults, const QString& layout, QWidget* parent)
    : QDialog(parent), m_defaults(defaults)
{
    QUARRY_PROC("frmCustomizeToolbar.Form_Load");
    setObjectName(QStringLiteral("frmCustomizeToolbar"));
    lvButtons = new QListWidget(this);
    lvButtons->setIconSize(QSize(16, 16));
    lvButtons->setMinimumSize(260, 320);
    cmdMoveUp = new QPushButton(this);
    cmdMoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdMoveDown = new QPushButton(this);
    cmdMoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdRestoreDefaults = new QPushButton(this);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);

    auto* side = new QVBoxLayout;
    side->addWidget(cmdMoveUp);
    side->addWidget(cmdMoveDown);
    side->addSpacing(12);
    side->addWidget(cmdRestoreDefaults);
    side->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addWidget(lvButtons, 1);
    upper->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(upper);
    main->addSpacing(6);
    main->addLayout(buttons);

    connect(cmdMoveUp, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdMoveUp_Click(); }); });
    connect(cmdMoveDown, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdMoveDown_Click(); }); });
    connect(cmdRestoreDefaults, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdRestoreDefaults_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvButtons, &QListWidget::currentRowChanged, this,
            [this](int) { CErrHandler::Guarded([this]() { SetButtons(); }); });

    LoadResources();
    Fill(ApplyLayout(m_defaults, layout));
}

void frmCustomizeToolbar::LoadResources()
{
    QUARRY_PROC("frmCustomizeToolbar.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(PlainCaption(res.mnuCustomize()));
    cmdRestoreDefaults->setText(res.cmdRestoreDefaults());
    cmdOK->setText(res.cmdOK());
    cmdCancel->setText(res.cmdCancel());
}

void frmCustomizeToolbar::Fill(const QList<Entry>& entries)
{
    QUARRY_PROC("frmCustomizeToolbar.Fill");
    lvButtons->clear();
    for (const Entry& entry : entries) {
        // Giving the list as the parent adds the item to it. The id is kept in UserRole so that
        // Entries can rebuild each entry after rows have moved.
        auto* item = new QListWidgetItem(entry.Icon, entry.Caption, lvButtons);
        item->setData(Qt::UserRole, entry.Id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.Visible ? Qt::Checked : Qt::Unchecked);
    }
    // Row 0 becomes current, or none for an empty list. SetButtons is also called directly, so the
    // buttons match even when the current row does not change, such as an empty list staying at
    // -1.
    lvButtons->setCurrentRow(entries.isEmpty() ? -1 : 0);
    SetButtons();
}

QList<frmCustomizeToolbar::Entry> frmCustomizeToolbar::Entries() const
{
    QUARRY_PROC("frmCustomizeToolbar.Entries");
    QList<Entry> entries;
    for (int row = 0; row < lvButtons->count(); ++row) {
        const QListWidgetItem* item = lvButtons->item(row);
        entries.append(
            {item->data(Qt::UserRole).toInt(), item->text(), item->icon(), item->checkState() == Qt::Checked});
    }
    return entries;
}

void frmCustomizeToolbar::MoveCurrent(int step)
{
    QUARRY_PROC("frmCustomizeToolbar.MoveCurrent");
    const int row = lvButtons->currentRow();
    const int target = row + step;
    // With no current row, or with a move past either end, nothing happens. With 4 rows, moving
    // row 3 down gives target 4 and returns.
    if (row < 0 || target < 0 || target >= lvButtons->count())
        return;
    // takeItem removes the item without deleting it. Inserting that same item at the target moves
    // it with its check state, and the current row follows it.
    QListWidgetItem* item = lvButtons->takeItem(row);
    lvButtons->insertItem(target, item);
    lvButtons->setCurrentRow(target);
    SetButtons();
}

void frmCustomizeToolbar::SetButtons()
{
    QUARRY_PROC("frmCustomizeToolbar.SetButtons");
    const int row = lvButtons->currentRow();
    cmdMoveUp->setEnabled(row > 0);
    // Down needs a row below the current one: with 4 rows it is enabled for rows 0 to 2 only.
    cmdMoveDown->setEnabled(row >= 0 && row < lvButtons->count() - 1);
}

void frmCustomizeToolbar::cmdMoveUp_Click()
{
    QUARRY_PROC("frmCustomizeToolbar.cmdMoveUp_Click");
    MoveCurrent(-1);
}

void frmCustomizeToolbar::cmdMoveDown_Click()
{
    QUARRY_PROC("frmCustomizeToolbar.cmdMoveDown_Click");
    MoveCurrent(1);
}

void frmCustomizeToolbar::cmdRestoreDefaults_Click()
{
    QUARRY_PROC("frmCustomizeToolbar.cmdRestoreDefaults_Click");
    // Refills from the defaults given at construction, dropping both the saved layout and any
    // moves not yet confirmed.
    Fill(m_defaults);
}

void frmCustomizeToolbar::cmdOK_Click()
{
    QUARRY_PROC("frmCustomizeToolbar.cmdOK_Click");
    accept();
}

QString frmCustomizeToolbar::EncodeLayout(const QList<Entry>& entries)
{
    QUARRY_PROC("frmCustomizeToolbar.EncodeLayout");
    QStringList parts;
    for (const Entry& entry : entries)
        parts << (entry.Visible ? QString() : QString(HiddenMark)) + QString::number(entry.Id);
    return parts.join(Separator);
}

QList<frmCustomizeToolbar::Entry> frmCustomizeToolbar::ApplyLayout(const QList<Entry>& defaults, const QString& layout)
{
    QUARRY_PROC("frmCustomizeToolbar.ApplyLayout");
    // Maps each default id to its position, so saved tokens are looked up directly. If a default
    // id repeats, its last position wins.
    QHash<int, int> defaultIndex;
    for (int i = 0; i < defaults.size(); ++i)
        defaultIndex.insert(defaults[i].Id, i);

    // The saved buttons that still exist, in the saved order and state.
    QList<Entry> result;
    QSet<int> placed;
    // An empty layout splits into one empty token, which fails the number check. Every default is
    // then placed by the second loop, in default order.
    for (const QString& raw : layout.split(Separator)) {
        QString token = raw.trimmed();
        // Spaces may follow the mark, so " - 5" reads as button 5 hidden.
        const bool hidden = token.startsWith(HiddenMark);
        if (hidden)
            token = token.mid(1).trimmed();
        bool number = false;
        const int id = token.toInt(&number);
        // Only plain digits: "+5", "-5" after the mark or "0x5" are not ours.
        if (!number || token.isEmpty() || !token.front().isDigit())
            continue;
        const auto found = defaultIndex.constFind(id);
        // Unknown ids and later mentions of an id are skipped, so "3,-3" places button 3 once,
        // visible as first written.
        if (found == defaultIndex.constEnd() || placed.contains(id))
            continue;
        // Caption and icon come from the defaults, so they are current; only visibility comes from
        // the layout.
        Entry entry = defaults[found.value()];
        entry.Visible = !hidden;
        result.append(entry);
        placed.insert(id);
    }

    // Buttons the layout does not name go after their nearest default predecessor already placed.
    for (int i = 0; i < defaults.size(); ++i) {
        if (placed.contains(defaults[i].Id))
            continue;
        // With no placed default predecessor, the button goes to the front.
        int at = 0;
        // For defaults 1,2,3,4 and layout "3,1", button 2's nearest placed predecessor is 1, so it
        // goes after 1, giving 3,1,2. Button 4's nearest placed predecessor is 3, so it goes right
        // after 3, giving 3,4,1,2.
        for (int before = i - 1; before >= 0; --before) {
            if (!placed.contains(defaults[before].Id))
                continue;
            for (int k = 0; k < result.size(); ++k) {
                if (result[k].Id == defaults[before].Id) {
                    at = k + 1;
                    break;
                }
            }
            break;
        }
        // Once inserted, a button counts as placed, so later missing buttons can follow it.
        result.insert(at, defaults[i]);
        placed.insert(defaults[i].Id);
    }
    return result;
}

bool frmCustomizeToolbar::Customize(const QList<Entry>& defaults, QString& layout, QWidget* parent)
{
    QUARRY_PROC("frmCustomizeToolbar.Customize");
    frmCustomizeToolbar dialog(defaults, layout, parent);
    if (CModalRunner::Exec(dialog) != QDialog::Accepted)
        return false;
    // The layout is read from the dialog's list before the dialog leaves scope.
    layout = dialog.Layout();
    return true;
}
