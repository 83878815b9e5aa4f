#pragma once

#include "store/CItemDetails.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class CQuarryError;
class CRTFSyntax;
class Database;
class Recordset;

// The one object that opens the two libraries and answers every read of them.
class CDataProvider
{
public:
    // What to do when a library file is missing or cannot be used: ask for its folder (the window), or fail at
    // once with a message naming the file and the reason (the command line, which never asks).
    enum class WhenUnusable
    {
        Relocate,
        Fail
    };
    // Opens both libraries; a missing file starts the relocation dialogue. Throws CQuarryError on any other
    // failure, and QuarryErr::EndProgram when the user chose to leave.
    explicit CDataProvider(WhenUnusable whenUnusable = WhenUnusable::Relocate);
    ~CDataProvider();
    CDataProvider(const CDataProvider&) = delete;
    CDataProvider& operator=(const CDataProvider&) = delete;

    void OpenDatabases();
    void CloseDatabases();

    Database* InternalDatabase() const { return m_icdb.get(); }
    Database* UserDatabase() const { return m_ucdb.get(); }
    QString InternalDatabaseName() const { return m_icdbPath; }
    QString UserDatabaseName() const { return m_ucdbPath; }
    static QString TableItemDetailsName() { return QStringLiteral("tblItemDetails"); }

    // The user library opens read-only when it cannot be written (a read-only file, folder, share or file system);
    // the reason says which, for the window and for the refusal of commands that would write.
    bool UserReadOnly() const { return !m_userReadOnlyReason.isEmpty(); }
    QString UserReadOnlyReason() const { return m_userReadOnlyReason; }
    // Why a library file at path cannot be written, or empty text when it can.
    static QString ReadOnlyReason(const QString& path);

    static bool ValidateDatabaseLocation(const QString& folder);
    static bool ValidateUserDatabaseLocation(const QString& folder);

    QString Version() const;
    QString ReleaseDate() const;

    // Current and look-up items.
    void SetCurrentItemDetail(qint32 itemID, bool internal);
    // The current row read afresh, or nullptr when there is none.
    Recordset* CurrentItemDetails();
    qint32 CurrentItemID() const { return m_currentID; }
    bool CurrentItemInternal() const { return m_currentInternal; }
    bool ItemExists(qint32 itemID, bool internal);
    Recordset* TempCurrentItemDetail(qint32 itemID, bool internal);
    QString GetCategoryName(qint32 categoryID, bool internal);

    // Tree rows and categories.
    Recordset* TreeItems();
    std::unique_ptr<Recordset> UserTreeItems();
    // What the tree needs at start: the user's categories, classes and modules, and the user's items under built-in
    // classes and modules. The items of the user's own classes and modules come with UserTreeChildren when opened.
    std::unique_ptr<Recordset> UserTreeTop();
    // The tree rows of the items under one of the user's classes or modules, in the order of UserTreeItems.
    std::unique_ptr<Recordset> UserTreeChildren(qint32 parentID);
    Recordset* Categories();
    std::unique_ptr<Recordset> UserCategories();

    // Children.
    std::unique_ptr<Recordset> OpenInternalChildren(qint32 parentID, bool internalCodeParent);
    std::unique_ptr<Recordset> OpenInternalClassModuleChildren(qint32 parentID, bool internalCodeParent);
    // The same rows in the same order with the tree's columns only (those of TreeItems): what a node needs to show
    // its children, without their code, notes and dates.
    std::unique_ptr<Recordset> OpenInternalTreeChildren(qint32 parentID, bool internalCodeParent, bool ofClassModule);
    std::unique_ptr<Recordset> OpenUserClassModuleChildren(qint32 parentID, bool internalCodeParent);
    std::unique_ptr<Recordset> OpenUserCategoryChildren(qint32 categoryID, bool internalCategory);

    bool HasDeclaration(qint32 parentID, bool internal);
    // Every reserved word in its stored spelling (the syntax colouring loads them once).
    QStringList ReservedWords();
    // Replaces word with its stored spelling when it is a reserved word.
    bool IsReservedWord(QString& word);

    // Dependencies of a procedure; nullptr for any other type.
    std::unique_ptr<Recordset> Dependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID,
                                            bool internalCodeParent);
    bool HasDependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID, bool internalCodeParent);
    std::unique_ptr<Recordset> OtherDependencies(qint32 itemID);

    // --- Writing (the user library only). Every add and update runs the write protocol: up to five attempts, a
    // conflict (3197, 3260) rolled back and retried after a random wait of 0 to 500 ms, anything else raised.
    // An add returns the new ItemID; when every attempt met a conflict the last conflict is raised instead.
    qint32 AddCategory(const CItemDetails& details, const QString& userName);
    qint32 AddClassModule(const CItemDetails& details, bool withExample, const QString& userName);
    qint32 AddProcedureMember(const CItemDetails& details, bool withCode, bool withNotes, bool withExample,
                              const QString& userName);
    // A class or module with its children (their ParentID is the new item's id), written in one transaction: after
    // a failure none of them is in the library. Returns the new id; childIDs receives the children's ids in order.
    qint32 AddClassModuleWithChildren(const CItemDetails& classModule, const QList<CItemDetails>& children,
                                      const QString& userName, QList<qint32>* childIDs = nullptr);
    // Updates edit the current user item. With a valid expectedStamp the item's stamp (DateModified, else
    // DateCreated) is compared with it inside the same write: when another user saved in between, nothing is
    // written and QuarryErr::StampChanged is raised, so the caller can ask before overwriting.
    void UpdateCategory(const CItemDetails& details, const QString& userName,
                        const QDateTime& expectedStamp = QDateTime());
    void UpdateClassModule(const CItemDetails& details, bool withExample, const QString& userName,
                           const QDateTime& expectedStamp = QDateTime());
    void UpdateProcedureMember(const CItemDetails& details, bool withCode, bool withNotes, bool withExample,
                               const QString& userName, const QDateTime& expectedStamp = QDateTime());
    // Deletes the current user item, everything under it, their bookmarks and the dependency rows naming them.
    void DeleteCurrentItem();
    bool CategoryExists(const QString& title);
    bool ClassOrModuleExists(const QString& title, qint32 parentID, bool internalCodeParent);
    bool MemberOrProcedureExists(const QString& title, qint32 parentID, bool internalCodeParent);

    // --- Bookmarks (the user library).
    std::unique_ptr<Recordset> UserBookMarks(const QString& user);
    void AddUserBookMark(const QString& user, const QString& key, const QString& title, const QString& note);
    void UpdateUserBookMark(const QString& user, const QString& key, const QString& title, const QString& note);
    void DeleteUserBookMark(const QString& user, const QString& key);
    // Removes every user's bookmarks on user item itemID (aU12, BU12; never aU120 or aI12).
    void RemoveBookMarks(qint32 itemID);

    // --- Users and maintenance of the files.
    // Every distinct name recorded as creator, last editor or bookmark owner, in ascending order; false when none.
    bool Users(QStringList& names);
    // Renames a user wherever the user library records the name; the built-in library is never touched.
    void ChangeUserName(const QString& oldName, const QString& newName);
    // Opens the file for this process alone and keeps the handle in its slot; false with the reason when another
    // program has it open, it is missing, or it cannot be written (a library that cannot be written is never
    // repaired or compacted, so nothing is attempted on a read-only share).
    bool ExclusiveICDB(QString& message);
    bool ExclusiveUCDB(QString& message);
    // Keeps a dated copy of the closed file beside it, then repairs it in place. False with the reason when the
    // file is beyond saving: the original and its copy are both left where they are.
    bool RepairICDB(QString& message);
    bool RepairUCDB(QString& message);
    // Compacts the closed file and returns its new size; a failure is raised and leaves the file as it was.
    qint64 CompactICDB();
    qint64 CompactUCDB();
    // Compacts source into destination and returns the destination's size. Without a destination the compact copy
    // is written beside the source as NAME.TMP, opened and checked, and only then renamed over the source in one
    // step: the source stays in place until its replacement is known good.
    static qint64 CompactDatabase(const QString& source, const QString& destination = QString(),
                                  const QString& password = QString());
    // Puts a finished file in place of target in one step (the path names either the old file or the new one at every
    // moment), with the file and the folder entry on disk before it returns; throws 3044 naming both when it cannot.
    static void ReplaceFileDurably(const QString& source, const QString& target, const QString& procedure);
    // The dated copies kept of a library file, oldest first; at most BackupsKept of them.
    static QStringList Backups(const QString& path);
    static constexpr int BackupsKept = 3;
    // Called at the named points of a compaction ("written": the checked copy is complete; "replaced": it has taken
    // the source's place), so that a test can stop the process there.
    using CompactionProbe = std::function<void(const char* stage)>;
    static void SetCompactionProbe(CompactionProbe probe);

    // --- Permissions, for any item by its identity.
    bool VerifyAddEditPermission(qint32 itemID, bool internal, const QString& userName);
    bool VerifyDeletePermission(qint32 itemID, bool internal, const QString& userName);
    bool VerifyCanEditChildren(qint32 itemID, bool internal, const QString& userName);

    // The stamp the change check compares: DateModified, else DateCreated; and who set it.
    static QDateTime StampOf(const Recordset& row);
    static QString StampUserOf(const Recordset& row);

    // Time and chance, replaceable so that tests are exact and never sleep.
    using Clock = std::function<QDateTime()>;
    using RetryWait = std::function<void(int milliseconds)>;
    using RandomSource = std::function<int(int bound)>;  // 0 <= result < bound
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetRetryWait(RetryWait wait) { m_retryWait = std::move(wait); }
    void SetRandomSource(RandomSource random) { m_random = std::move(random); }
    static constexpr int WriteAttempts = 5;

    // How many seeks the current-item cursors have made (a repeated request must not seek again).
    int CurrentSeekCount() const;

private:
    static std::unique_ptr<Database> OpenInternal(const QString& path, bool exclusive = false);
    static std::unique_ptr<Database> OpenUser(const QString& path, bool readOnly = false);
    std::unique_ptr<Database> OpenUserAsItIs(const QString& path);
    static CQuarryError Unusable(const QString& libraryName, const QString& path, const CQuarryError& why);
    static QString Relocate(const QString& libraryName, const QString& path, const CQuarryError& why,
                            const QString& pickerTitle, const std::function<void(const QString& folder)>& open);
    void RelocateInternal(const CQuarryError& why);
    void RelocateUser(const CQuarryError& why);
    std::unique_ptr<Recordset> DeclarationLookup(Database& db, qint32 itemID, qint32 parentID);
    Recordset& LookupCursor(bool internal);
    void RequireWritable(const char* source) const;
    QString Colour(const QString& text);
    QDateTime Now() const;
    // Runs one attempt of a write in a transaction, retrying conflicts as the write protocol says.
    void WriteWithRetry(const char* source, const std::function<void()>& attempt);
    void SetTextColumn(Recordset& rs, const char* column, const QString& value);
    void SetColouredColumns(Recordset& rs, const char* column, const char* rtfColumn, const QString& value);
    void SetNewItemColumns(Recordset& rs, const CItemDetails& d, const QString& userName);
    void UpdateCurrent(const char* source, const QDateTime& expectedStamp,
                       const std::function<void(Recordset&, const QDateTime& now)>& setColumns);
    bool ExistsInBoth(const QString& sql, const QVariantList& params);
    bool OpenExclusive(bool internal, QString& message);
    bool Repair(const QString& path, const QString& connect, QString& message);
    // Copies the closed file beside itself under a dated name (written whole, then renamed) and drops the oldest
    // copies beyond BackupsKept; returns the copy's path.
    QString BackUp(const QString& path) const;
    void DeleteUserRow(qint32 itemID);

    WhenUnusable m_whenUnusable = WhenUnusable::Relocate;
    QString m_icdbPath;
    QString m_ucdbPath;
    QString m_userReadOnlyReason;
    bool m_currentInternal = false;
    qint32 m_currentID = -1;
    bool m_currentKnown = false;
    std::unique_ptr<Database> m_icdb;
    std::unique_ptr<Database> m_ucdb;
    std::unique_ptr<Recordset> m_icCurrent;
    std::unique_ptr<Recordset> m_ucCurrent;
    std::unique_ptr<Recordset> m_icLookup;
    std::unique_ptr<Recordset> m_ucLookup;
    std::unique_ptr<Recordset> m_icCategories;
    std::unique_ptr<Recordset> m_icTreeItems;
    std::unique_ptr<Recordset> m_reservedWords;
    Recordset* m_current = nullptr;
    std::unique_ptr<CRTFSyntax> m_syntax;
    Clock m_clock;
    RetryWait m_retryWait;
    RandomSource m_random;
};
