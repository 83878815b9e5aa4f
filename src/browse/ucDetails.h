#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

class CDataProvider;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The details page of the detail pane: who created and changed the item, whether it is read-only, what it
// applies to, and the list of what it depends on.
class ucDetails : public QWidget
{
    Q_OBJECT

public:
    // Where the widths of the dependency list's columns are kept ("Column1" to "Column3").
    static QString SettingsKey();
    // The role under which each entry of the dependency list keeps its list key ("I" and the id).
    static constexpr int KeyRole = Qt::UserRole;

    explicit ucDetails(QWidget* parent = nullptr);
    // Saves the column widths when they were restored (the control was shown).
    ~ucDetails() override;

    // The library the dependency list is read from; none leaves the list empty.
    void SetDataProvider(CDataProvider* provider) { m_dataProvider = provider; }
    CDataProvider* DataProvider() const { return m_dataProvider; }

    // Label texts. The setters compose them: "Created by: " name, and " on " with the date when there is one.
    QString CreatedBy() const;
    void SetCreatedBy(const QString& userName, const QDateTime& date = QDateTime());
    QString ModifiedBy() const;
    void SetModifiedBy(const QString& userName, const QDateTime& date = QDateTime());
    // "Read Only: " followed by the value.
    QString ReadOnly() const;
    void SetReadOnly(const QString& value);
    QString AppliesTo() const;
    void SetAppliesTo(const QString& text);
    // The author labels are meant for user items: off greys them.
    bool UserInfoEnabled() const { return m_fUserInfoEnabled; }
    void SetUserInfoEnabled(bool enabled);

    // The item whose dependencies are listed; setting it reads them again.
    QString Key() const { return m_strKey; }
    void SetKey(const QString& key);
    // Adds an entry to the dependency list, keyed "I" and the id.
    QTreeWidgetItem* AddItem(const QString& text, qint32 id, const QString& secondColumn, const QString& thirdColumn);
    // Empties the labels and the list.
    void Clear();

    // Column widths of the dependency list from and to the settings store.
    void RestoreColumnWidths();
    void SaveColumnWidths() const;

    QTreeWidget* Dependencies() const { return m_lvDependancies; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadResources();
    void LoadDependencies();
    void lvDependancies_ColumnClick(int column);
    void ApplySort();

    CDataProvider* m_dataProvider = nullptr;
    QLabel* m_lblUserProcedureDetails = nullptr;
    QLabel* m_lblCreatedBy = nullptr;
    QLabel* m_lblModifiedBy = nullptr;
    QLabel* m_lblReadOnly = nullptr;
    QLabel* m_lblAppliesTo = nullptr;
    QLabel* m_lblDependencies = nullptr;
    QTreeWidget* m_lvDependancies = nullptr;
    QString m_strKey;
    bool m_fUserInfoEnabled = true;
    bool m_fColumnsRestored = false;
    // The column the user sorted by, -1 while the list keeps the order of the library.
    int m_intSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
