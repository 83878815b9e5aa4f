#pragma once

#include <QString>
#include <functional>
#include <memory>

class Database;

// Engine-wide state and the operations on closed files. One engine serves the process.
class DbEngine
{
public:
    static DbEngine& Instance();

    // The workgroup file and the default user are recorded for the error log; files carry no user accounts.
    void SetSystemDB(const QString& path) { m_systemDB = path; }
    QString SystemDB() const { return m_systemDB; }
    void SetDefaultUser(const QString& user) { m_defaultUser = user; }
    QString DefaultUser() const { return m_defaultUser; }
    void SetDefaultPassword(const QString&) {}

    // How long a save waits for another connection's lock before it fails with "locked" (3260).
    int BusyTimeoutMs() const { return m_busyTimeoutMs; }
    void SetBusyTimeoutMs(int ms) { m_busyTimeoutMs = ms; }

    // Whether every commit waits for the disk. Always on in the program; tests of other things may turn it off.
    bool DurableWrites() const { return m_durable; }
    void SetDurableWrites(bool on) { m_durable = on; }

    QString Version() const;

    // Called while an open compares the file's size with its page count; tests put another writer's commit there.
    using OpenProbe = std::function<void()>;
    void SetOpenProbe(OpenProbe probe) { m_openProbe = std::move(probe); }

    // Rounds of key derivation for keyed files. The built-in library's password ships with the program, so slow
    // derivation protects nothing and would only be paid at every start.
    static constexpr int KeyDerivationRounds = 16;

    // Opens a library file, or a library on a server when path is a postgresql:// connection string (the server
    // says who may log in; no password is kept here). connect is "" or ";PWD=<password>". Throws CQuarryError: 3024 no such file,
    // 3044 invalid path, 3031 wrong password, 3343 not a library file, 3049 damaged file.
    std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                           const QString& connect = QString());

    // Creates a new, empty file (keyed when connect carries a password); fails when the file exists.
    std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& connect = QString());

    // Copies a closed file into a new compact one; the copy is keyed like the source.
    void CompactDatabase(const QString& source, const QString& destination, const QString& connect = QString());
    // Checks a closed file and, when damaged, rebuilds it in place from what can still be read.
    void RepairDatabase(const QString& path, const QString& connect = QString());

    // Writes are durable at commit; kept so callers can say where pending writes must be on disk.
    void Idle() {}

    // The password part of a connect string ("" when none).
    static QString PasswordOf(const QString& connect);

    // The cipher library builds its tables of algorithms when they are first used, which costs more than all the
    // rest of opening a keyed file; this builds them ahead. Safe on any thread, beside opens on others.
    static void PrepareCipher();

private:
    DbEngine() = default;
    // A library on a server, named by a postgresql:// connection string.
    std::unique_ptr<Database> OpenServerDatabase(const QString& url, bool exclusive, bool readOnly);
    QString m_systemDB;
    QString m_defaultUser = QStringLiteral("Admin");
    int m_busyTimeoutMs = 2000;
    bool m_durable = true;
    OpenProbe m_openProbe;
};
