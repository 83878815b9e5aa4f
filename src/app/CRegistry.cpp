#include "app/CRegistry.h"

#include "app/CProcGuard.h"

#include <QDir>
#include <QHash>
#include <QSettings>
#include <memory>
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

namespace
{
int g_batchDepth = 0;

// One settings object per file for the whole run: opening and re-reading the file on every call is what made
// start-up slow. Writes reach the disk at once, or at the end of a batch.
QSettings& Open(CRegistry::RootKey root)
{
    static QHash<QString, std::shared_ptr<QSettings>> open;
    const QString file = CRegistry::RootFile(root);
    auto it = open.find(file);
    if (it == open.end()) {
        QDir().mkpath(CRegistry::SettingsFolder());
        it = open.insert(file, std::make_shared<QSettings>(file, QSettings::IniFormat));
    }
    return **it;
}

void Written(QSettings& s)
{
    if (g_batchDepth == 0)
        s.sync();
}
} // namespace

CRegistry::BatchScope::BatchScope()
{
    ++g_batchDepth;
}

CRegistry::BatchScope::~BatchScope()
{
    if (--g_batchDepth == 0) {
        Open(CurrentUser).sync();
        Open(LocalMachine).sync();
    }
}

void CRegistry::CreateNewKey(const QString& key) const
{
    QUARRY_PROC("CRegistry.CreateNewKey");
    // An INI group exists once it holds a value; an empty marker keeps a bare key visible to EnumerateSubKeys.
    QSettings& s = Open(m_root);
    s.beginGroup(GroupOf(key));
    const bool empty = s.childKeys().isEmpty() && s.childGroups().isEmpty();
    s.endGroup();
    if (empty) {
        s.setValue(GroupOf(key) + QStringLiteral("/.key"), QString());
        Written(s);
    }
}

void CRegistry::DeleteKey(const QString& key) const
{
    QUARRY_PROC("CRegistry.DeleteKey");
    QSettings& s = Open(m_root);
    s.remove(GroupOf(key));
    Written(s);
}

void CRegistry::DeleteValue(const QString& key, const QString& valueName) const
{
    QUARRY_PROC("CRegistry.DeleteValue");
    QSettings& s = Open(m_root);
    s.remove(GroupOf(key) + QLatin1Char('/') + valueName);
    Written(s);
}

QStringList CRegistry::EnumerateSubKeys(const QString& key) const
{
    QUARRY_PROC("CRegistry.EnumerateSubKeys");
    QSettings& s = Open(m_root);
    s.beginGroup(GroupOf(key));
    const QStringList groups = s.childGroups();
    s.endGroup();
    return groups;
}

QVariant CRegistry::GetKeyValue(const QString& key, const QString& valueName) const
{
    QUARRY_PROC("CRegistry.GetKeyValue");
    QSettings* s = &Open(m_root);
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
    QSettings* s = &Open(m_root);
    const QString path = GroupOf(key) + QLatin1Char('/') + valueName;
    const QString text = value.toString();
    if (kind == KindNumber)
        s->setValue(path, QLatin1String(NumberPrefix) + QString::number(static_cast<qint32>(value.toLongLong())));
    else if (text.startsWith(QLatin1String(NumberPrefix)) || text.startsWith(QLatin1String(TextPrefix)))
        s->setValue(path, QLatin1String(TextPrefix) + text);
    else
        s->setValue(path, text);
    s->remove(GroupOf(key) + QStringLiteral("/.key"));
    Written(*s);
}
