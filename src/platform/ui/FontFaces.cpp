#include "platform/ui/FontFaces.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTextCharFormat>
#include <atomic>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace
{
struct Known
{
    std::mutex lock;
    bool haveFamilies = false;
    // Fonts were added or removed since the families were read: what was found is forgotten at the next question.
    std::atomic<bool> stale{false};
    bool watching = false;
    QSet<QString> families; // case-folded, as Qt matches them
    QHash<QString, QString> faces;
};

Known& State()
{
    // Never destroyed: the start-up thread may still be asking when the program ends.
    static auto* known = new Known;
    return *known;
}

// A family as Qt matches it: without case, and without the foundry of a name "Family [foundry]" (which is how a
// family that comes from several foundries is listed).
QString Folded(const QString& name)
{
    const qsizetype bracket = name.indexOf(QLatin1String(" ["));
    return (bracket > 0 && name.endsWith(QLatin1Char(']')) ? name.left(bracket) : name).trimmed().toCaseFolded();
}

void Learn(Known& known, const QStringList& families)
{
    if (!known.watching) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [&known] { known.stale = true; });
            known.watching = true;
        }
    }
    known.faces.clear();
    known.families.clear();
    known.families.reserve(families.size());
    for (const QString& family : families)
        known.families.insert(Folded(family));
    known.haveFamilies = true;
}

QString String(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The face the font configuration chooses for the family, as Qt names it; empty when there is none Qt has.
QString Chosen(const Known& known, const QString& family, bool bold, bool italic)
{
    FcPattern* wanted = FcPatternCreate();
    if (!wanted)
        return QString();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (!match)
        return QString();
    // Qt lists a face under its first family name, and tells its files apart by foundry.
    const QString chosen = String(match, FC_FAMILY);
    const QString foundry = String(match, FC_FOUNDRY);
    FcPatternDestroy(match);
    if (chosen.isEmpty() || !known.families.contains(Folded(chosen)))
        return QString();
    return foundry.isEmpty() ? chosen : QStringLiteral("%1 [%2]").arg(chosen, foundry);
}
} // namespace

QString FontFaces::Face(const QString& family, bool bold, bool italic)
{
    if (family.isEmpty())
        return family;
    Known& known = State();
    const std::lock_guard<std::mutex> held(known.lock);
    if (known.stale.exchange(false) || !known.haveFamilies)
        Learn(known, QFontDatabase::families());
    const QString folded = Folded(family);
    if (known.families.contains(folded))
        return family;
    const QString key = folded + QLatin1Char(bold ? '1' : '0') + QLatin1Char(italic ? '1' : '0');
    auto found = known.faces.constFind(key);
    if (found == known.faces.constEnd()) {
        const QString chosen = Chosen(known, family, bold, italic);
        found = known.faces.insert(key, chosen.isEmpty() ? family : chosen);
    }
    return found.value();
}

void FontFaces::ResolveFamilies(QList<QTextCharFormat>& formats)
{
    for (QTextCharFormat& format : formats) {
        const QStringList families = format.fontFamilies().toStringList();
        if (families.isEmpty())
            continue;
        const QString face = Face(families.first(), format.fontWeight() >= QFont::DemiBold, format.fontItalic());
        if (face != families.first())
            format.setFontFamilies(QStringList{face});
    }
}

void FontFaces::KnowFamilies(const QStringList& families)
{
    Known& known = State();
    const std::lock_guard<std::mutex> held(known.lock);
    Learn(known, families);
}
