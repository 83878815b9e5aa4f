#pragma once

#include "store/CItemDetails.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class Database;

// Points the settings at a fresh folder for the length of a test, and restores the old value afterwards.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

// Where a test's user library lives: a file, or a database of its own on the test server that scripts/test.sh starts
// (its connection string in QUARRY_TEST_PG).
enum class StoreBackend
{
    File,
    Server
};
std::string BackendName(const ::testing::TestParamInfo<StoreBackend>& info);

// Small real library files in a temporary folder: a built-in library keyed with the password and a user library,
// with the machine settings pointing at them.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString Folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString ICPath() const;
    QString UCPath() const;

    // Adds a row to an open library and returns its id.
    static qint32 AddRow(Database& db, int type, const QString& title, qint32 parentID, bool internalParent,
                         qint32 categoryID, bool internalCategory, bool internalCode, bool declaration = false,
                         int procType = 1, const QString& code = QString());

    // The tiny built-in library: two categories, a module with declarations and two procedures (one depending on
    // the other), a class with a property and a member; reserved words; the version record.
    static void BuildInternalLibrary(const QString& path);
    // The ItemID of the row with this title, or -1.
    static qint32 IdOf(Database& db, const QString& title);
    static void BuildUserLibrary(const QString& path);
    static void PointSettingsAt(const QString& icFolder, const QString& ucFolder);
    // Zeroes one page that holds rows of tblItemDetails in a closed plain library file; returns the file's bytes
    // afterwards, or nothing when the table has a single page.
    static QByteArray SpoilAPageOfItems(const QString& path);

    std::unique_ptr<SettingsSandbox> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Chosen before SetUp. A server test is skipped, saying why, when no test server is given.
    StoreBackend m_backend = StoreBackend::File;
    // The user library's database on the server, made empty with the schema for each test and dropped after it.
    QString m_serverUrl;
    QString m_serverDatabase;
};

// The same test over a user library in a file and on a server.
class BackendFixture : public LibraryFixture, public ::testing::WithParamInterface<StoreBackend>
{
protected:
    void SetUp() override
    {
        m_backend = GetParam();
        LibraryFixture::SetUp();
    }
};

#define QUARRY_ON_BOTH_BACKENDS(suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(StoreBackend::File, StoreBackend::Server), BackendName)
