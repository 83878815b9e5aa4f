#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class CChangeCheck;
class CDataProvider;
class CRTFSyntax;
class frmStatus;
class Recordset;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class ucBookMark;
class ucDetailPane;
class ucItems;
class ucOperations;
class ucQueryResults;
namespace VBHost
{
class Host;
}

// The central control of the main window: the browser tree on the left, the detail pane on the right, and the
// operations pane (search results, bookmarks) below. It turns the controls' events into operations on the store.
class ucQuarry : public QWidget
{
    Q_OBJECT

public:
    explicit ucQuarry(CDataProvider* provider, QWidget* parent = nullptr);
    ~ucQuarry() override;

    // Fills the tree for the view filter and shows the remembered item.
    void LoadQuarry(int codeBase);
    void InitializeQuarry(int codeBase);
    // Shows the item of key: selects its node, checks that it exists, fills the detail pane. An item is shown only
    // with its node selected; one that has no node in the view (and cannot be brought into it) is not shown.
    void SyncToCategoryKey(const QString& key, bool check);
    void RefreshDatabase();
    void Unload();
    // Prints the item on show (code, notes, example as the user chooses).
    void PrintItem();
    // The Search command: the search dialog, then its results on the Search Results tab.
    void Query();
    // The New Bookmark command for the item selected in the tree.
    void AddBookMark();
    void ReLoadBookMarks();

    // Commands that would change the user library ask this first: when the library is read-only it says so and
    // refuses, so nothing fails half-way.
    bool VerifyUserWritable();
    // The permission rules for the current item and the user's name; false when there is no current item.
    bool VerifyAddEditPermission();
    bool VerifyDeletePermission();
    // "You do not have permission to modify this item..." with OK and Help.
    void ShowNoPermission();
    // The current item is gone while an edit flow runs: Yes reloads the tree, No removes the item's node.
    void ItemVanished();

    // Adding and editing the user's items through their dialogs; the tree and the panes follow at once.
    void AddCategory();
    void EditCategory();
    // Edits the current item with the dialog of its kind.
    void EditItem();
    void AddClassModule();
    void EditClassOrModule();
    void AddProcedureMember();
    void EditProcedureOrMember();
    // The Import command: a source file, or a component of the open project, becomes a new class or module with one
    // item per procedure, property and declaration section, all written in one transaction.
    // file: a code file to start the dialog with (the program opened with a file from the desktop).
    void ImportClassModule(const QString& file = QString());

    // The Export command: the export window for the item on show.
    void ExportItem();
    // The Copy command: from the page of the detail pane on show.
    void CopyItem();
    // The host whose projects the export window may write into (the project opened by the add-in); nullptr when
    // there is none.
    VBHost::Host* VBInstance() const { return m_vbInstance; }
    void SetVBInstance(VBHost::Host* host) { m_vbInstance = host; }

    // Deletes the item on show with everything under it, after the permission check and the question.
    void DeleteItem();
    // Copies the class, module, procedure or member on show into the user library under a new name.
    void SaveAs();
    void SaveAsClassModule();
    void SaveAsProcedureMember();
    // Repairs and compacts both library files (each kept as a dated copy first), then shows the same item again.
    void RepairAndCompact();
    // Reassigns everything recorded under one user name to another.
    void UserNameReplace();
    // The options dialog; on OK the options are written and applied, and a changed location reopens the libraries.
    void SetOptions();
    // The plain text of notes that may be rich text.
    static QString StripRTF(const QString& text);

    QString SelectedKey() const;
    QString KeyOnShow() const { return m_keyOnShow; }
    // The row of the item on show, or nullptr when nothing is on show. Commands act on this item.
    Recordset* ItemOnShow();
    // The editing flows clear the remembered keys before they show a changed item again.
    void ClearKeysOnShow();
    bool Loading() const { return m_loading; }
    int CodeBase() const { return m_codeBase; }

    std::pair<int, int> SplitterPositions() const;
    // Positions of -1 are left alone. Until the control is shown, and big enough to take them, they wait.
    void SetSplitterPositions(int mainPosition, int topPosition);
    void ShowDetailPage(int page);
    void ShowOperationsPage(int page);

    ucItems* Items() const { return ucTree; }
    ucDetailPane* DetailPane() const { return m_detailPane; }
    QTabWidget* Operations() const { return ucOperations; }
    ucBookMark* BookMarks() const;
    ucQueryResults* QueryResults() const;
    CRTFSyntax* Syntax() const { return m_syntax.get(); }

Q_SIGNALS:
    void DetailClick();
    void ItemClick();
    void OperationClick(int page);
    void SwitchCodeView(int filter);
    void Refresh();
    // After a search: how many items it found in each library.
    void SearchFound(int internalCount, int userCount);
    // The libraries were read afresh (a refresh, or files opened again).
    void LibrariesRefreshed();
    // A step of a long command, for the status bar.
    void Progress(const QString& message, int value);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Only the built-in library on show: both are shown, on the same item, so that a new user item can be seen; with
    // keyToShow (taken by value: the keys on show are cleared first), that item is shown again instead.
    void ShowBothLibraries(QString keyToShow = QString());
    void CreateOperations();
    void OperationsAfterRefresh();
    void LoadResources();
    // An empty pane, with the placeholder root of an empty tree selected.
    void ShowNothing(const QString& placeholderKey);
    void ApplySplitterPositions();
    void ShowItem(const QString& key);
    void ApplyOptions();
    bool HasDeclarationsSection(qint32 parentID, bool internalParent);
    void ReportProgress(frmStatus& status, const QString& message, bool step);
    void ucItems_NodeClick(const QString& key);
    // The current item when an edit flow may change it: a user item of one of types that the user may edit.
    // nullptr when it is gone (after the not-found question), built-in, of another kind, or refused (after the
    // permission message).
    Recordset* ItemToEdit(std::initializer_list<int> types);
    // Saves an edit through the change check; false when nothing was written (declined, or the item vanished and
    // the vanished-item question was asked).
    bool SaveEdit(CChangeCheck& check, const std::function<void(const QDateTime& expected)>& write);
    // Shows an edited item again from the file, its node named anew.
    void ShowEdited(const QString& key, const QString& title);

    CDataProvider* m_provider;
    QSplitter* spltMain = nullptr;
    QSplitter* spltTop = nullptr;
    ucItems* ucTree = nullptr;
    ucDetailPane* m_detailPane = nullptr;
    QTabWidget* ucOperations = nullptr;
    QTreeWidget* lvSearchResults = nullptr;
    ::ucOperations* m_operations = nullptr;
    std::unique_ptr<CRTFSyntax> m_syntax;
    QString m_keyOnShow;
    QString m_exampleKeyOnShow;
    // The root that stands in for an empty user library after a refresh; it is no item.
    QString m_placeholderKey;
    int m_pendingMain = -1;
    int m_pendingTop = -1;
    bool m_loading = false;
    int m_codeBase = -1;
    VBHost::Host* m_vbInstance = nullptr;
};
