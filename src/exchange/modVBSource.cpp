/*
 * Splits the text of a Visual Basic module or class file into its name, its declarations section
 * and its procedure items. A first pass drops the header and gathers the VERSION, BEGIN/END and
 * Attribute lines into the file's fields. A second pass walks the remaining lines. A comment block
 * directly above a procedure goes with that procedure, and Property Get/Let/Set of the same name
 * are merged into one item. Each piece is joined with CR LF after losing its blank lines at both
 * ends.
 */
#include "exchange/modVBSource.h"

#include "app/CProcGuard.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{
// Group 1 is the kind (with Get/Let/Set for properties), group 2 the name. A Declare line does not
// match, because Declare stands where Sub or Function must come.
const QRegularExpression& ProcStart()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:Public|Private|Friend)\\s+)?(?:Static\\s+)?(Sub|Function|Property\\s+(?:Get|Let|Set))"
                       "\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The word boundary keeps an identifier such as "End Subtotal" from ending a procedure.
const QRegularExpression& ProcEnd()
{
    static const QRegularExpression re(QStringLiteral("^\\s*End\\s+(Sub|Function|Property)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool IsComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('\'')) || t.startsWith(QLatin1String("Rem "), Qt::CaseInsensitive);
}

// Blank lines are trimmed only at both ends; blank lines inside are kept.
QString Join(const QStringList& lines)
{
    QStringList copy = lines;
    while (!copy.isEmpty() && copy.first().trimmed().isEmpty())
        copy.removeFirst();
    while (!copy.isEmpty() && copy.last().trimmed().isEmpty())
        copy.removeLast();
    return copy.join(QStringLiteral("\r\n"));
}
} // namespace

VBSourceFile SplitVBSource(const QString& text)
{
    QUARRY_PROC("modVBSource.SplitVBSource");
    VBSourceFile file;
    QString normalised = text;
    // CR LF becomes LF before splitting, so the lines hold no line ends.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalised.split(QLatin1Char('\n'));

    // Class header and attributes belong to the file, not to any item.
    static const QRegularExpression nameAttr(QStringLiteral("^\\s*Attribute\\s+VB_Name\\s*=\\s*\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList body;
    bool inHeader = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QString t = line.trimmed();
        // VERSION counts only on the first line; the word CLASS anywhere on it marks a class.
        if (i == 0 && t.startsWith(QLatin1String("VERSION "), Qt::CaseInsensitive)) {
            file.IsClass = t.contains(QLatin1String("CLASS"), Qt::CaseInsensitive);
            continue;
        }
        // BEGIN opens a header block only before any body line is kept.
        if (t.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 && body.isEmpty()) {
            inHeader = true;
            continue;
        }
        if (inHeader) {
            // Every line up to the first END, another BEGIN included, is dropped.
            if (t.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
                inHeader = false;
            continue;
        }
        // Attribute lines are dropped wherever they stand; only VB_Name supplies the file's name.
        if (t.startsWith(QLatin1String("Attribute "), Qt::CaseInsensitive)) {
            const auto m = nameAttr.match(line);
            if (m.hasMatch())
                file.Name = m.captured(1);
            continue;
        }
        body << line;
    }

    QStringList declarations;
    QStringList pending;  // comments and blanks that may belong to the next procedure
    int i = 0;
    // Only Property items are searched, so a Sub and a Property of the same name stay apart.
    auto findProc = [&](const QString& name) -> VBProcedure* {
        for (auto& p : file.Procedures)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0 && p.Kind == QLatin1String("Property"))
                return &p;
        return nullptr;
    };
    while (i < body.size()) {
        const QString& line = body.at(i);
        const auto start = ProcStart().match(line);
        if (!start.hasMatch()) {
            // Comments and blanks wait in pending until a code line or a procedure decides where
            // they go; a code line takes them all into declarations.
            if (IsComment(line)) {
                pending << line;
            } else if (line.trimmed().isEmpty()) {
                pending << line;
            } else {
                // Code outside a procedure: declarations, with the comments before it.
                declarations << pending << line;
                pending.clear();
            }
            ++i;
            continue;
        }
        // The comment block right above the procedure goes with it; anything before a blank line stays behind.
        int split = int(pending.size());
        // From pending [comment A, blank, comment B, comment C], lead becomes [B, C] and before
        // becomes [A, blank].
        while (split > 0 && IsComment(pending.at(split - 1)))
            --split;
        const QStringList lead = pending.mid(split);
        const QStringList before = pending.mid(0, split);
        // Lines before the lead are kept in declarations only ahead of the first procedure; after
        // it they are not kept.
        if (file.Procedures.isEmpty())
            declarations << before;
        pending.clear();

        QStringList procLines = lead;
        // Lines are taken up to and including the first End line; without one the procedure runs
        // to the end of the body.
        while (i < body.size()) {
            procLines << body.at(i);
            const bool end = ProcEnd().match(body.at(i)).hasMatch();
            ++i;
            if (end)
                break;
        }
        // The first word, with its case set: "PROPERTY GET" gives "Property".
        QString kind = start.captured(1).section(QLatin1Char(' '), 0, 0);
        kind = kind.left(1).toUpper() + kind.mid(1).toLower();
        const QString name = start.captured(2);
        if (kind == QLatin1String("Property")) {
            if (VBProcedure* existing = findProc(name)) {
                // A later accessor of the same property is added to the existing item after a
                // blank line.
                existing->Code += QStringLiteral("\r\n\r\n") + Join(procLines);
                continue;
            }
        }
        file.Procedures.append({name, kind, Join(procLines)});
    }
    // Lines pending after the last procedure are not added to any item.
    file.Declarations = Join(declarations);
    return file;
}
