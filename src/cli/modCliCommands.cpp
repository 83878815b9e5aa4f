/*
 * Carries out the command-line commands list, show, search, export, import, check and copy-library
 * against the built-in and user libraries held by the CCommandLine's CDataProvider. The list,
 * show, search and export commands first call ViewFilter to pick the libraries in view. Show and
 * export then turn a key or a Category/Class/Procedure path into a key with ResolveItem and copy
 * the item's row into ItemFacts. Results go out as tab-separated lines or JSON through cli.Out,
 * and warnings go through cli.Err. Bad usage or a refused action is thrown as
 * CCommandLine::Failure with its exit code; otherwise the command returns Done, NothingFound or
 * Refused. The provider's item look-up cursor is shared, so every field of a row is copied before
 * the next TempCurrentItemDetail call moves it.
 */
#include "cli/modCliCommands.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "browse/CClassView.h"
#include "cli/CLibraryCopy.h"
#include "cli/CLibraryTree.h"
#include "exchange/CAdlarParser.h"
#include "exchange/CExportCode.h"
#include "exchange/CExportFile.h"
#include "exchange/CImportPlan.h"
#include "exchange/modCodeText.h"
#include "search/CSearchRun.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "store/modUserLibraryText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using Failure = CCommandLine::Failure;
using Arguments = CCommandLine::Arguments;

namespace
{
// Field separator of the one-line records written by list, search, import and copy-library, and of
// the ambiguous-path message.
const QString Tab = QStringLiteral("\t");

// The same two words --library accepts, so a printed library name can be passed back as an option
// value.
QString LibraryName(bool internal)
{
    return internal ? QStringLiteral("built-in") : QStringLiteral("user");
}

// A field of a one-line record: line ends and tabs would split the record, so they read as blanks.
QString OneLine(QString text)
{
    // Each character is replaced in place by one space, so the length is kept: "a\r\nb" becomes "a
    // b", with two blanks.
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Text as the library keeps it (CR LF) leaves with the terminal's line ends unless CR LF was asked for.
QString LineEnds(const QString& text, const Arguments& args)
{
    // With --crlf the text goes out as stored, bare LFs included.
    if (args.Has(QStringLiteral("crlf")))
        return text;
    QString out = text;
    // Only CR LF pairs are turned into LF; a lone CR is left in the text.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Empty text stays empty, so nothing at all is printed. Text already ending in LF or CR LF gains
// nothing. Otherwise one line end is added, in the style --crlf picks.
QString WithFinalLineEnd(const QString& text, const Arguments& args)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return text;
    return text + (args.Has(QStringLiteral("crlf")) ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

void PrintJson(CCommandLine& cli, const QJsonValue& value)
{
    // A value that is neither array nor object would come out as an empty object through toObject;
    // the callers pass only arrays and objects.
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    cli.Out(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
}

QJsonValue TextOrNull(const QString& text)
{
    // Empty text is written as JSON null, so an empty column and a null column read the same to
    // the caller.
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Everything about one item that the commands print, read at once: the store's look-up cursor moves on with the next
// look-up (the parent's, the category's), so nothing is read from a row after that.
struct ItemFacts
{
    QString Key;
    qint32 ItemID = 0;
    bool Internal = false;
    int Type = 0;
    bool Declaration = false;
    QString Title;
    // -1 until ReadFacts fills it from the row.
    qint32 ParentID = -1;
    bool InternalParent = false;
    qint32 CategoryID = -1;
    bool InternalCategory = false;
    QString Description, Code, Notes, Example, CreatedBy, ModifiedBy, AppliesTo;
    QDateTime Created, Modified;
    bool ReadOnly = false;
    // Left empty for a category, and Parent is also empty when the parent row is not found.
    QString Category, Parent;

    // The three kinds of item whose Example is taken from their class or module, and that have
    // their own Code.
    bool CodeItem() const
    {
        return Type == ItemType::Procedure || Type == ItemType::Member || Type == ItemType::Property;
    }
    bool ClassOrModule() const { return Type == ItemType::Class || Type == ItemType::Module; }
};

// Fills f from the item's row and returns false when the key matches no row; in that case only
// Key, ItemID and Internal are set. Every column is copied before GetCategoryName and the parent
// look-up, because those move the cursor that row points into. A category gets no Category or
// Parent name.
bool ReadFacts(CDataProvider& provider, const QString& key, ItemFacts& f)
{
    QUARRY_PROC("modCliCommands.ReadFacts");
    f.Key = key;
    f.ItemID = GetIndex(key);
    f.Internal = IsInternal(key);
    Recordset* row = provider.TempCurrentItemDetail(f.ItemID, f.Internal);
    if (row->NoMatch())
        return false;
    // Reads a text column by name through ZLSIfNull, so the fields below hold text rather than a
    // null variant.
    const auto text = [row](const char* column) { return ZLSIfNull(row->Field(QLatin1String(column))); };
    f.Type = row->Field(QStringLiteral("Type")).toInt();
    f.Declaration = YesNo(row->Field(QStringLiteral("Declaration")));
    f.Title = text("Title");
    f.ParentID = row->Field(QStringLiteral("ParentID")).toInt();
    f.InternalParent = YesNo(row->Field(QStringLiteral("InternalCodeParent")));
    f.CategoryID = row->Field(QStringLiteral("CategoryID")).toInt();
    f.InternalCategory = YesNo(row->Field(QStringLiteral("InternalCategory")));
    f.Description = text("Description");
    f.Code = text("Code");
    f.Notes = text("Notes");
    f.Example = text("Example");
    f.CreatedBy = text("CreatedBy");
    f.ModifiedBy = text("ModifiedBy");
    f.AppliesTo = text("AppliesTo");
    f.Created = row->Field(QStringLiteral("DateCreated")).toDateTime();
    f.Modified = row->Field(QStringLiteral("DateModified")).toDateTime();
    f.ReadOnly = YesNo(row->Field(QStringLiteral("ReadOnly")));
    if (f.Type != ItemType::Category) {
        f.Category = provider.GetCategoryName(f.CategoryID, f.InternalCategory);
        // Only the parent's Title is read, straight away, so the cursor left on the parent harms
        // nothing stored in f.
        Recordset* parent = provider.TempCurrentItemDetail(f.ParentID, f.InternalParent);
        if (!parent->NoMatch())
            f.Parent = ZLSIfNull(parent->Field(QStringLiteral("Title")));
    }
    return true;
}

// The example a code item shows is its class's or module's.
QString ExampleOf(CDataProvider& provider, const ItemFacts& f)
{
    // A class or module gives its own Example and a code item gives its parent's. A category, an
    // unknown type or a code item whose parent row is missing gives empty text.
    QUARRY_PROC("modCliCommands.ExampleOf");
    if (f.ClassOrModule())
        return f.Example;
    if (!f.CodeItem())
        return QString();
    // Moves the shared cursor to the parent; f was filled earlier, so its values are unaffected.
    Recordset* parent = provider.TempCurrentItemDetail(f.ParentID, f.InternalParent);
    return parent->NoMatch() ? QString() : ZLSIfNull(parent->Field(QStringLiteral("Example")));
}

// The fields common to show and search JSON. An empty category, parent or description becomes null
// through TextOrNull.
QJsonObject FactsJson(const ItemFacts& f)
{
    return QJsonObject{{QStringLiteral("key"), f.Key},
                       {QStringLiteral("title"), f.Title},
                       {QStringLiteral("type"), modCliCommands::TypeName(f.Type, f.Declaration)},
                       {QStringLiteral("library"), LibraryName(f.Internal)},
                       {QStringLiteral("category"), TextOrNull(f.Category)},
                       {QStringLiteral("parent"), TextOrNull(f.Parent)},
                       {QStringLiteral("description"), TextOrNull(f.Description)}};
}

bool LooksLikeKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("^[IU][0-9]{1,9}$"));
    return key.match(text).hasMatch();
}

// KEY or Category/Class/Procedure, to the item's key. A path that names more than one item is bad usage; the
// message lists them with their keys.
QString ResolveItem(CCommandLine& cli, const QString& argument, int viewFilter)
{
    QUARRY_PROC("modCliCommands.ResolveItem");
    CDataProvider& provider = cli.Provider();
    // A key is only checked to exist. The view filter is not applied to it, so a key reaches an
    // item in either library.
    if (LooksLikeKey(argument)) {
        if (provider.TempCurrentItemDetail(GetIndex(argument), IsInternal(argument))->NoMatch())
            throw Failure{CCommandLine::NothingFound, QStringLiteral("no item has the key ") + argument};
        return argument;
    }
    CLibraryTree tree;
    tree.Load(provider, viewFilter);
    // The path is split on '/', one segment per tree level, and Resolve returns the indexes of
    // every matching node.
    const QList<int> found = tree.Resolve(argument.split(QLatin1Char('/')));
    if (found.isEmpty())
        throw Failure{CCommandLine::NothingFound, QStringLiteral("no item at '") + argument + QLatin1Char('\'')};
    // Several matches are bad usage. Each is listed on its own indented line as key, tab, full
    // path, so the caller can repeat the command with a key.
    if (found.size() > 1) {
        QString message = QStringLiteral("'") + argument + QStringLiteral("' names more than one item; give a key:");
        for (const int i : found)
            message += QStringLiteral("\n  ") + tree.Nodes().at(i).Key + Tab + tree.PathOf(i);
        throw Failure{CCommandLine::BadUsage, message};
    }
    return tree.Nodes().at(found.first()).Key;
}

// The option must hold a valid calendar day in the yyyy-MM-dd form. Otherwise BadUsage names the
// option and echoes the text given.
QDate ParseDay(const Arguments& args, const QString& option)
{
    const QDate day = QDate::fromString(args.Value(option), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw Failure{CCommandLine::BadUsage, QStringLiteral("--") + option +
                                                  QStringLiteral(" needs a day as YYYY-MM-DD, not '") +
                                                  args.Value(option) + QLatin1Char('\'')};
    return day;
}

// One of the categories the search dialog offers: the built-in ones first, then the user's.
void FindCategory(CDataProvider& provider, const QString& name, qint32& categoryID, bool& internal)
{
    // Looks in two passes, case-sensitive and then case-insensitive, and within each pass the
    // built-in categories come first. So an exact-case match anywhere beats a match in another
    // case, and a built-in title beats a user title with the same spelling. A user category also
    // answers to its title followed by " (User)": "Strings (User)" finds the user's "Strings" but
    // never a built-in one. No match throws BadUsage, and the outputs are then left untouched.
    QUARRY_PROC("modCliCommands.FindCategory");
    struct Candidate
    {
        QString Title;
        qint32 ID;
        bool Internal;
    };
    QList<Candidate> all;
    const auto add = [&all](Recordset& rs, bool internalLibrary) {
        // Eof and Bof together mean an empty recordset, so MoveFirst is not called on it.
        if (rs.Eof() && rs.Bof())
            return;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            all.append({ZLSIfNull(rs.Field(QStringLiteral("Title"))), rs.Field(QStringLiteral("ItemID")).toInt(),
                        internalLibrary});
    };
    // The built-in list is used only when Categories returns one, and user categories are read
    // only when a user database is open.
    if (Recordset* builtIn = provider.Categories())
        add(*builtIn, true);
    if (provider.UserDatabase())
        add(*provider.UserCategories(), false);
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const Candidate& c : std::as_const(all)) {
            const bool userMarked = !c.Internal && (c.Title + QStringLiteral(" (User)")).compare(name, cs) == 0;
            if (c.Title.compare(name, cs) == 0 || userMarked) {
                categoryID = c.ID;
                internal = c.Internal;
                return;
            }
        }
    }
    throw Failure{CCommandLine::BadUsage, QStringLiteral("no category is named '") + name + QLatin1Char('\'')};
}

// The code a class or module shows: the code of its children end to end, for the libraries in view.
QString CodeOf(CDataProvider& provider, const ItemFacts& f, int viewFilter)
{
    QUARRY_PROC("modCliCommands.CodeOf");
    // A class or module shows the text CClassView builds from its children for the view. Any other
    // item shows its own Code, which is empty for a category.
    if (f.ClassOrModule())
        return CClassView(provider).BuildClassModuleViewText(viewFilter, f.ItemID, f.Internal);
    return f.Code;
}

// Writes the subtree depth first, parent before children. Each line holds the key, a tab, the
// type, a tab, two spaces of indent per level and the title flattened to one line. Once the buffer
// passes 65,536 characters (1 << 16) it is written and cleared, which bounds memory on large
// libraries; the caller must still write whatever is left in out.
void PrintTree(CCommandLine& cli, const CLibraryTree& tree, int node, int depth, QString& out)
{
    const CLibraryTree::Node& n = tree.Nodes().at(node);
    out += n.Key + Tab + modCliCommands::TypeName(n.Type, n.Declaration) + Tab + QString(depth * 2, QLatin1Char(' ')) +
           OneLine(CLibraryTree::DisplayTitle(n)) + QLatin1Char('\n');
    if (out.size() > 1 << 16) {
        cli.Out(out);
        out.clear();
    }
    for (const int child : n.Children)
        PrintTree(cli, tree, child, depth + 1, out);
}

// Descriptions of every item that has one, by key: the tree's rows do not carry them.
QHash<QString, QString> Descriptions(CDataProvider& provider)
{
    // Reads both libraries and skips one whose database is not open. The keys are built with
    // MakeKey from the row's ItemID and library, the same form the tree's node keys use for
    // look-up in TreeJson.
    QUARRY_PROC("modCliCommands.Descriptions");
    QHash<QString, QString> all;
    for (const bool internal : {true, false}) {
        Database* db = internal ? provider.InternalDatabase() : provider.UserDatabase();
        if (!db)
            continue;
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT ItemID, Description FROM tblItemDetails WHERE Description IS NOT NULL"),
            RecordsetType::Snapshot, {}, true);
        // An empty snapshot is skipped before MoveFirst is called on it.
        if (rs->Eof())
            continue;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            all.insert(MakeKey(rs->Field(0).toInt(), internal), ZLSIfNull(rs->Field(1)));
    }
    return all;
}

// A JSON string: quotes, backslashes and control characters escaped, everything else as it is (UTF-8 on output).
void AppendJsonString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// With null set, the value is ignored and the literal null is written without quotes.
void AppendJsonField(QString& out, const char* name, const QString& value, bool null = false)
{
    out += QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\": ");
    if (null)
        out += QStringLiteral("null");
    else
        AppendJsonString(out, value);
}

// One array, written an item at a time, each item on a line: a library of 100,000 items is some 35 MB of text.
void TreeJson(CCommandLine& cli, const CLibraryTree& tree, int node, const QHash<QString, QString>& descriptions,
              QString& out, bool& first)
{
    // Built by hand rather than with QJsonDocument, so the array can be written out piece by piece
    // while the tree is walked. The first flag, shared across every start node, decides whether
    // the opening "[" or a separating comma comes first; the caller closes the array.
    const CLibraryTree::Node& n = tree.Nodes().at(node);
    const int category = tree.CategoryOf(node);
    // A category is its own category in CategoryOf, and that case is written as null rather than
    // as its own title.
    const bool hasCategory = category >= 0 && category != node;
    // A category's parent title is null, but parentKey below still carries its parent's key when
    // there is one.
    const bool hasParent = n.Parent >= 0 && n.Type != ItemType::Category;
    const auto description = descriptions.constFind(n.Key);
    out += first ? QStringLiteral("[\n    {") : QStringLiteral(",\n    {");
    first = false;
    AppendJsonField(out, "key", n.Key);
    out += QStringLiteral(", ");
    AppendJsonField(out, "title", n.Title);
    out += QStringLiteral(", ");
    AppendJsonField(out, "type", modCliCommands::TypeName(n.Type, n.Declaration));
    out += QStringLiteral(", ");
    AppendJsonField(out, "library", LibraryName(!n.User));
    out += QStringLiteral(", ");
    AppendJsonField(out, "category", hasCategory ? tree.Nodes().at(category).Title : QString(), !hasCategory);
    out += QStringLiteral(", ");
    AppendJsonField(out, "parent", hasParent ? tree.Nodes().at(n.Parent).Title : QString(), !hasParent);
    out += QStringLiteral(", ");
    AppendJsonField(out, "parentKey", n.Parent >= 0 ? tree.Nodes().at(n.Parent).Key : QString(), n.Parent < 0);
    out += QStringLiteral(", ");
    AppendJsonField(out, "path", tree.PathOf(node));
    out += QStringLiteral(", ");
    // A missing or empty description is null, as FactsJson writes it for show and search.
    const bool noDescription = description == descriptions.constEnd() || description->isEmpty();
    AppendJsonField(out, "description", noDescription ? QString() : *description, noDescription);
    out += QLatin1Char('}');
    // The same 65,536-character flush as in PrintTree.
    if (out.size() > 1 << 16) {
        cli.Out(out);
        out.clear();
    }
    for (const int child : n.Children)
        TreeJson(cli, tree, child, descriptions, out, first);
}
} // namespace

// The declaration flag wins over the type. An unknown type prints as "Type" followed by its
// number, for instance "Type9". Check also uses these names as JSON keys.
QString modCliCommands::TypeName(int type, bool declaration)
{
    if (declaration)
        return QStringLiteral("Declarations");
    switch (type) {
    case ItemType::Category:
        return QStringLiteral("Category");
    case ItemType::Module:
        return QStringLiteral("Module");
    case ItemType::Procedure:
        return QStringLiteral("Procedure");
    case ItemType::Class:
        return QStringLiteral("Class");
    case ItemType::Member:
        return QStringLiteral("Member");
    case ItemType::Property:
        return QStringLiteral("Property");
    default:
        return QStringLiteral("Type%1").arg(type);
    }
}

// Returns 0 for built-in, 1 for user and 2 for both. With no --library option the stored CodeBase
// is used, and a stored 5 or -1 gives 2.
int modCliCommands::ViewFilter(const Arguments& args)
{
    QUARRY_PROC("modCliCommands.ViewFilter");
    if (!args.Has(QStringLiteral("library"))) {
        // A stored value out of range shows both, as the window does.
        const int stored = COptions::Instance().CodeBase();
        return stored >= 0 && stored <= 2 ? stored : 2;
    }
    const QString which = args.Value(QStringLiteral("library"));
    if (which == QLatin1String("built-in"))
        return 0;
    if (which == QLatin1String("user"))
        return 1;
    if (which == QLatin1String("both"))
        return 2;
    // Any other word, an empty one included, is bad usage.
    throw Failure{CCommandLine::BadUsage,
                  QStringLiteral("--library takes built-in, user or both, not '") + which + QLatin1Char('\'')};
}

// Prints the whole view, or every branch a path names; unlike ResolveItem, a path that matches
// several nodes prints them all. The JSON form reads every description first, because the tree's
// rows lack them.
int modCliCommands::List(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.List");
    const int view = ViewFilter(args);
    CDataProvider& provider = cli.Provider();
    CLibraryTree tree;
    tree.Load(provider, view);
    QList<int> start = tree.Roots();
    if (!args.Positional.isEmpty()) {
        const QString path = args.Positional.first();
        start = tree.Resolve(path.split(QLatin1Char('/')));
        if (start.isEmpty())
            throw Failure{CCommandLine::NothingFound, QStringLiteral("no branch at '") + path + QLatin1Char('\'')};
    }
    if (args.Has(QStringLiteral("json"))) {
        const QHash<QString, QString> descriptions = Descriptions(provider);
        QString out;
        bool first = true;
        for (const int node : std::as_const(start))
            TreeJson(cli, tree, node, descriptions, out, first);
        // When nothing was written, first is still true and out is empty, so the output is "["
        // followed by "\n]\n", an empty array.
        cli.Out((first ? QStringLiteral("[") : out) + QStringLiteral("\n]\n"));
    } else {
        QString out;
        for (const int node : std::as_const(start))
            PrintTree(cli, tree, node, 0, out);
        cli.Out(out);
    }
    // A path that matched nothing has already thrown, so start is empty only when the view has no
    // roots at all.
    return start.isEmpty() ? CCommandLine::NothingFound : CCommandLine::Done;
}

// Shows an item's code by default, or its notes, example or details when one of those options is
// given. Needs at least one positional argument, the key or path.
int modCliCommands::Show(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.Show");
    const int view = ViewFilter(args);
    const int parts = int(args.Has(QStringLiteral("notes"))) + int(args.Has(QStringLiteral("example"))) +
                      int(args.Has(QStringLiteral("details")));
    if (parts > 1)
        throw Failure{CCommandLine::BadUsage, QStringLiteral("--notes, --example and --details go one at a time")};
    CDataProvider& provider = cli.Provider();
    const QString key = ResolveItem(cli, args.Positional.first(), view);
    ItemFacts f;
    if (!ReadFacts(provider, key, f))
        throw Failure{CCommandLine::NothingFound, QStringLiteral("no item has the key ") + key};

    // A category has no code, so it is always shown with its details.
    const bool details = args.Has(QStringLiteral("details")) || f.Type == ItemType::Category;
    const bool json = args.Has(QStringLiteral("json"));
    QJsonObject o = FactsJson(f);
    QString text;
    if (args.Has(QStringLiteral("notes"))) {
        text = f.Notes;
        o.insert(QStringLiteral("notes"), f.Notes);
    } else if (args.Has(QStringLiteral("example"))) {
        text = ExampleOf(provider, f);
        o.insert(QStringLiteral("example"), text);
    } else if (!details) {
        text = CodeOf(provider, f, view);
        o.insert(QStringLiteral("code"), text);
    } else {
        // The dependencies are the export window's lists for the item.
        CExportCode exporter(provider);
        exporter.SetInternalCode(f.Internal);
        exporter.SetKey(key);
        exporter.SetItemType(f.Type);
        const QStringList depTitles = exporter.DependencyTitles();
        const QStringList depKeys = exporter.DependencyKeys();
        const QStringList others = exporter.OtherDependencies();
        // Dates are written in ISO form with milliseconds; an invalid date gives empty text, which
        // JSON writes as null.
        const auto stamp = [](const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODateWithMs) : QString(); };
        QJsonArray deps;
        for (qsizetype i = 0; i < depKeys.size(); ++i)
            deps.append(
                QJsonObject{{QStringLiteral("key"), depKeys.at(i)}, {QStringLiteral("title"), depTitles.value(i)}});
        o.insert(QStringLiteral("createdBy"), TextOrNull(f.CreatedBy));
        o.insert(QStringLiteral("created"), TextOrNull(stamp(f.Created)));
        o.insert(QStringLiteral("modifiedBy"), TextOrNull(f.ModifiedBy));
        o.insert(QStringLiteral("modified"), TextOrNull(stamp(f.Modified)));
        o.insert(QStringLiteral("readOnly"), f.ReadOnly);
        o.insert(QStringLiteral("appliesTo"), TextOrNull(f.AppliesTo));
        o.insert(QStringLiteral("dependencies"), deps);
        o.insert(QStringLiteral("otherDependencies"), QJsonArray::fromStringList(others));
        // Each label, with its colon, is padded to 14 characters: "Key:" is followed by 10 spaces
        // and "Description:" by 2, so the values line up.
        const auto line = [&text](const QString& name, const QString& value) {
            text += (name + QLatin1Char(':')).leftJustified(14) + OneLine(value) + QLatin1Char('\n');
        };
        line(QStringLiteral("Key"), f.Key);
        line(QStringLiteral("Title"), f.Title);
        line(QStringLiteral("Type"), TypeName(f.Type, f.Declaration));
        line(QStringLiteral("Library"), LibraryName(f.Internal));
        line(QStringLiteral("Category"), f.Category);
        line(QStringLiteral("Parent"), f.Parent);
        line(QStringLiteral("Description"), f.Description);
        // The stamps and the read-only flag appear in the text only for user items. The JSON
        // object carries them for every item.
        if (!f.Internal) {
            line(QStringLiteral("Created by"), f.CreatedBy);
            line(QStringLiteral("Created"), stamp(f.Created));
            line(QStringLiteral("Modified by"), f.ModifiedBy);
            line(QStringLiteral("Modified"), stamp(f.Modified));
            line(QStringLiteral("Read-only"), f.ReadOnly ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
        line(QStringLiteral("Applies to"), f.AppliesTo);
        for (qsizetype i = 0; i < depKeys.size(); ++i)
            line(QStringLiteral("Depends on"), depKeys.at(i) + QLatin1Char(' ') + depTitles.value(i));
        for (const QString& other : others)
            line(QStringLiteral("Needs"), other);
        // Every details line ends in "\n", so the text is converted here rather than passed
        // through LineEnds and WithFinalLineEnd.
        if (args.Has(QStringLiteral("crlf")))
            text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        if (json)
            PrintJson(cli, o);
        else
            cli.Out(text);
        // Returns here because the code, notes and example branches share the output below, which
        // would print this text a second time.
        return CCommandLine::Done;
    }
    if (json)
        PrintJson(cli, o);
    else
        cli.Out(WithFinalLineEnd(LineEnds(text, args), args));
    return CCommandLine::Done;
}

// Runs the search-dialog search from the command line. The positional words, joined by single
// spaces, make the search text; options choose the fields, whole words, the user filters and the
// category. Hits are sorted on column 0 and printed as tab-separated lines or as a JSON object
// holding the query.
int modCliCommands::Search(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.Search");
    const int view = ViewFilter(args);
    CSearchRun::Criteria c;
    c.SearchText = args.Positional.join(QLatin1Char(' '));
    // Text made only of blanks is refused before anything is opened.
    if (c.SearchText.trimmed().isEmpty())
        throw Failure{CCommandLine::BadUsage, QStringLiteral("the search text is empty")};
    c.Fields = CSearchRun::Fields(args.Has(QStringLiteral("code")), args.Has(QStringLiteral("example")),
                                  args.Has(QStringLiteral("notes")), args.Has(QStringLiteral("description")));
    c.WholeWords = args.Has(QStringLiteral("whole-words"));
    c.CodeBase = view;
    CUserQuery::UserFilters& u = c.Filters;
    u.filterCreatedBy = args.Has(QStringLiteral("created-by"));
    u.createdBy = args.Value(QStringLiteral("created-by"));
    u.filterModifiedBy = args.Has(QStringLiteral("modified-by"));
    u.modifiedBy = args.Value(QStringLiteral("modified-by"));
    // A range given at one end only is open at the other.
    const QDate first(1900, 1, 1);
    const QDate last(9998, 12, 31);
    const auto range = [&](const char* since, const char* until, bool& on, QString& start, QString& end) {
        const QString s = QLatin1String(since);
        const QString e = QLatin1String(until);
        // A filter is on when either end is given. ParseDay runs only for an option that is
        // present, and throws on a malformed day; an end that is not given takes the fixed bound
        // above.
        on = args.Has(s) || args.Has(e);
        start = CSearchRun::QueryDate(args.Has(s) ? ParseDay(args, s) : first);
        end = CSearchRun::QueryEndDate(args.Has(e) ? ParseDay(args, e) : last);
    };
    range("created-since", "created-until", u.filterCreateDate, u.createdStart, u.createdEnd);
    range("modified-since", "modified-until", u.filterModifyDate, u.modifiedStart, u.modifiedEnd);
    CDataProvider& provider = cli.Provider();
    if (args.Has(QStringLiteral("category")))
        FindCategory(provider, args.Value(QStringLiteral("category")), c.CategoryID, c.InternalCategory);

    QList<CFoundItem> found;
    const bool ran = CSearchRun::Run(provider, c, found);
    CSearchRun::SortRows(found, 0);
    if (args.Has(QStringLiteral("json"))) {
        QJsonArray results;
        for (const CFoundItem& r : std::as_const(found)) {
            ItemFacts f;
            QJsonObject o;
            // When the item's row cannot be read, the result holds only the found row's key and
            // item.
            if (ReadFacts(provider, r.Key, f))
                o = FactsJson(f);
            o.insert(QStringLiteral("key"), r.Key);
            o.insert(QStringLiteral("item"), r.Item);
            results.append(o);
        }
        PrintJson(cli, QJsonObject{{QStringLiteral("query"), c.SearchText}, {QStringLiteral("results"), results}});
    } else {
        QString out;
        for (const CFoundItem& r : std::as_const(found))
            out += r.Key + Tab + OneLine(r.Category) + Tab + OneLine(r.Item) + Tab + OneLine(r.Description) +
                   QLatin1Char('\n');
        cli.Out(out);
    }
    // A search that did not run counts the same as one that found nothing. The message goes to the
    // error stream after the empty list or JSON has been printed.
    if (!ran || found.isEmpty()) {
        cli.Err(QStringLiteral("quarry search: nothing found\n"));
        return CCommandLine::NothingFound;
    }
    return CCommandLine::Done;
}

// Writes an item's export text to the terminal or to a file. A class or module takes the code
// built from its children, and the exporter applies the comment, tab-width and dependency options.
int modCliCommands::Export(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.Export");
    const int view = ViewFilter(args);
    // -1 leaves the exporter's own tab width in place.
    int tabWidth = -1;
    if (args.Has(QStringLiteral("tab-width"))) {
        bool ok = false;
        tabWidth = args.Value(QStringLiteral("tab-width")).toInt(&ok);
        // The same range as the options' tab width.
        if (!ok || UsableTabWidth(tabWidth) != tabWidth)
            throw Failure{CCommandLine::BadUsage, QStringLiteral("--tab-width takes a number from 0 to 99, not '") +
                                                      args.Value(QStringLiteral("tab-width")) + QLatin1Char('\'')};
    }
    CDataProvider& provider = cli.Provider();
    const QString key = ResolveItem(cli, args.Positional.first(), view);
    ItemFacts f;
    if (!ReadFacts(provider, key, f))
        throw Failure{CCommandLine::NothingFound, QStringLiteral("no item has the key ") + key};
    // A category is refused with NothingFound rather than exported as empty text.
    if (f.Type == ItemType::Category)
        throw Failure{CCommandLine::NothingFound, QStringLiteral("a category has no code to export: ") + f.Title};
    const QString code = CodeOf(provider, f, view);

    // The caller's order of the export window: library, key, title, code, type.
    CExportCode exporter(provider);
    exporter.SetInternalCode(f.Internal);
    exporter.SetKey(key);
    exporter.SetTitle(f.Title);
    exporter.SetCode(code);
    exporter.SetItemType(f.Type);
    // --with-dependencies counts only when the exporter would enable its dependencies box for this
    // item; otherwise the option is quietly ignored.
    exporter.SetIncludeDependencies(args.Has(QStringLiteral("with-dependencies")) && exporter.DependenciesBoxEnabled());
    if (args.Has(QStringLiteral("no-comments")))
        exporter.SetIncludeComments(false);
    if (tabWidth >= 0)
        exporter.SetTabWidth(tabWidth);
    // Must come after every setter above; FullText, Title, DeclarationsText and CodeText are read
    // from what it builds.
    exporter.BuildFullCode();
    if (!args.Has(QStringLiteral("to"))) {
        cli.Out(WithFinalLineEnd(LineEnds(exporter.FullText(), args), args));
        return CCommandLine::Done;
    }
    // The file as the export window's File button writes it. The window asks before writing characters the file
    // cannot hold as "?"; here that takes --replace-unencodable.
    const QString path = args.Value(QStringLiteral("to"));
    // An empty --to value is refused before anything is written.
    if (path.isEmpty())
        throw Failure{CCommandLine::BadUsage, QStringLiteral("--to needs a file name")};
    const ExportFileResult result =
        WriteExportFile(path, exporter.Title(), exporter.DeclarationsText(), exporter.CodeText(),
                        args.Has(QStringLiteral("replace-unencodable")));
    // Nothing was written. The message is flattened to one line and points to the option that
    // allows the substitution.
    if (result.Result == ExportFileResult::Unencodable)
        throw Failure{CCommandLine::Refused, QStringLiteral("nothing was written to ") +
                                                 QDir::toNativeSeparators(path) + QStringLiteral(". ") +
                                                 OneLine(ExportFile::WithCrLf(result.Message)) +
                                                 QStringLiteral(" (--replace-unencodable writes them so)")};
    if (result.Result != ExportFileResult::Written)
        throw Failure{CCommandLine::Refused, result.Message};
    return CCommandLine::Done;
}

namespace
{
// The user name the items are stamped with: the one stored in the settings. Without one the window asks on its first
// run; the command line asks nothing, so it refuses.
QString StoredUserName()
{
    // An empty stored name refuses the whole import before any library is touched.
    QUARRY_PROC("modCliCommands.StoredUserName");
    const QString name = COptions::StoredUserName();
    if (name.isEmpty())
        throw Failure{CCommandLine::Refused,
                      QStringLiteral("no user name is set, and imported items are stamped with it. Start Quarry once "
                                     "to enter it, or enter it in Quarry's options.")};
    return name;
}

// Text said in a message box, on one line per paragraph.
QString Plain(const QString& message)
{
    QString text = message;
    // Paragraph breaks are replaced before single line breaks, so "A\r\n\r\nB" becomes "A B"
    // rather than "A  B".
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}
} // namespace

// Imports each file named on the command line as a module or class into the given category of the
// user library. The checks that hold for every file come first: the options, the stored user name,
// a writable user library, the category and the permission to add to it. Each file is then read,
// checked and added on its own, and a line is printed with the new item's key, type, category,
// name and item count.
int modCliCommands::Import(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.Import");
    if (!args.Has(QStringLiteral("category")))
        throw Failure{CCommandLine::BadUsage, QStringLiteral("--category NAME is needed: where the items are filed")};
    // -1 lets each file's own kind decide, through TypeFromFile.
    int type = -1;
    if (args.Has(QStringLiteral("as"))) {
        const QString as = args.Value(QStringLiteral("as"));
        if (as == QLatin1String("module"))
            type = ItemType::Module;
        else if (as == QLatin1String("class"))
            type = ItemType::Class;
        else
            throw Failure{CCommandLine::BadUsage,
                          QStringLiteral("--as takes module or class, not '") + as + QLatin1Char('\'')};
    }
    // One --name for several files would give every item the same name, so the combination is
    // refused.
    if (args.Has(QStringLiteral("name")) && args.Positional.size() > 1)
        throw Failure{CCommandLine::BadUsage, QStringLiteral("--name names one file's item; give one file with it")};
    const QString userName = StoredUserName();

    CDataProvider& provider = cli.Provider();
    if (provider.UserReadOnly())
        throw Failure{CCommandLine::Refused, Plain(UserLibraryReadOnlyMessage(provider))};
    qint32 categoryID = -1;
    bool internalCategory = false;
    FindCategory(provider, args.Value(QStringLiteral("category")), categoryID, internalCategory);
    if (!provider.VerifyAddEditPermission(categoryID, internalCategory, userName))
        throw Failure{CCommandLine::Refused, Plain(CResourceFile::Instance().strNoPermission())};

    COptions& options = COptions::Instance();
    const bool readOnly = COptions::IsOn(options.SaveReadOnly());
    const bool warn = COptions::IsOn(options.WarnOnImport());
    const QString category = provider.GetCategoryName(categoryID, internalCategory);
    // Becomes Refused when any file is refused, even if others went in, so the exit status reports
    // a partial import.
    int status = CCommandLine::Done;
    // Each file on its own, all or nothing: one that cannot be imported leaves the others to go in.
    for (const QString& file : args.Positional) {
        const QString shown = QDir::toNativeSeparators(file);
        const auto refuse = [&](const QString& why) {
            cli.Err(QStringLiteral("quarry import: ") + shown + QStringLiteral(": ") + OneLine(Plain(why)) +
                    QLatin1Char('\n'));
            status = CCommandLine::Refused;
        };
        // A name given with --name is trimmed, so " Foo " is filed as "Foo".
        const QString name = args.Has(QStringLiteral("name")) ? args.Value(QStringLiteral("name")).trimmed()
                                                              : CImportPlan::NameFromFile(file);
        const int itemType = type >= 0 ? type : CImportPlan::TypeFromFile(file);
        // A fresh parser for each file, so nothing parsed from one file carries into the next.
        const std::unique_ptr<CAdlarParser> parser = CreateAdlarParser();
        // An empty problem means the file was read. The name is then checked against the category
        // only for a file that read without a problem.
        QString problem = CImportPlan::ReadFile(*parser, file);
        try {
            if (problem.isEmpty())
                problem = CImportPlan::NameRefusal(provider, name, categoryID, internalCategory);
        } catch (const CQuarryError& e) {
            // A read kept waiting by other writers too long: this file is refused, the next ones are tried.
            problem = e.Description();
        }
        if (!problem.isEmpty()) {
            refuse(problem);
            continue;
        }
        const CParseCodeModule& module = parser->CodeModule();
        // Only a warning, shown when the WarnOnImport option is on; the code is still imported.
        if (module.NonCodeData && warn)
            cli.Err(QStringLiteral("quarry import: ") + shown + QStringLiteral(": ") +
                    CImportPlan::NonCodeDataWarning() + QStringLiteral(" Only its code is imported.\n"));
        const CImportPlan plan = CImportPlan::Build(module, name, itemType, categoryID, internalCategory, readOnly);
        qint32 id = 0;
        try {
            // Adds the class or module together with its children and returns the new ItemID in
            // the user library.
            id = provider.AddClassModuleWithChildren(plan.ClassModule, plan.Children, userName);
        } catch (const CQuarryError& e) {
            // Nothing of this file was written; another writer may have held the library for too long.
            refuse(e.Description());
            continue;
        }
        cli.Out(MakeKey(id, false) + Tab + TypeName(itemType, false) + Tab + OneLine(category) + Tab + OneLine(name) +
                Tab + QString::number(plan.Children.size()) + QStringLiteral(" items\n"));
    }
    return status;
}

// Reports each library's location, its item counts by type and, for a file, SQLite's integrity
// check. It then checks every non-category item against the parent and category its row names.
// Both databases are used directly, so both must be open.
int modCliCommands::Check(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.Check");
    CDataProvider& provider = cli.Provider();
    struct ItemRow
    {
        qint32 ID;
        int Type;
        qint32 ParentID;
        bool InternalParent;
        qint32 CategoryID;
        bool InternalCategory;
        QString Title;
    };
    // Indexed by the bool: [0] holds the user library, [1] the built-in one. ids below is indexed
    // the same way.
    QList<ItemRow> rows[2]; // [internal]
    QSet<qint32> ids[2];
    QStringList problems;
    QJsonArray libraries;
    QString text;
    for (const bool internal : {true, false}) {
        Database* db = internal ? provider.InternalDatabase() : provider.UserDatabase();
        const QString path = db->IsServer()
                                 ? pgsql::Shown(provider.UserDatabaseName())
                                 : QDir::toNativeSeparators(QFileInfo(internal ? provider.InternalDatabaseName()
                                                                               : provider.UserDatabaseName())
                                                                .absoluteFilePath());
        const QString name = internal ? QStringLiteral("Built-in library") : QStringLiteral("User library");
        // A server keeps its own pages sound; the checks of the items below apply to it as to a file.
        QStringList integrity{QStringLiteral("ok")};
        if (!db->IsServer()) {
            integrity.clear();
            auto check = db->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), RecordsetType::Snapshot, {}, true);
            for (; !check->Eof(); check->MoveNext())
                integrity << ZLSIfNull(check->Field(0));
        }
        // Sound only when the check returned the single line "ok".
        const bool sound = integrity == QStringList{QStringLiteral("ok")};
        if (!sound) {
            for (const QString& line : std::as_const(integrity))
                problems << name + QStringLiteral(": ") + line;
        }
        auto items = db->OpenRecordset(QStringLiteral("SELECT ItemID, Type, ParentID, InternalCodeParent, CategoryID, "
                                                      "InternalCategory, Title FROM tblItemDetails"),
                                       RecordsetType::Snapshot, {}, true);
        QHash<int, int> byType;
        if (!items->Eof()) {
            for (items->MoveFirst(); !items->Eof(); items->MoveNext()) {
                const ItemRow r{items->Field(0).toInt(),   items->Field(1).toInt(), items->Field(2).toInt(),
                                YesNo(items->Field(3)),    items->Field(4).toInt(), YesNo(items->Field(5)),
                                ZLSIfNull(items->Field(6))};
                rows[internal].append(r);
                ids[internal].insert(r.ID);
                // A type outside the six listed below counts in the item total but gets no count
                // of its own.
                ++byType[r.Type];
            }
        }
        QJsonObject counts;
        QString countText;
        // All six types appear even at zero, giving text such as ", 3 Category, 0 Module, ...".
        for (const int type : {ItemType::Category, ItemType::Module, ItemType::Class, ItemType::Procedure,
                               ItemType::Member, ItemType::Property}) {
            counts.insert(TypeName(type, false), byType.value(type));
            countText += QStringLiteral(", %1 %2").arg(byType.value(type)).arg(TypeName(type, false));
        }
        QJsonObject lib{{QStringLiteral("library"), LibraryName(internal)},
                        {QStringLiteral("path"), path},
                        {QStringLiteral("items"), int(rows[internal].size())},
                        {QStringLiteral("counts"), counts},
                        {QStringLiteral("integrity"), sound ? QStringLiteral("ok") : QStringLiteral("damaged")}};
        text += name + QStringLiteral(": ") + path + QLatin1Char('\n') +
                QStringLiteral("  %1 items").arg(rows[internal].size()) + countText + QLatin1Char('\n') +
                QStringLiteral("  integrity: ") + (sound ? QStringLiteral("ok") : QStringLiteral("damaged")) +
                QLatin1Char('\n');
        if (internal) {
            lib.insert(QStringLiteral("version"), provider.Version());
            text += QStringLiteral("  version: ") + provider.Version() + QLatin1Char('\n');
        } else if (provider.UserReadOnly()) {
            lib.insert(QStringLiteral("readOnly"), provider.UserReadOnlyReason());
            text += QStringLiteral("  read-only: ") + provider.UserReadOnlyReason() + QLatin1Char('\n');
        }
        libraries.append(lib);
    }
    // Every item but a category lies under a parent and in a category that exist, in whichever library they are.
    for (const bool internal : {true, false}) {
        for (const ItemRow& r : std::as_const(rows[internal])) {
            if (r.Type == ItemType::Category)
                continue;
            const QString item = MakeKey(r.ID, internal) + QStringLiteral(" '") + r.Title + QLatin1Char('\'');
            // The set is chosen by the row's own library flags, so a user item may rightly lie
            // under a built-in parent or category. A missing one is reported with the item's key
            // and title and the key of the missing row.
            if (!ids[r.InternalParent].contains(r.ParentID))
                problems << item + QStringLiteral(" lies under a missing parent ") +
                                MakeKey(r.ParentID, r.InternalParent);
            if (!ids[r.InternalCategory].contains(r.CategoryID))
                problems << item + QStringLiteral(" is in a missing category ") +
                                MakeKey(r.CategoryID, r.InternalCategory);
        }
    }
    if (args.Has(QStringLiteral("json"))) {
        PrintJson(cli, QJsonObject{{QStringLiteral("libraries"), libraries},
                                   {QStringLiteral("problems"), QJsonArray::fromStringList(problems)},
                                   {QStringLiteral("ok"), problems.isEmpty()}});
    } else {
        for (const QString& p : std::as_const(problems))
            text += QStringLiteral("problem: ") + OneLine(p) + QLatin1Char('\n');
        text += problems.isEmpty() ? QStringLiteral("All is well.\n")
                                   : QStringLiteral("%1 problem(s).\n").arg(problems.size());
        cli.Out(text);
    }
    // Any problem, damaged pages included, ends with NothingFound rather than Done.
    return problems.isEmpty() ? CCommandLine::Done : CCommandLine::NothingFound;
}

// Copies one library to another. Needs two positional arguments, the source then the target, and
// --replace is passed on to LibraryCopy::Copy. Prints each table with the number of rows copied
// into it.
int modCliCommands::CopyLibrary(CCommandLine& cli, const Arguments& args)
{
    QUARRY_PROC("modCliCommands.CopyLibrary");
    const QString from = args.Positional.at(0);
    const QString to = args.Positional.at(1);
    QList<LibraryCopy::TableCount> counts;
    try {
        counts = LibraryCopy::Copy(from, to, args.Has(QStringLiteral("replace")));
    } catch (const CQuarryError& e) {
        switch (e.Number()) {
        // Errors meaning the library could not be opened at all exit with LibraryUnavailable; any
        // other copy error exits with Refused.
        case QuarryErr::FileNotFound:
        case QuarryErr::PathNotValid:
        case QuarryErr::NotALibrary:
        case QuarryErr::WrongPassword:
        case pgsql::LoginRefused:
            throw Failure{CCommandLine::LibraryUnavailable, e.Description()};
        default:
            throw Failure{CCommandLine::Refused, e.Description()};
        }
    }
    QString text;
    for (const LibraryCopy::TableCount& c : std::as_const(counts))
        text += c.Table + Tab + QString::number(c.Rows) + QLatin1Char('\n');
    cli.Out(text);
    return CCommandLine::Done;
}
