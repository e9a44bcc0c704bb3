#include "records/record_file_copy.h"
#include "records/record_list_model.h"
#include "records/record_search.h"
#include "records/record_store.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<RecordEntry> Entries(const QStringList& names) {
    std::vector<RecordEntry> entries;
    for (const QString& n : names)
        entries.push_back({n, n + QStringLiteral(".txt")});
    return entries;
}

QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Everything in a folder, hidden names included, so a left-over temporary
// file cannot go unnoticed.
QStringList AllNames(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the probe as the unprivileged user nobody and returns the failure
// number it printed (-1 when it did not end normally); nothing when a
// process cannot be run as nobody here at all.
std::optional<int> RunProbeAsNobody(const QStringList& args) {
    const QStringList prefix = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                QStringLiteral(RECORD_FILE_PROBE)};
    const auto run = [&prefix](const QStringList& probeArgs, QByteArray* out) {
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), prefix + probeArgs);
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = probe.readAllStandardOutput().trimmed();
        return probe.exitCode();
    };
    // Without arguments the probe answers with its usage (exit code 2) once
    // setpriv works and nobody may run it from where it was built.
    if (run({}, nullptr) != 2)
        return std::nullopt;
    QByteArray out;
    const int code = run(args, &out);
    bool number = false;
    const int failure = out.toInt(&number);
    return (code == 0 || code == 1) && number ? failure : -1;
}

// Makes writes past `bytes` fail with EFBIG for as long as it lives, which
// is a disk running full halfway through a copy.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

} // namespace

// One action of a search walk and what must follow it.
struct SearchAct {
    enum Op { Beginning, Entry, ContinueBeginning, ContinueEntry, SelectByHand } op;
    std::optional<QString> input; // the input box's answer; the row for SelectByHand
    int selected;                 // selected position afterwards
    int searchFrom;               // searchFrom afterwards
    QString message;              // the search box shown, empty when none
};
Q_DECLARE_METATYPE(SearchAct)
Q_DECLARE_METATYPE(QList<SearchAct>)
Q_DECLARE_METATYPE(SearchMatch)

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void findString_data();
    void findString();
    void continueStep_data();
    void continueStep();
    void searchWalk_data();
    void searchWalk();
    void searchFromIsNotAdjustedWhenTheListShrinks();

    void copyIsByteExactAndLeavesNothingElse();
    void copyRefusesWhatIsNotARegularFile_data();
    void copyRefusesWhatIsNotARegularFile();
    void copyKeepsOrReplacesAnExistingName();
    void copyRecognisesTheRecordItself();
    void copyFailingMidwayLeavesNoPartialRecord();
    void copyWithoutReadPermission();
    void deleteTakesTheLinkNotItsTarget();
    void deleteFailuresAreReported();
};

void TestRecords::findString_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchMatch>("match");
    QTest::addColumn<int>("expected");

    const QStringList fruit = {QStringLiteral("Apple"), QStringLiteral("apricot"),
                               QStringLiteral("Banana")};
    const auto B = SearchMatch::Beginning;
    const auto E = SearchMatch::Entry;
    QTest::newRow("from the top, case ignored") << fruit << -1 << "AP" << B << 0;
    QTest::newRow("begins after the start") << fruit << 0 << "ap" << B << 1;
    QTest::newRow("wraps to the top") << fruit << 1 << "ap" << B << 0;
    QTest::newRow("start at the last entry wraps") << fruit << 2 << "ap" << B << 0;
    QTest::newRow("start entry itself comes last") << fruit << 2 << "banana" << E << 2;
    QTest::newRow("start past the end searches from the top") << fruit << 7 << "ap" << B << 0;
    QTest::newRow("any negative start searches from the top") << fruit << -5 << "b" << B << 2;
    QTest::newRow("no match") << fruit << -1 << "cherry" << B << -1;
    QTest::newRow("no match, start in the list") << fruit << 1 << "cherry" << B << -1;
    QTest::newRow("empty list") << QStringList() << -1 << "a" << B << -1;
    QTest::newRow("empty list, start past end") << QStringList() << 3 << "a" << E << -1;
    QTest::newRow("whole entry ignores case") << fruit << -1 << "APPLE" << E << 0;
    QTest::newRow("a beginning is no whole entry") << fruit << -1 << "App" << E << -1;
    QTest::newRow("a middle is no beginning") << fruit << -1 << "pple" << B << -1;
    QTest::newRow("text longer than the entry") << fruit << -1 << "Apples" << B << -1;
    QTest::newRow("whole text as a beginning") << fruit << -1 << "apple" << B << 0;

    const QStringList special = {
        QStringLiteral("a*b"), QStringLiteral("a.b"), QStringLiteral("a?c"), QStringLiteral("abc"),
        QStringLiteral("acb"), QStringLiteral("axb"), QStringLiteral("[x]"), QStringLiteral("x")};
    QTest::newRow("star is literal") << special << -1 << "a*" << B << 0;
    QTest::newRow("star is literal, whole entry") << special << 0 << "a*b" << E << 0;
    QTest::newRow("question mark is literal") << special << -1 << "a?" << B << 2;
    QTest::newRow("dot is literal") << special << 1 << "a.b" << E << 1;
    QTest::newRow("dot matches no other character") << special << -1 << "a.c" << E << -1;
    QTest::newRow("bracket is literal") << special << -1 << "[x" << B << 6;
    QTest::newRow("bracket class is no class") << special << -1 << "[ax]" << B << -1;

    QTest::newRow("accented capital matches small")
        << QStringList{QStringLiteral(u"École")} << -1 << QStringLiteral(u"école") << E << 0;
    QTest::newRow("accent is not dropped")
        << QStringList{QStringLiteral("ecole")} << -1 << QStringLiteral(u"école") << E << -1;
    QTest::newRow("unaccented text finds no accented entry")
        << QStringList{QStringLiteral(u"École")} << -1 << QStringLiteral("eco") << B << -1;
    QTest::newRow("sharp s is not ss")
        << QStringList{QStringLiteral(u"Straße")} << -1 << QStringLiteral("STRASSE") << E << -1;
    QTest::newRow("greek capitals")
        << QStringList{QStringLiteral(u"ΑΘΗΝΑ")} << -1 << QStringLiteral(u"αθη") << B << 0;
    QTest::newRow("letters beyond the basic plane")
        << QStringList{QStringLiteral(u"\U00010400x")} << -1 << QStringLiteral(u"\U00010428X") << E
        << 0;

    QTest::newRow("kelvin sign folds like k")
        << QStringList{QStringLiteral(u"\u212Aelvin")} << -1 << QStringLiteral("kel") << B << 0;
    QTest::newRow("lone surrogate stands for itself")
        << QStringList{QStringLiteral("x"),
                       QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")}
        << -1 << QStringLiteral("A") + QChar(0xD800) << B << 1;

    const QString longName(5000, QLatin1Char('q'));
    QTest::newRow("very long text, no entry that long")
        << fruit << -1 << QString(100000, QLatin1Char('a')) << B << -1;
    QTest::newRow("very long entry and text")
        << QStringList{QStringLiteral("q"), longName} << -1 << longName.toUpper() << E << 1;
}

void TestRecords::findString() {
    QFETCH(QStringList, names);
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(SearchMatch, match);
    QFETCH(int, expected);
    QCOMPARE(FindString(Entries(names), start, text, match), expected);
}

void TestRecords::continueStep_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("searchFrom");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hit");
    QTest::addColumn<bool>("complete");

    const QStringList fruit = {QStringLiteral("Apple"), QStringLiteral("apricot"),
                               QStringLiteral("Banana")};
    QTest::newRow("next hit after the last") << fruit << 0 << "ap" << 1 << false;
    QTest::newRow("hit before the last ends the pass") << fruit << 1 << "ap" << 0 << true;
    QTest::newRow("hit equal to the last is a hit") << fruit << 2 << "b" << 2 << false;
    QTest::newRow("no hit ends the pass") << fruit << 0 << "x" << -1 << true;
    QTest::newRow("after a complete pass from the top") << fruit << -1 << "ap" << 0 << false;
    QTest::newRow("last hit past a shrunk list") << fruit << 5 << "b" << 2 << true;
}

void TestRecords::continueStep() {
    QFETCH(QStringList, names);
    QFETCH(int, searchFrom);
    QFETCH(QString, text);
    QFETCH(int, hit);
    QFETCH(bool, complete);
    const SearchStep step = ContinueStep(Entries(names), searchFrom, text, SearchMatch::Beginning);
    QCOMPARE(step.hit, hit);
    QCOMPARE(step.passComplete, complete);
}

void TestRecords::searchWalk_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<SearchAct>>("acts");

    using A = SearchAct;
    const QStringList fruit = {QStringLiteral("Apple"), QStringLiteral("apricot"),
                               QStringLiteral("Banana")};
    const QString complete = QStringLiteral("Search complete");
    const QString noBeginning = QStringLiteral("This beginning does not exist.");
    const QString noEntry = QStringLiteral("This entry does not exist.");

    QTest::newRow("beginning, steps, wrap, again from the top")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("AP"), 0, 0, {}},
                    {A::ContinueBeginning, {}, 1, 1, {}},
                    {A::ContinueBeginning, {}, 1, -1, complete},
                    {A::ContinueBeginning, {}, 0, 0, {}}};
    QTest::newRow("whole entry found, a beginning is not")
        << fruit
        << QList<A>{{A::Entry, QStringLiteral("apple"), 0, 0, {}},
                    {A::Entry, QStringLiteral("App"), 0, 0, noEntry}};
    QTest::newRow("steps before any search do nothing")
        << fruit
        << QList<A>{{A::ContinueBeginning, {}, -1, 0, {}}, {A::ContinueEntry, {}, -1, 0, {}}};
    QTest::newRow("cancelled box empties the text, steps do nothing")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("ban"), 2, 2, {}},
                    {A::Beginning, std::nullopt, 2, 2, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueEntry, {}, 2, 2, {}}};
    QTest::newRow("empty answer counts as cancelled")
        << fruit << QList<A>{{A::Entry, QString(), -1, 0, {}}, {A::ContinueEntry, {}, -1, 0, {}}};
    QTest::newRow("a miss keeps the last hit")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("x"), -1, 0, noBeginning},
                    {A::Beginning, QStringLiteral("apr"), 1, 1, {}},
                    {A::Beginning, QStringLiteral("x"), 1, 1, noBeginning},
                    {A::Entry, QStringLiteral("x"), 1, 1, noEntry}};
    QTest::newRow("one matching entry never completes")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("ban"), 2, 2, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueEntry, {}, 2, -1, complete}};
    QTest::newRow("whole-entry steps use the beginning's text")
        << QStringList{QStringLiteral("AP"), QStringLiteral("ap"), QStringLiteral("Apple"),
                       QStringLiteral("apricot")}
        << QList<A>{{A::Beginning, QStringLiteral("ap"), 0, 0, {}},
                    {A::ContinueEntry, {}, 1, 1, {}},
                    {A::ContinueEntry, {}, 1, -1, complete},
                    {A::ContinueBeginning, {}, 0, 0, {}},
                    {A::ContinueBeginning, {}, 1, 1, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueBeginning, {}, 3, 3, {}},
                    {A::ContinueBeginning, {}, 3, -1, complete}};
    QTest::newRow("a hand-made selection does not move the last hit")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("a"), 0, 0, {}},
                    {A::SelectByHand, QStringLiteral("2"), 2, 0, {}},
                    {A::ContinueBeginning, {}, 1, 1, {}}};
    QTest::newRow("wildcards in a search are plain characters")
        << QStringList{QStringLiteral("a"), QStringLiteral("a*"), QStringLiteral("ab")}
        << QList<A>{{A::Entry, QStringLiteral("A*"), 1, 1, {}},
                    {A::Beginning, QStringLiteral("*"), 1, 1, noBeginning}};
}

void TestRecords::searchWalk() {
    QFETCH(QStringList, names);
    QFETCH(QList<SearchAct>, acts);

    RecordListModel model;
    QItemSelectionModel selection(&model);
    RecordStore store(QStringLiteral("/nonexistent"), model, selection);
    model.SetEntries(Entries(names));
    ScriptedDialogs dialogs;
    RecordSearch search(store, dialogs, nullptr);

    int step = 0;
    for (const SearchAct& act : acts) {
        ++step;
        dialogs.asked.clear();
        switch (act.op) {
        case SearchAct::Beginning:
        case SearchAct::Entry:
            dialogs.inputAnswers.push_back(act.input);
            search.SearchFor(act.op == SearchAct::Beginning ? SearchMatch::Beginning
                                                            : SearchMatch::Entry);
            QVERIFY(!dialogs.asked.isEmpty());
            QCOMPARE(dialogs.asked.first().kind, ScriptedDialogs::Kind::Input);
            QCOMPARE(dialogs.asked.first().text,
                     act.op == SearchAct::Beginning
                         ? QStringLiteral("Input the beginning you want to search for:")
                         : QStringLiteral("Input the entry you want to search for:"));
            QCOMPARE(dialogs.asked.first().title, QStringLiteral("Notelode"));
            dialogs.asked.removeFirst();
            break;
        case SearchAct::ContinueBeginning:
            search.ContinueSearch(SearchMatch::Beginning);
            break;
        case SearchAct::ContinueEntry:
            search.ContinueSearch(SearchMatch::Entry);
            break;
        case SearchAct::SelectByHand:
            store.Select(act.input->toInt());
            break;
        }
        const QByteArray where = "step " + QByteArray::number(step);
        QVERIFY2(dialogs.asked.size() == (act.message.isEmpty() ? 0 : 1), where);
        if (!act.message.isEmpty()) {
            const ScriptedDialogs::Question& q = dialogs.asked.first();
            QCOMPARE(q.kind, ScriptedDialogs::Kind::Message);
            QCOMPARE(q.text, act.message);
            QCOMPARE(q.title, QStringLiteral("Search"));
            QCOMPARE(q.icon, MsgIcon::Warning);
            QCOMPARE(q.buttons, MsgButtons::Ok);
        }
        QVERIFY2(store.SelectedIndex() == act.selected, where);
        QVERIFY2(search.searchFrom == act.searchFrom, where);
    }
}

void TestRecords::searchFromIsNotAdjustedWhenTheListShrinks() {
    TestProgramFolder folder;
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "b.txt"})
        folder.writeFile(QStringLiteral("Data/") + QLatin1String(name), "x");
    RecordListModel model;
    QItemSelectionModel selection(&model);
    RecordStore store(folder.dataPath(), model, selection);
    QVERIFY(store.LoadRecordList().ok());
    ScriptedDialogs dialogs;
    RecordSearch search(store, dialogs, nullptr);

    dialogs.inputAnswers.push_back(QStringLiteral("a4"));
    QCOMPARE(search.SearchFor(SearchMatch::Beginning), 3);
    search.searchText = QStringLiteral("a");
    for (const char* name : {"a2.txt", "a3.txt", "a4.txt"})
        QVERIFY(QFile::remove(folder.dataPath() + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(store.Count(), 2);
    QCOMPARE(search.searchFrom, 3);

    // Position 3 is past the end now: the step searches from the top, and
    // its hit lies before the last one.
    dialogs.asked.clear();
    QCOMPARE(search.ContinueSearch(SearchMatch::Beginning), -1);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text, QStringLiteral("Search complete"));
    QCOMPARE(search.searchFrom, -1);
    QCOMPARE(search.ContinueSearch(SearchMatch::Beginning), 0);
    QCOMPARE(store.EntryText(store.SelectedIndex()), QStringLiteral("a1"));
}

void TestRecords::copyIsByteExactAndLeavesNothingElse() {
    TestProgramFolder folder;
    // Several of the copy's chunks and a partial last one.
    const QByteArray bytes = RandomBytes((3 << 20) + 12345);
    const QString source = folder.writeFile(QStringLiteral("outside/Notes.txt"), bytes);
    const QString empty = folder.writeFile(QStringLiteral("outside/empty"), QByteArray());

    for (const QString& path : {source, empty}) {
        RecordFileCopy copy(path, folder.dataPath());
        QVERIFY(copy.SourceError().ok());
        QVERIFY(!copy.DestinationExists());
        QVERIFY(!copy.DestinationIsSource());
        QVERIFY(copy.CopyIn(false).ok());
    }
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Notes.txt"), QStringLiteral("Prog"),
                          QStringLiteral("empty")}));
    QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), bytes);
    QCOMPARE(QFileInfo(folder.dataPath() + QStringLiteral("/empty")).size(), 0);
    QCOMPARE(folder.readFile(QStringLiteral("outside/Notes.txt")), bytes);
}

void TestRecords::copyRefusesWhatIsNotARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("endless device") << "device";
    QTest::newRow("folder") << "folder";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("dangling link") << "dangling";
}

void TestRecords::copyRefusesWhatIsNotARegularFile() {
    QFETCH(QString, kind);
    TestProgramFolder folder;
    QString source = folder.path() + QStringLiteral("/outside/thing");
    QDir().mkpath(folder.path() + QStringLiteral("/outside"));
    const QByteArray native = QFile::encodeName(source);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    else if (kind == QLatin1String("device"))
        source = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(source));
    else if (kind == QLatin1String("dangling"))
        QCOMPARE(::symlink("/nonexistent/target", native.constData()), 0);

    // Opening a FIFO without a writer would block here; reading the device
    // would never end.
    RecordFileCopy copy(source, folder.dataPath());
    QVERIFY(!copy.SourceError().ok());
    QVERIFY(!copy.CopyIn(false).ok());
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});
}

void TestRecords::copyKeepsOrReplacesAnExistingName() {
    TestProgramFolder folder;
    const QString source = folder.writeFile(QStringLiteral("outside/Notes.txt"), "new");
    folder.writeFile(QStringLiteral("Data/Notes.txt"), "old");
    {
        RecordFileCopy copy(source, folder.dataPath());
        QVERIFY(copy.DestinationExists());
        QVERIFY(!copy.DestinationIsSource());
        QVERIFY(!copy.CopyIn(false).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("old"));
        QVERIFY(copy.CopyIn(true).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("new"));
    }
    // A record that is a link to a file elsewhere: replacing it replaces the
    // link, and the file it pointed to stays as it was.
    const QString elsewhere = folder.writeFile(QStringLiteral("elsewhere/Link.txt"), "target");
    const QString link = folder.dataPath() + QStringLiteral("/Link.txt");
    QVERIFY(QFile::link(elsewhere, link));
    const QString other = folder.writeFile(QStringLiteral("outside/Link.txt"), "replacement");
    RecordFileCopy copy(other, folder.dataPath());
    QVERIFY(copy.DestinationExists());
    QVERIFY(copy.CopyIn(true).ok());
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("Data/Link.txt")), QByteArray("replacement"));
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/Link.txt")), QByteArray("target"));
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Link.txt"), QStringLiteral("Notes.txt"),
                          QStringLiteral("Prog")}));
}

void TestRecords::copyRecognisesTheRecordItself() {
    TestProgramFolder folder;
    const QByteArray bytes = RandomBytes(70000);
    const QString record = folder.writeFile(QStringLiteral("Data/Own.txt"), bytes);
    QDir().mkpath(folder.path() + QStringLiteral("/outside"));
    const QString viaLink = folder.path() + QStringLiteral("/outside/Own.txt");
    QVERIFY(QFile::link(record, viaLink));
    const QString hardLinked = folder.path() + QStringLiteral("/elsewhere/Own.txt");
    QDir().mkpath(folder.path() + QStringLiteral("/elsewhere"));
    QCOMPARE(
        ::link(QFile::encodeName(record).constData(), QFile::encodeName(hardLinked).constData()),
        0);
    // The same folder written differently is still the same file.
    const QString roundabout = folder.dataPath() + QStringLiteral("/Prog/../Own.txt");

    for (const QString& path : {record, viaLink, hardLinked, roundabout}) {
        RecordFileCopy copy(path, folder.dataPath());
        QVERIFY2(copy.DestinationIsSource(), qPrintable(path));
        QVERIFY(!copy.CopyIn(true).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Own.txt")), bytes);
    }
    // A file of the same name that is not the record is no such case.
    const QString namesake = folder.writeFile(QStringLiteral("third/Own.txt"), "other");
    QVERIFY(!RecordFileCopy(namesake, folder.dataPath()).DestinationIsSource());
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Own.txt"), QStringLiteral("Prog")}));
}

void TestRecords::copyFailingMidwayLeavesNoPartialRecord() {
    TestProgramFolder folder;
    const QByteArray bytes = RandomBytes(3 << 20);
    const QString source = folder.writeFile(QStringLiteral("outside/Big.txt"), bytes);
    RecordFileCopy fresh(source, folder.dataPath());
    {
        FileSizeLimit limit(1 << 20);
        QVERIFY(!fresh.CopyIn(false).ok());
    }
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});

    folder.writeFile(QStringLiteral("Data/Big.txt"), "the old record");
    RecordFileCopy replacing(source, folder.dataPath());
    {
        FileSizeLimit limit(1 << 20);
        QVERIFY(!replacing.CopyIn(true).ok());
    }
    QCOMPARE(folder.readFile(QStringLiteral("Data/Big.txt")), QByteArray("the old record"));
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Big.txt"), QStringLiteral("Prog")}));
}

void TestRecords::copyWithoutReadPermission() {
    TestProgramFolder folder;
    const QString source = folder.writeFile(QStringLiteral("outside/Secret.txt"), "secret");
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
    const QString readable = folder.writeFile(QStringLiteral("outside/Open.txt"), "open");
    for (const QString& dir : {folder.path(), folder.path() + QStringLiteral("/outside")})
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x7777)));

    const std::optional<int> denied =
        RunProbeAsNobody({QStringLiteral("copy"), source, folder.dataPath()});
    if (!denied)
        QSKIP("cannot run a process as the user nobody here");
    QCOMPARE(*denied, int(kErrPermissionDenied));
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});

    // The same user can copy a file it may read, so the refusal above was
    // the permission and nothing else.
    QCOMPARE(RunProbeAsNobody({QStringLiteral("copy"), readable, folder.dataPath()}), 0);
    QCOMPARE(folder.readFile(QStringLiteral("Data/Open.txt")), QByteArray("open"));
}

void TestRecords::deleteTakesTheLinkNotItsTarget() {
    TestProgramFolder folder;
    const QString target = folder.writeFile(QStringLiteral("elsewhere/Target.txt"), "keep me");
    const QString link = folder.dataPath() + QStringLiteral("/Link.txt");
    QVERIFY(QFile::link(target, link));
    QVERIFY(DeleteRecordFile(link).ok());
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/Target.txt")), QByteArray("keep me"));
}

void TestRecords::deleteFailuresAreReported() {
    TestProgramFolder folder;
    const FileError gone = DeleteRecordFile(folder.dataPath() + QStringLiteral("/gone.txt"));
    QCOMPARE(gone.number, int(kErrFileNotFound));
    QVERIFY(!gone.description.isEmpty());
    QVERIFY(!DeleteRecordFile(folder.progPath()).ok()); // a folder is no record

    const QString record = folder.writeFile(QStringLiteral("Data/Fixed.txt"), "stay");
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7755)));
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x5555)));
    const std::optional<int> denied = RunProbeAsNobody({QStringLiteral("delete"), record});
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x7755)));
    if (!denied)
        QSKIP("cannot run a process as the user nobody here");
    QCOMPARE(*denied, int(kErrPermissionDenied));
    QCOMPARE(folder.readFile(QStringLiteral("Data/Fixed.txt")), QByteArray("stay"));
}

NOTELODE_TEST_MAIN(TestRecords)
#include "test_records.moc"
