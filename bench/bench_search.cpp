// Searching a user library of 100,000 items: the search dialog's queries, the rows of the result list, and the quick
// find's look-up per key press.
#include "bench_common.h"

#include "search/CSearchIndex.h"
#include "search/CSearchRun.h"
#include "search/CTitleIndex.h"
#include "search/CUserQuery.h"
#include "search/ucQueryResults.h"
#include "search/ucQuickFind.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <exception>
#include <stdexcept>

namespace
{
// 50 categories of 100 modules and classes, each with a declarations section and 18 procedures, members or
// properties: 50 + 5,000 + 95,000 = 100,050 rows.
constexpr int Categories = 50;
constexpr int ModulesPerCategory = 100;
constexpr int ProceduresPerModule = 18;

const char* const CategoryNames[] = {"Strings",  "Files",    "Math",      "Dates",     "Collections",
                                     "Settings", "Registry", "Windows",   "Forms",     "Controls",
                                     "Graphics", "Printing", "Network",   "Database",  "Sound",
                                     "Security", "Errors",   "Debugging", "Clipboard", "Shell"};
const char* const Authors[] = {"ann", "bob", "carla", "dev", "erik"};
const char* const NoteLines[] = {
    "Checked with empty strings and with text of more than 64K characters.",
    "Works on Windows 95 and NT; the API call needs the ANSI version.",
    "Slow on very large arrays: sort them first.",
    "From the old project; kept because the reports still call it.",
    "Returns an empty string when the file cannot be opened.",
    "Thanks to the newsgroup for the trick with the buffer size.",
    "Tested with Unicode file names.",
};

// Real procedures of 10 to 40 lines from the shipped sources.
struct CodePool
{
    QList<const BenchProcedure*> moduleProcs;
    QList<const BenchProcedure*> classProcs;

    CodePool()
    {
        for (const BenchProcedure& p : BenchProcedures()) {
            if (p.Lines >= 10 && p.Lines <= 40)
                (p.FromClass ? classProcs : moduleProcs).append(&p);
        }
        if (moduleProcs.isEmpty() || classProcs.isEmpty())
            throw std::runtime_error("the library sources lack procedures of 10 to 40 lines");
    }
};

// What the procedure says it does: its first comment line, as people write descriptions.
QString DescriptionOf(const QString& code, const QString& title)
{
    for (const QString& line : code.split(QStringLiteral("\r\n"))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('\'')) && t.size() > 3)
            return t.mid(1).trimmed();
    }
    return QStringLiteral("Procedure ") + title;
}

void BuildSearchLibrary(Database& db)
{
    const CodePool pool;
    CRTFSyntax syntax(BenchReservedWords());
    const QString declarations = QStringLiteral("Option Explicit\r\n\r\nPrivate m_lngCount As Long\r\n");
    const QString declarationsRtf = syntax.GenerateBody(declarations);
    static const QString insert = QStringLiteral(
        "INSERT INTO tblItemDetails (ItemID, Type, ParentID, InternalCodeParent, CategoryID, InternalCategory, "
        "InternalCode, Declaration, ProcType, Title, Description, Code, CodeRTF, Example, ExampleRtf, Notes, "
        "CreatedBy, DateCreated, ReadOnly, AppliesTo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    qint32 nextID = 1;
    auto add = [&](int type, qint32 parentID, qint32 categoryID, bool declaration, int procType, const QString& title,
                   const QString& description, const QString& code, const QString& rtf, const QString& example,
                   const QString& notes) {
        const qint32 id = nextID++;
        db.Execute(insert, {id,
                            type,
                            parentID,
                            DbFalse,
                            categoryID,
                            DbFalse,
                            DbFalse,
                            DbBool(declaration),
                            procType,
                            title,
                            NullIfZLS(description),
                            NullIfZLS(code),
                            NullIfZLS(rtf),
                            NullIfZLS(example),
                            example.isEmpty() ? QVariant() : QVariant(syntax.GenerateBody(example)),
                            NullIfZLS(notes),
                            QString::fromLatin1(Authors[id % 5]),
                            start.addSecs(qint64(id) * 631),
                            DbFalse,
                            QStringLiteral("Visual Basic 6.0")});
        return id;
    };

    db.BeginTrans();
    int next = 0;
    for (int c = 0; c < Categories; ++c) {
        const QString category =
            QString::fromLatin1(CategoryNames[c % 20]) + (c < 20 ? QString() : QString::number(c / 20 + 1));
        const qint32 categoryID =
            add(ItemType::Category, -1, -1, false, 0, category, QStringLiteral("Code for ") + category, QString(),
                QString(), QString(), QString());
        for (int m = 0; m < ModulesPerCategory; ++m) {
            const bool isClass = m % 3 == 2;
            const QString title = (isClass ? QStringLiteral("C") : QStringLiteral("mod")) + category +
                                  QString::number(m + 1).rightJustified(3, QLatin1Char('0'));
            const QString example =
                isClass ? QStringLiteral("Dim o As New ") + title + QStringLiteral("\r\n") : QString();
            const qint32 moduleID =
                add(isClass ? ItemType::Class : ItemType::Module, categoryID, categoryID, false, 1, title,
                    QStringLiteral("Helpers for ") + category, QString(), QString(), example, QString());
            add(isClass ? ItemType::Member : ItemType::Procedure, moduleID, categoryID, true, 0,
                QStringLiteral("(Declarations)"), QString(), declarations, declarationsRtf, QString(), QString());
            const QList<const BenchProcedure*>& procs = isClass ? pool.classProcs : pool.moduleProcs;
            for (int p = 0; p < ProceduresPerModule; ++p, ++next) {
                const BenchProcedure* proc = procs.at(next % procs.size());
                const int round = next / int(procs.size());
                const QString name = round == 0 ? proc->Name : proc->Name + QString::number(round);
                QString code = proc->Code;
                code.replace(proc->Name, name);
                const bool property = proc->Kind == QLatin1String("Property");
                const int type = !isClass ? ItemType::Procedure : (property ? ItemType::Property : ItemType::Member);
                const QString notes = next % 3 == 0 ? QString::fromLatin1(NoteLines[next % 7]) : QString();
                add(type, moduleID, categoryID, false, isClass && !property ? 2 : 1, name, DescriptionOf(code, name),
                    code, syntax.GenerateBody(code), QString(), notes);
            }
        }
    }
    db.CommitTrans();
}

// Made once and kept under the build folder: building it takes a minute (delete the folder to make it again).
QString SearchLibraryFolder()
{
    static const QString folder = [] {
        const QString dir = QStringLiteral(QUARRY_BINARY_DIR "/bench-search/");
        QDir().mkpath(dir);
        const QString path = dir + UCDBFileName;
        if (!QFile::exists(path)) {
            const QString building = dir + QStringLiteral("building.mdb");
            QFile::remove(building);
            DbEngine::Instance().SetDurableWrites(false);
            auto db = DbEngine::Instance().CreateDatabase(building);
            CreateLibrarySchema(*db);
            BuildSearchLibrary(*db);
            db->Close();
            DbEngine::Instance().SetDurableWrites(true);
            if (!QFile::rename(building, path))
                throw std::runtime_error("cannot rename " + building.toStdString());
        }
        return dir;
    }();
    return folder;
}

std::unique_ptr<CDataProvider> OpenSearchProvider()
{
    SetICDBPath(QStringLiteral(QUARRY_BINARY_DIR "/"));
    SetUCDBPath(SearchLibraryFolder());
    return std::make_unique<CDataProvider>();
}

const QStringList FourFields = {QStringLiteral("Title"), QStringLiteral("[Code]"), QStringLiteral("[Notes]"),
                                QStringLiteral("[Description]")};

struct SearchCase
{
    const char* text;
    bool wholeWords;
};
const SearchCase SearchCases[] = {
    {"Unicode", false},          // a word of notes and a few procedures
    {"Replace", false},          // a word of many procedures
    {"Open Binary Close", true}, // three words, each a whole word: the procedures that read files
    {"Exit", true},              // a word of a quarter of the items
};

QList<qint32> IdsOf(Recordset& rs)
{
    QList<qint32> ids;
    if (rs.Eof())
        return ids;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        ids << rs.Field(QStringLiteral("ItemID")).toInt();
    return ids;
}

CSearchRun::Criteria CriteriaOf(const SearchCase& c)
{
    CSearchRun::Criteria criteria;
    criteria.Fields = FourFields;
    criteria.SearchText = QString::fromLatin1(c.text);
    criteria.WholeWords = c.wholeWords;
    return criteria;
}

// The user library's query as the search dialog runs it, every found row read: /0 over the whole library, /1 over the
// items the index names (the index built beforehand, untimed).
void BM_SearchUserQuery(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        Database& db = *provider->UserDatabase();
        const SearchCase& c = SearchCases[state.range(0)];
        const CSearchRun::Criteria criteria = CriteriaOf(c);
        CSearchIndex index;
        const bool indexed = state.range(1) != 0;
        if (indexed)
            index.Build(db);
        long rows = 0;
        for (auto _ : state) {
            auto rs = CSearchRun::UserQuery(db, criteria, indexed ? &index : nullptr);
            if (!rs)
                throw std::runtime_error("the query failed");
            rows = rs->RecordCount();
            benchmark::DoNotOptimize(rows);
        }
        // Both ways find the same items, in the same order.
        if (indexed &&
            IdsOf(*CSearchRun::UserQuery(db, criteria, &index)) != IdsOf(*CSearchRun::UserQuery(db, criteria, nullptr)))
            throw std::runtime_error("the index changed what the query finds");
        if (indexed) {
            CUserQuery query;
            query.BuildWordList(criteria.SearchText);
            QVector<qint32> candidates;
            if (index.Candidates(query.WordList(), criteria.Fields, criteria.WholeWords, candidates))
                state.counters["candidates"] = double(candidates.size());
        }
        state.SetLabel(c.text);
        state.counters["found"] = double(rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SearchUserQuery)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// The built-in library's query of the same search (its field list without the notes).
void BM_SearchInternalQuery(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        const SearchCase& c = SearchCases[state.range(0)];
        long rows = 0;
        for (auto _ : state) {
            CUserQuery query;
            auto rs = query.Execute(*provider->InternalDatabase(), CSearchRun::InternalFields(FourFields),
                                    QString::fromLatin1(c.text), c.wholeWords, -1, 0);
            if (!rs)
                throw std::runtime_error("the query failed");
            rows = rs->RecordCount();
        }
        state.SetLabel(c.text);
        state.counters["found"] = double(rows);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SearchInternalQuery)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Reading every user item's searchable fields into the index: what the first search after a change pays.
void BM_SearchIndexBuild(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        CSearchIndex index;
        for (auto _ : state)
            index.Build(*provider->UserDatabase());
        state.counters["items"] = index.ItemCount();
        state.counters["words"] = index.WordCount();
        state.counters["postings"] = double(index.PostingCount());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond);

// The whole search of the dialog over both libraries, with the index, and every result row made (category names and
// parents looked up).
void BM_SearchRun(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        const SearchCase& c = SearchCases[state.range(0)];
        const CSearchRun::Criteria criteria = CriteriaOf(c);
        CSearchIndex index;
        index.Build(*provider->UserDatabase());
        QList<CFoundItem> rows;
        for (auto _ : state) {
            if (!CSearchRun::Run(*provider, criteria, rows, &index))
                throw std::runtime_error("the search failed");
        }
        state.SetLabel(c.text);
        state.counters["found"] = double(rows.size());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SearchRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A search right after this program saved an item: the saved item is taken in without reading the library again.
void BM_SearchAfterOwnSave(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        Database& db = *provider->UserDatabase();
        const CSearchRun::Criteria criteria = CriteriaOf(SearchCases[0]);
        CSearchIndex index;
        index.Build(db);
        int saves = 0;
        // The saves are rolled back at the end: the library stays as generated for the next run.
        db.BeginTrans();
        for (auto _ : state) {
            state.PauseTiming();
            db.Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = ? WHERE ItemID = ?"),
                       {QStringLiteral("Saved %1 times, Unicode names too").arg(++saves), 1000 + saves});
            state.ResumeTiming();
            auto rs = CSearchRun::UserQuery(db, criteria, &index);
            if (!rs)
                throw std::runtime_error("the query failed");
        }
        const bool stale = index.Stale(&db);
        db.Rollback();
        if (stale)
            throw std::runtime_error("the index was read again");
        state.counters["saves"] = saves;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_SearchAfterOwnSave)->Unit(benchmark::kMillisecond);

// The search as the result list runs it: the queries, the rows made and put into the list, sorted and shown.
void BM_ResultsFill(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        ucQueryResults results(provider.get());
        results.resize(900, 300);
        results.show();
        QCoreApplication::processEvents();
        const SearchCase& c = SearchCases[state.range(0)];
        const CSearchRun::Criteria criteria = CriteriaOf(c);
        results.ExecuteQuery(criteria); // the index is built here, untimed
        for (auto _ : state) {
            results.ExecuteQuery(criteria);
            QCoreApplication::processEvents();
        }
        state.SetLabel(c.text);
        state.counters["rows"] = results.Count();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_ResultsFill)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One key press in the quick find box: the look-up and the list below the box filled and shown (where each item
// lives read once per item and kept).
void BM_QuickFindBoxKeystroke(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        ucQuickFind find(provider.get());
        find.resize(240, 24);
        find.show();
        const QString typed = QStringLiteral("getfilename");
        find.Lookup(typed); // the titles are read here, untimed
        int i = 0;
        for (auto _ : state) {
            // Typing the word over and over: each iteration one more letter.
            find.Lookup(typed.left(i % typed.size() + 1));
            ++i;
        }
        state.counters["shown"] = find.Popup()->topLevelItemCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_QuickFindBoxKeystroke)->Unit(benchmark::kMicrosecond);

// Reading the titles of both libraries into the quick find's index.
void BM_QuickFindLoad(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        CTitleIndex index;
        for (auto _ : state)
            index.Load(provider->InternalDatabase(), provider->UserDatabase());
        state.counters["titles"] = index.Size();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_QuickFindLoad)->Unit(benchmark::kMillisecond);

// One key press: the change check of the user library, then the look-up of the text typed so far.
void BM_QuickFindKeystroke(benchmark::State& state)
{
    try {
        auto provider = OpenSearchProvider();
        CTitleIndex index;
        index.Load(provider->InternalDatabase(), provider->UserDatabase());
        const QString typed = QStringLiteral("getfilename");
        const QString text = typed.left(int(state.range(0)));
        int found = 0;
        for (auto _ : state) {
            if (index.Stale(provider->InternalDatabase(), provider->UserDatabase()))
                throw std::runtime_error("the index went stale");
            found = int(index.Find(text, 50).size());
        }
        state.SetLabel(text.toStdString());
        state.counters["shown"] = found;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_QuickFindKeystroke)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->Arg(11)->Unit(benchmark::kMicrosecond);
} // namespace
