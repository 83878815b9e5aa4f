#include "app/CRegistry.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "platform/Prompter.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>

namespace
{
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

// Says once per run (per settings folder) that the settings cannot be kept, and why.
void WarnIfNotWritten(const QSettings& s)
{
    QUARRY_PROC("CRegistry.WarnIfNotWritten");
    // Only a failed write: a file that reads badly is rewritten whole by the next write.
    if (s.status() != QSettings::AccessError)
        return;
    static QSet<QString> warned;
    const QString file = s.fileName();
    const QString folder = QFileInfo(file).path();
    if (warned.contains(folder))
        return;
    warned.insert(folder);
    // Not a string table entry: the table has no message for this.
    const QString text = QStringLiteral("Quarry cannot save its settings to %1: %2.\n\nSettings changed in this "
                                        "session will not be kept.")
                             .arg(QDir::toNativeSeparators(file), CRegistry::WriteProblem(file));
    // Start-up shows the wait cursor; a message needs the arrow.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    try {
        Prompter::Current().MsgBox(text, Msg::OKOnly | Msg::Exclamation);
    } catch (const CQuarryError&) {
        // No prompter (a tool without windows): nobody to tell.
    }
    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

void Sync(QSettings& s)
{
    s.sync();
    WarnIfNotWritten(s);
}

void Written(QSettings& s)
{
    if (g_batchDepth == 0)
        Sync(s);
}
} // namespace

QString CRegistry::WriteProblem(const QString& file)
{
    QUARRY_PROC("CRegistry.WriteProblem");
    const QString folder = QFileInfo(file).path();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        QString ancestor = QFileInfo(folder).path();
        while (!QFileInfo::exists(ancestor) && QFileInfo(ancestor).path() != ancestor)
            ancestor = QFileInfo(ancestor).path();
        const QFileInfo ancestorInfo(ancestor);
        QString why = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
        if (ancestorInfo.exists() && !ancestorInfo.isDir())
            why += QStringLiteral(": %1 is a file").arg(QDir::toNativeSeparators(ancestor));
        else if (ancestorInfo.exists() && !ancestorInfo.isWritable())
            why += QStringLiteral(": %1 is not writable").arg(QDir::toNativeSeparators(ancestor));
        return why;
    }
    if (!folderInfo.isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(QDir::toNativeSeparators(folder));
    if (!folderInfo.isWritable())
        return QStringLiteral("the folder %1 is not writable").arg(QDir::toNativeSeparators(folder));
    const QFileInfo fileInfo(file);
    if (fileInfo.isDir())
        return QStringLiteral("a folder stands in its place");
    if (fileInfo.exists() && !fileInfo.isWritable())
        return QStringLiteral("the file is read-only");
    // Nothing visibly wrong: a trial write tells what the system says (a full disk, say).
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    if (probe.write(QByteArray(64 * 1024, ' ')) < 0 || !probe.flush())
        return probe.errorString();
    return QStringLiteral("the file could not be written");
}

CRegistry::BatchScope::BatchScope()
{
    ++g_batchDepth;
}

CRegistry::BatchScope::~BatchScope()
{
    if (--g_batchDepth == 0) {
        Sync(Open(CurrentUser));
        Sync(Open(LocalMachine));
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
    QString stored;
    if (kind == KindNumber)
        stored = QLatin1String(NumberPrefix) + QString::number(static_cast<qint32>(value.toLongLong()));
    else if (text.startsWith(QLatin1String(NumberPrefix)) || text.startsWith(QLatin1String(TextPrefix)))
        stored = QLatin1String(TextPrefix) + text;
    else
        stored = text;
    const QString marker = GroupOf(key) + QStringLiteral("/.key");
    // A value as it is already stored is not written again: every write replaces the file and waits for the disk.
    const QVariant present = s->value(path);
    if (present.isValid() && present.toString() == stored && !s->contains(marker))
        return;
    s->setValue(path, stored);
    s->remove(marker);
    Written(*s);
}
