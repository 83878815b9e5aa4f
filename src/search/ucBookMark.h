#pragma once

#include <QFont>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class CDataProvider;
class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The current user's bookmarks: a list of title and note, each row keyed by its bookmark key (a letter and the item
// key). Every change is written to the user library at once.
class ucBookMark : public QWidget
{
    Q_OBJECT

public:
    // Entries of the context menu, by index.
    static constexpr int MenuAdd = 2;
    static constexpr int MenuEdit = 3;
    static constexpr int MenuDelete = 4;

    explicit ucBookMark(CDataProvider* provider, QWidget* parent = nullptr);
    ~ucBookMark() override;

    // Adds a bookmark on the item of itemKey with the first free letter; false (after telling the user) when the
    // item has all 52 already.
    bool AddItem(const QString& title, const QString& itemKey, const QString& note);
    // Edits the selected bookmark in the bookmark window.
    void EditItem();
    // Deletes the selected bookmark without asking.
    void DeleteItem();
    // Asks, then deletes the selected bookmark.
    void Delete();
    void ReLoadBookMarks();
    bool IsItemSelected() const;
    QFont Font() const;
    void SetFont(const QFont& font);

    // Asked before any change to the stored bookmarks; false refuses it (the owner has said why).
    void SetWriteCheck(std::function<bool()> check) { m_writeCheck = std::move(check); }

    void MenuSelect(int index);
    // Sets the entries for the current selection and pops the menu up at globalPos.
    void ShowContextMenu(const QPoint& globalPos);
    QMenu* ContextMenu() const { return mnuBookMark; }
    QAction* MenuItem(int index) const;

    // A click on a row, as the list reports it.
    void ItemClick(QTreeWidgetItem* item);
    bool Busy() const { return m_busy; }
    void SortBy(int column);

    QTreeWidget* List() const { return lvBookMarks; }
    QStringList Keys() const;
    QString SelectedKey() const;
    // Selects the row of a bookmark key; false when there is none.
    bool SelectKey(const QString& key);

    static QString RegistryKey();

Q_SIGNALS:
    void Selected(const QString& bookMarkKey);
    void AddBookMark();
    void Refresh();
    void SwitchView(int view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadResources();
    void LoadBookMarks();
    void LoadColumnWidths();
    void SaveColumnWidths() const;
    bool Writable() const;
    QTreeWidgetItem* AddRow(const QString& key, const QString& title, const QString& note);

    CDataProvider* m_provider;
    QTreeWidget* lvBookMarks = nullptr;
    QMenu* mnuBookMark = nullptr;
    std::array<QAction*, MenuDelete + 1> m_menuItems{};
    std::function<bool()> m_writeCheck;
    bool m_busy = false;
};
