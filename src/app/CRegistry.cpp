#include "app/CRegistry.h"

#include "app/CProcGuard.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
// INI groups use "/" where the key paths use "\".
QString GroupOf(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

// Numbers are kept with a marker so that a text value "10" and the number 10 stay apart.
constexpr char NumberPrefix[] = "dword:";
// Text that happens to begin like a marker gets one of its own, so that it never reads back as a number.
constexpr char TextPrefix[] = "sz:";
} // namespace

QString CRegistry::SettingsFolder()
{
    const QByteArray env = qgetenv("QUARRY_SETTINGS_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quarry");
}

QString CRegistry::RootFile(RootKey root)
{
    return SettingsFolder() + (root == LocalMachine ? QStringLiteral("/machine.ini") : QStringLiteral("/user.ini"));
}

static std::unique_ptr<QSettings> Open(CRegistry::RootKey root)
{
    QDir().mkpath(CRegistry::SettingsFolder());
    return std::make_unique<QSettings>(CRegistry::RootFile(root), QSettings::IniFormat);
}

void CRegistry::CreateNewKey(const QString& key) const
{
    QUARRY_PROC("CRegistry.CreateNewKey");
    // An INI group exists once it holds a value; an empty marker keeps a bare key visible to EnumerateSubKeys.
    auto s = Open(m_root);
    s->beginGroup(GroupOf(key));
    if (s->childKeys().isEmpty() && s->childGroups().isEmpty())
        s->setValue(QStringLiteral(".key"), QString());
}

void CRegistry::DeleteKey(const QString& key) const
{
    QUARRY_PROC("CRegistry.DeleteKey");
    Open(m_root)->remove(GroupOf(key));
}

void CRegistry::DeleteValue(const QString& key, const QString& valueName) const
{
    QUARRY_PROC("CRegistry.DeleteValue");
    Open(m_root)->remove(GroupOf(key) + QLatin1Char('/') + valueName);
}

QStringList CRegistry::EnumerateSubKeys(const QString& key) const
{
    QUARRY_PROC("CRegistry.EnumerateSubKeys");
    auto s = Open(m_root);
    s->beginGroup(GroupOf(key));
    return s->childGroups();
}

QVariant CRegistry::GetKeyValue(const QString& key, const QString& valueName) const
{
    QUARRY_PROC("CRegistry.GetKeyValue");
    auto s = Open(m_root);
    const QVariant v = s->value(GroupOf(key) + QLatin1Char('/') + valueName);
    if (!v.isValid())
        return {};
    const QString text = v.toString();
    if (text.startsWith(QLatin1String(NumberPrefix)))
        return QVariant(static_cast<qint32>(text.mid(int(sizeof(NumberPrefix)) - 1).toLongLong()));
    if (text.startsWith(QLatin1String(TextPrefix)))
        return QVariant(text.mid(int(sizeof(TextPrefix)) - 1));
    return QVariant(text);
}

void CRegistry::SetKeyValue(const QString& key, const QString& valueName, const QVariant& value, ValueKind kind) const
{
    QUARRY_PROC("CRegistry.SetKeyValue");
    auto s = Open(m_root);
    const QString path = GroupOf(key) + QLatin1Char('/') + valueName;
    const QString text = value.toString();
    if (kind == KindNumber)
        s->setValue(path, QLatin1String(NumberPrefix) + QString::number(static_cast<qint32>(value.toLongLong())));
    else if (text.startsWith(QLatin1String(NumberPrefix)) || text.startsWith(QLatin1String(TextPrefix)))
        s->setValue(path, QLatin1String(TextPrefix) + text);
    else
        s->setValue(path, text);
    s->remove(GroupOf(key) + QStringLiteral("/.key"));
}
