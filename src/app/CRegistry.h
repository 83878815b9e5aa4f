#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The settings store: two roots (the current user's and the machine's), each an INI file, with the same key paths
// as ever ("SOFTWARE\Adlar\Quarry\6.0\Options"). QUARRY_SETTINGS_DIR names the folder of both files, so that tests
// and portable installs never touch the real ones. A write that does not reach the disk is reported through the
// prompter, once per run: otherwise settings, the user's name among them, would be lost without a word.
class CRegistry
{
public:
    enum RootKey
    {
        CurrentUser,
        LocalMachine
    };
    enum ValueKind
    {
        KindText = 1,
        KindNumber = 4
    };

    explicit CRegistry(RootKey root = CurrentUser) : m_root(root) {}

    RootKey Root() const { return m_root; }
    void SetRoot(RootKey root) { m_root = root; }

    void CreateNewKey(const QString& key) const;
    void DeleteKey(const QString& key) const;
    void DeleteValue(const QString& key, const QString& valueName) const;
    QStringList EnumerateSubKeys(const QString& key) const;
    // A missing key or value reads as an invalid (empty) variant; numbers come back as qint32, text as QString.
    QVariant GetKeyValue(const QString& key, const QString& valueName) const;
    void SetKeyValue(const QString& key, const QString& valueName, const QVariant& value, ValueKind kind) const;

    // Writes made while one of these lives reach the disk together when the last one ends.
    class BatchScope
    {
    public:
        BatchScope();
        ~BatchScope();
        BatchScope(const BatchScope&) = delete;
        BatchScope& operator=(const BatchScope&) = delete;
    };

    // Where the two roots live.
    static QString SettingsFolder();
    static QString RootFile(RootKey root);

    // Why file cannot be written, as a phrase for a message ("the file is read-only"); looked for when a write
    // has failed.
    static QString WriteProblem(const QString& file);

private:
    RootKey m_root;
};

// The product's root key below either root.
inline const QString& QuarryRootKey()
{
    static const QString key = QStringLiteral("SOFTWARE\\Adlar\\Quarry\\6.0");
    return key;
}
