/*
 * Pins down the search over record names. Table rows feed FindString and ContinueStep with plain
 * entry lists, so matching, wrap-round and the end of a pass are checked without dialogs or
 * selection. The walks then drive a RecordSearch through lists of actions, with scripted answers
 * standing in for the input box, and compare the selection, the last hit and the message after
 * each action. Actions of one walk share one search object, so a step works on the text and
 * position the earlier ones left. The last test repeats this over real files, some deleted
 * halfway.
 */
#include "records/record_list_model.h"
#include "records/record_search.h"
#include "records/record_store.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

#include <optional>

namespace {

// Pairs a name n with the file name n.txt. The order of names is kept, which lets the tables give
// expected results as plain indexes into the list.
std::vector<RecordEntry> Entries(const QStringList& names) {
    std::vector<RecordEntry> entries;
    for (const QString& n : names)
        entries.push_back({n, n + QStringLiteral(".txt")});
    return entries;
}

} // namespace

// One action of a search walk and what must follow it.
struct SearchAct {
    enum Op { Beginning, Entry, ContinueBeginning, ContinueEntry, SelectByHand } op;
    std::optional<QString> input; // the input box's answer; the row for SelectByHand
    // -1 means that nothing is selected. The rows expect a completed pass or a miss to leave this
    // where it was, so it can differ from searchFrom.
    int selected;                 // selected position afterwards
    // Is 0 before any search, not -1; -1 is what a completed pass leaves behind, and it makes the
    // next step begin at the first entry.
    int searchFrom;               // searchFrom afterwards
    QString message;              // the search box shown, empty when none
};
Q_DECLARE_METATYPE(SearchAct)
Q_DECLARE_METATYPE(QList<SearchAct>)
Q_DECLARE_METATYPE(SearchMatch)

class TestRecordSearch : public QObject {
    Q_OBJECT
private slots:
    void findString_data();
    void findString();
    void continueStep_data();
    void continueStep();
    void searchWalk_data();
    void searchWalk();
    void searchFromIsNotAdjustedWhenTheListShrinks();
};

// start is the position after which the search begins, and that position itself is looked at last.
// With three entries and start 1 the order is 2, 0, 1. A result of -1 means no hit.
void TestRecordSearch::findString_data() {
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
    // Starting after 0 makes this row telling: as a wildcard, a*b would already match a.b at 1, so
    // the answer 0 is reached by a literal comparison that goes all the way round.
    QTest::newRow("star is literal, whole entry") << special << 0 << "a*b" << E << 0;
    QTest::newRow("question mark is literal") << special << -1 << "a?" << B << 2;
    // From 1 the search tries 2 to 7, then 0, then 1. A dot that stood for any character would
    // stop at acb, position 4.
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
    // A comparison through QString::toUpper would find a hit here, since it turns ß into SS.
    // Folding one character to one character keeps the two apart.
    QTest::newRow("sharp s is not ss")
        << QStringList{QStringLiteral(u"Straße")} << -1 << QStringLiteral("STRASSE") << E << -1;
    QTest::newRow("greek capitals")
        << QStringList{QStringLiteral(u"ΑΘΗΝΑ")} << -1 << QStringLiteral(u"αθη") << B << 0;
    // U+10400 and U+10428 are a capital and its small letter, stored as the surrogate pairs D801
    // DC00 and D801 DC28. Folding single QChars would leave the second halves different, so the
    // comparison has to work on whole code points.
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

void TestRecordSearch::findString() {
    QFETCH(QStringList, names);
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(SearchMatch, match);
    QFETCH(int, expected);
    QCOMPARE(FindString(Entries(names), start, text, match), expected);
}

// A pass is complete when nothing is found or when the hit lies before searchFrom; a hit equal to
// searchFrom still counts as a hit. passComplete can be true while hit holds a valid position, as
// in the row with 1 and "ap".
void TestRecordSearch::continueStep_data() {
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
    // -1 is what a finished pass leaves. The hit at 0 is not below -1, so the new pass opens with
    // a hit rather than ending at once.
    QTest::newRow("after a complete pass from the top") << fruit << -1 << "ap" << 0 << false;
    QTest::newRow("last hit past a shrunk list") << fruit << 5 << "b" << 2 << true;
}

void TestRecordSearch::continueStep() {
    QFETCH(QStringList, names);
    QFETCH(int, searchFrom);
    QFETCH(QString, text);
    QFETCH(int, hit);
    QFETCH(bool, complete);
    const SearchStep step = ContinueStep(Entries(names), searchFrom, text, SearchMatch::Beginning);
    QCOMPARE(step.hit, hit);
    QCOMPARE(step.passComplete, complete);
}

void TestRecordSearch::searchWalk_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<SearchAct>>("acts");

    using A = SearchAct;
    const QStringList fruit = {QStringLiteral("Apple"), QStringLiteral("apricot"),
                               QStringLiteral("Banana")};
    const QString complete = QStringLiteral("Search complete");
    const QString noBeginning = QStringLiteral("This beginning does not exist.");
    const QString noEntry = QStringLiteral("This entry does not exist.");

    // The third action searches from 1, passes Banana and comes round to Apple at 0. As 0 < 1 the
    // pass is over: the message appears, the selection stays on 1 and searchFrom becomes -1, so
    // the fourth action finds Apple again.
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
    // No text is stored yet, so a step neither searches nor reports "Search complete".
    QTest::newRow("steps before any search do nothing")
        << fruit
        << QList<A>{{A::ContinueBeginning, {}, -1, 0, {}}, {A::ContinueEntry, {}, -1, 0, {}}};
    // Cancelling clears the stored text but leaves the selection and searchFrom at 2. The empty
    // text then stops both kinds of step, without a message.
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
    // The single match is found again at 2, equal to searchFrom, so repeating the step brings no
    // message. The last action looks for a whole entry "ban", finds none, and then the pass does
    // end.
    QTest::newRow("one matching entry never completes")
        << fruit
        << QList<A>{{A::Beginning, QStringLiteral("ban"), 2, 2, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueBeginning, {}, 2, 2, {}},
                    {A::ContinueEntry, {}, 2, -1, complete}};
    // Both kinds of step share one text and one searchFrom. The whole-entry steps reach ap at 1,
    // then complete the pass and leave -1; the beginning steps take over from there and go through
    // all four entries.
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
    // The step goes on from searchFrom 0 to apricot at 1. Had it begun after the selected entry 2,
    // it would have come round to Apple at 0.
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

void TestRecordSearch::searchWalk() {
    QFETCH(QStringList, names);
    QFETCH(QList<SearchAct>, acts);

    RecordListModel model;
    QItemSelectionModel selection(&model);
    // The entries are put straight into the model below instead of being loaded from this folder.
    // The store is handed the model and the selection, so both are declared before it and outlive
    // it.
    RecordStore store(QStringLiteral("/nonexistent"), model, selection);
    model.SetEntries(Entries(names));
    ScriptedDialogs dialogs;
    RecordSearch search(store, dialogs, nullptr);

    int step = 0;
    for (const SearchAct& act : acts) {
        ++step;
        // Leaves asked with just the boxes of the current action, which the count further down
        // depends on.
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
        QVERIFY2(search.SearchFrom() == act.searchFrom, where);
    }
}

// Five files give the positions a1 0, a2 1, a3 2, a4 3 and b 4. After three deletions a1 and b
// remain, while searchFrom still holds 3, so the next step starts past the end of a list of two.
void TestRecordSearch::searchFromIsNotAdjustedWhenTheListShrinks() {
    TestProgramFolder folder;
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "b.txt"})
        folder.writeFile(QStringLiteral("Data/") + QLatin1String(name), "x");
    RecordListModel model;
    QItemSelectionModel selection(&model);
    RecordStore store(folder.dataPath(), model, selection);
    QVERIFY(store.LoadRecordList().ok());
    ScriptedDialogs dialogs;
    RecordSearch search(store, dialogs, nullptr);

    // The last hit at a4 (position 3) with the text "a".
    dialogs.inputAnswers.push_back(QStringLiteral("a"));
    QCOMPARE(search.SearchFor(SearchMatch::Beginning), 0);
    for (int hit = 1; hit <= 3; ++hit)
        QCOMPARE(search.ContinueSearch(SearchMatch::Beginning), hit);
    QCOMPARE(search.SearchText(), QStringLiteral("a"));
    for (const char* name : {"a2.txt", "a3.txt", "a4.txt"})
        QVERIFY(QFile::remove(folder.dataPath() + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(store.Count(), 2);
    QCOMPARE(search.SearchFrom(), 3);

    // Position 3 is past the end now: the step searches from the top, and
    // its hit lies before the last one.
    dialogs.asked.clear();
    // The hit is a1 at 0, and 0 < 3 ends the pass: the return value is -1 and not the position
    // found.
    QCOMPARE(search.ContinueSearch(SearchMatch::Beginning), -1);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text, QStringLiteral("Search complete"));
    QCOMPARE(search.SearchFrom(), -1);
    QCOMPARE(search.ContinueSearch(SearchMatch::Beginning), 0);
    QCOMPARE(store.EntryText(store.SelectedIndex()), QStringLiteral("a1"));
}

NOTELODE_TEST_MAIN(TestRecordSearch)
#include "test_record_search.moc"
