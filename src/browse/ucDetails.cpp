/*
 * Shows the details page of an item: bold captions over selectable value labels, and a
 * three-column list of what the item depends on. The labels are built from the resource file's
 * captions plus the values set. Setting the key clears the list and reads it again from the data
 * provider: first the dependencies recorded for the item, then, for built-in items, the other
 * dependencies recorded by id. The list keeps the library's order until a header click picks a
 * column, and ApplySort reapplies that column and direction after each reload. Column widths are
 * read from the settings store at the first show and written back on destruction, but only once
 * that read has happened.
 */
#include "browse/ucDetails.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "app/modFormat.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace
{
// Category, item and description, in the order LoadResources gives the header labels.
constexpr int ColumnCount = 3;
// Widths until the list is first shown, and then its shares (in percent) of the list's width until the user sets
// his own.
constexpr int DefaultColumnWidths[ColumnCount] = {140, 220, 320};
// Only the first two columns have a share; the last takes what is left. For example, a 500 px
// viewport gives 140, 160 and 200.
constexpr int DefaultColumnShares[ColumnCount - 1] = {28, 32};

// Turns the zero-based column into a one-based value name: column 0 is stored as "Column1".
QString ColumnValueName(int column)
{
    return QStringLiteral("Column") + QString::number(column + 1);
}

// An invalid date, such as the default one the setters take, adds nothing, so Clear leaves just
// the caption followed by an empty name.
QString Composed(const QString& caption, const QString& userName, const QDateTime& date)
{
    QString text = caption + userName;
    if (date.isValid())
        text += CResourceFile::Instance().strOn() + FormatDateTimeLong(date);
    return text;
}

// Bold heading label for a group of lines ("details", "dependencies").
QLabel* NewCaption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A value line: selectable with the mouse so it can be copied, and indented 12 px under its
// caption.
QLabel* NewValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setIndent(12);
    return label;
}
} // namespace

// Registry path under the application root where RestoreColumnWidths and SaveColumnWidths keep the
// three widths.
QString ucDetails::SettingsKey()
{
    return QuarryRootKey() + QStringLiteral("\\DetailsPane");
}

// Builds the labels and the list top to bottom. The list gets stretch factor 1, so it takes all
// the height the labels leave.
ucDetails::ucDetails(QWidget* parent) : QWidget(parent)
{
    QUARRY_PROC("ucDetails.Initialize");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);

    m_lblUserProcedureDetails = NewCaption(this, "lblUserProcedureDetails");
    m_lblCreatedBy = NewValueLabel(this, "lblCreatedBy");
    m_lblModifiedBy = NewValueLabel(this, "lblModifiedBy");
    m_lblReadOnly = NewValueLabel(this, "lblReadOnly");
    m_lblAppliesTo = NewValueLabel(this, "lblAppliesTo");
    m_lblAppliesTo->setWordWrap(true);
    m_lblDependencies = NewCaption(this, "lblDependencies");

    m_lvDependancies = new QTreeWidget(this);
    m_lvDependancies->setObjectName(QStringLiteral("lvDependancies"));
    m_lvDependancies->setColumnCount(ColumnCount);
    m_lvDependancies->setRootIsDecorated(false);
    m_lvDependancies->setUniformRowHeights(true);
    m_lvDependancies->setAlternatingRowColors(true);
    m_lvDependancies->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvDependancies->setAllColumnsShowFocus(true);
    QHeaderView* header = m_lvDependancies->header();
    // Widths are set column by column. On first show RestoreColumnWidths gives the last column the
    // remainder itself.
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    // Hidden until the user sorts; ApplySort turns the indicator on.
    header->setSortIndicatorShown(false);
    for (int column = 0; column < ColumnCount; ++column)
        m_lvDependancies->setColumnWidth(column, DefaultColumnWidths[column]);
    // Sorting is driven by hand from header clicks. Sorting is never enabled on the view, so rows
    // stay in the order they were added until a click.
    connect(header, &QHeaderView::sectionClicked, this, &ucDetails::lvDependancies_ColumnClick);

    layout->addWidget(m_lblUserProcedureDetails);
    layout->addWidget(m_lblCreatedBy);
    layout->addWidget(m_lblModifiedBy);
    layout->addWidget(m_lblReadOnly);
    layout->addWidget(m_lblAppliesTo);
    layout->addSpacing(10);
    layout->addWidget(m_lblDependencies);
    layout->addWidget(m_lvDependancies, 1);

    // LoadResources must come first: Clear writes the captions through the setters, which read the
    // same resource file.
    LoadResources();
    Clear();
}

ucDetails::~ucDetails()
{
    // Widths are kept only once they were read back: a control never shown has nothing of the user's to keep.
    if (m_fColumnsRestored)
        CErrHandler::Guarded([&] { SaveColumnWidths(); });
}

void ucDetails::LoadResources()
{
    QUARRY_PROC("ucDetails.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    m_lblUserProcedureDetails->setText(res.lblUserProcedureDetails());
    m_lblDependencies->setText(res.lblDependencies());
    // Three labels, matching ColumnCount; the first two columns of each entry are filled by
    // AddItem's text and second column.
    m_lvDependancies->setHeaderLabels({res.strCategory(), res.strItem(), res.strDescription()});
}

QString ucDetails::CreatedBy() const
{
    return m_lblCreatedBy->text();
}

// The label becomes the created-by caption and the user name. The resource file's "on" text and
// the long date form follow only when the date is valid.
void ucDetails::SetCreatedBy(const QString& userName, const QDateTime& date)
{
    QUARRY_PROC("ucDetails.CreatedBy");
    m_lblCreatedBy->setText(Composed(CResourceFile::Instance().strCreatedBy(), userName, date));
}

QString ucDetails::ModifiedBy() const
{
    return m_lblModifiedBy->text();
}

void ucDetails::SetModifiedBy(const QString& userName, const QDateTime& date)
{
    QUARRY_PROC("ucDetails.ModifiedBy");
    m_lblModifiedBy->setText(Composed(CResourceFile::Instance().strModifiedBy(), userName, date));
}

QString ucDetails::ReadOnly() const
{
    return m_lblReadOnly->text();
}

// Caption followed by the value, so the empty value Clear passes leaves only the caption.
void ucDetails::SetReadOnly(const QString& value)
{
    QUARRY_PROC("ucDetails.ReadOnly");
    m_lblReadOnly->setText(CResourceFile::Instance().strReadOnly() + value);
}

QString ucDetails::AppliesTo() const
{
    return m_lblAppliesTo->text();
}

void ucDetails::SetAppliesTo(const QString& text)
{
    QUARRY_PROC("ucDetails.AppliesTo");
    m_lblAppliesTo->setText(text);
    // An empty line would only push the list down.
    m_lblAppliesTo->setVisible(!text.isEmpty());
}

// Greys the caption and the three author lines. The applies-to line, the dependencies caption and
// the list keep their state.
void ucDetails::SetUserInfoEnabled(bool enabled)
{
    QUARRY_PROC("ucDetails.UserInfoEnabled");
    m_fUserInfoEnabled = enabled;
    for (QLabel* label : {m_lblUserProcedureDetails, m_lblCreatedBy, m_lblModifiedBy, m_lblReadOnly})
        label->setEnabled(enabled);
}

// Goes through the setters so the captions stay and the applies-to line is hidden. The key is
// dropped and the list emptied without asking the provider for anything.
void ucDetails::Clear()
{
    QUARRY_PROC("ucDetails.Clear");
    SetCreatedBy(QString());
    SetModifiedBy(QString());
    SetReadOnly(QString());
    SetAppliesTo(QString());
    m_strKey.clear();
    m_lvDependancies->clear();
}

// Replaces the whole list. Any exception from the load restores painting and is passed on, so a
// failed read never leaves the list frozen.
void ucDetails::SetKey(const QString& key)
{
    QUARRY_PROC("ucDetails.Key");
    m_strKey = key;
    m_lvDependancies->clear();
    // Entries go in in the library's order; a sort the user chose is applied once, at the end.
    m_lvDependancies->setUpdatesEnabled(false);
    try {
        LoadDependencies();
    } catch (...) {
        m_lvDependancies->setUpdatesEnabled(true);
        throw;
    }
    // Does nothing while no column has been clicked; otherwise one sort of the finished list puts
    // the user's order back.
    ApplySort();
    m_lvDependancies->setUpdatesEnabled(true);
}

// An unparsable key (index 0) or no provider leaves the list empty, as Clear made it. Otherwise
// the item's row gives the type and parent the Dependencies query needs.
void ucDetails::LoadDependencies()
{
    QUARRY_PROC("ucDetails.LoadDependencies");
    const qint32 itemID = GetIndex(m_strKey);
    if (!m_dataProvider || itemID == 0)
        return;
    const bool internal = IsInternal(m_strKey);
    CDataProvider& dp = *m_dataProvider;

    // The look-ups below all move one cursor: every value is taken out before the next one.
    Recordset* item = dp.TempCurrentItemDetail(itemID, internal);
    // The item is not in the library: nothing is listed.
    if (item->NoMatch())
        return;
    const qint32 type = item->Field(QStringLiteral("Type")).toInt();
    const qint32 parentID = item->Field(QStringLiteral("ParentID")).toInt();
    const bool internalCodeParent = YesNo(item->Field(QStringLiteral("InternalCodeParent")));
    const bool declaration = YesNo(item->Field(QStringLiteral("Declaration")));

    // A declarations item gets no dependency rows; for a built-in one only the other dependencies
    // below are added.
    if (!declaration) {
        struct Needed
        {
            qint32 id;
            bool internal;
        };
        // Id and library flag of each dependency, gathered and the set closed before the
        // per-dependency look-ups begin.
        std::vector<Needed> needed;
        // A null set adds nothing and the loop below runs over an empty vector.
        if (std::unique_ptr<Recordset> deps = dp.Dependencies(itemID, internal, type, parentID, internalCodeParent)) {
            for (; !deps->Eof(); deps->MoveNext())
                needed.push_back({deps->Field(QStringLiteral("DependencyID")).toInt(),
                                  YesNo(deps->Field(QStringLiteral("InternalDependency")))});
            deps->Close();
        }
        for (const Needed& dep : needed) {
            Recordset* row = dp.TempCurrentItemDetail(dep.id, dep.internal);
            // A dependency missing from the library is skipped, not listed blank.
            if (row->NoMatch())
                continue;
            const QString title = ZLSIfNull(row->Field(QStringLiteral("Title")));
            const QString description = ZLSIfNull(row->Field(QStringLiteral("Description")));
            const qint32 categoryID = row->Field(QStringLiteral("CategoryID")).toInt();
            const bool internalCategory = YesNo(row->Field(QStringLiteral("InternalCategory")));
            const qint32 depParentID = row->Field(QStringLiteral("ParentID")).toInt();
            const bool depInternalParent = YesNo(row->Field(QStringLiteral("InternalCodeParent")));
            // A dependency whose parent is not found gets an empty parent title, so its second
            // column starts with the dot.
            Recordset* parent = dp.TempCurrentItemDetail(depParentID, depInternalParent);
            const QString parentTitle =
                parent->NoMatch() ? QString() : ZLSIfNull(parent->Field(QStringLiteral("Title")));
            const QString category = dp.GetCategoryName(categoryID, internalCategory);
            // Second column is parent title, dot, title: parent "modText" and title "Split2" give
            // "modText.Split2".
            AddItem(category, dep.id, parentTitle + QLatin1Char('.') + title, description);
        }
    }

    // References and components are recorded in the built-in library only, by id: a user item's id names a
    // different item there.
    if (internal) {
        // Each row gives only a name, shown in the first column, and an id; the item and
        // description columns stay empty.
        std::unique_ptr<Recordset> other = dp.OtherDependencies(itemID);
        for (; !other->Eof(); other->MoveNext())
            AddItem(ZLSIfNull(other->Field(QStringLiteral("Dependency"))),
                    other->Field(QStringLiteral("depid")).toInt(), QString(), QString());
        other->Close();
    }
}

// Entries join the end of the list; ordering is left to ApplySort.
QTreeWidgetItem* ucDetails::AddItem(const QString& text, qint32 id, const QString& secondColumn,
                                    const QString& thirdColumn)
{
    QUARRY_PROC("ucDetails.AddItem");
    auto* entry = new QTreeWidgetItem(m_lvDependancies, QStringList{text, secondColumn, thirdColumn});
    // The key is "I" and the id in decimal, so id 42 is keyed "I42".
    entry->setData(0, KeyRole, QStringLiteral("I") + QString::number(id));
    // The tooltip repeats the description so a text cut off by a narrow column can still be read.
    entry->setToolTip(2, thirdColumn);
    return entry;
}

// Clicking column 1 sorts it ascending and a second click makes it descending. Clicking column 2
// then starts ascending again.
void ucDetails::lvDependancies_ColumnClick(int column)
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetails.lvDependancies_ColumnClick");
        // A second click on the same column turns the order round.
        if (column == m_intSortColumn)
            m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            m_sortOrder = Qt::AscendingOrder;
        m_intSortColumn = column;
        CWaitCursor wait;
        ApplySort();
    });
}

// Sorts by the remembered column and shows the indicator. It is called after every reload as well
// as after a click.
void ucDetails::ApplySort()
{
    QUARRY_PROC("ucDetails.ApplySort");
    if (m_intSortColumn < 0)
        return;
    m_lvDependancies->sortItems(m_intSortColumn, m_sortOrder);
    QHeaderView* header = m_lvDependancies->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(m_intSortColumn, m_sortOrder);
}

// Any positive stored width counts as saved and is applied; a missing or zero value leaves that
// column's current width.
void ucDetails::RestoreColumnWidths()
{
    QUARRY_PROC("ucDetails.RestoreColumnWidths");
    const CRegistry registry;
    bool saved = false;
    for (int column = 0; column < ColumnCount; ++column) {
        const QVariant width = registry.GetKeyValue(SettingsKey(), ColumnValueName(column));
        if (width.isValid() && width.toInt() > 0) {
            m_lvDependancies->setColumnWidth(column, width.toInt());
            saved = true;
        }
    }
    // The first time, the columns share the width the list has.
    const int available = m_lvDependancies->viewport()->width();
    // Shares are used only when nothing was stored and the list is wider than three minimum
    // sections. A 600 px viewport gives 168, 192 and the remaining 240.
    if (!saved && available > 3 * m_lvDependancies->header()->minimumSectionSize()) {
        int used = 0;
        for (int column = 0; column < ColumnCount - 1; ++column) {
            const int width = available * DefaultColumnShares[column] / 100;
            m_lvDependancies->setColumnWidth(column, width);
            used += width;
        }
        m_lvDependancies->setColumnWidth(ColumnCount - 1, available - used);
    }
    // Set even when neither branch changed a width, so the destructor then stores the widths in
    // use.
    m_fColumnsRestored = true;
}

// Writes all three widths as numbers inside one batch scope, with the registry work grouped.
void ucDetails::SaveColumnWidths() const
{
    QUARRY_PROC("ucDetails.SaveColumnWidths");
    const CRegistry registry;
    CRegistry::BatchScope batch;
    for (int column = 0; column < ColumnCount; ++column)
        registry.SetKeyValue(SettingsKey(), ColumnValueName(column), m_lvDependancies->columnWidth(column),
                             CRegistry::KindNumber);
}

// The base handler runs first. Only the first show restores the widths; later shows keep whatever
// the user has dragged.
void ucDetails::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_fColumnsRestored)
        CErrHandler::Guarded([&] { RestoreColumnWidths(); });
}
