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
    Recordset* Categories();
    std::unique_ptr<Recordset> UserCategories();

    // Children.
    std::unique_ptr<Recordset> OpenInternalChildren(qint32 parentID, bool internalCodeParent);
    std::unique_ptr<Recordset> OpenInternalClassModuleChildren(qint32 parentID, bool internalCodeParent);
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
