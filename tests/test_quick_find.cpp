/*
 * Checks finding records by name and by text, from the folding of single letters up to the search
 * window and its keys. The first tests call the folding, hit and step functions directly, the
 * middle ones put questions to an index over six small files, and the last ones drive the main
 * window with typed keys and queued dialog answers. Where an index is used the order matters:
 * files are written, the record list is loaded, the index follows that list, and a query comes
 * after the index is idle, unless the test is about an unfinished index. A query also carries a
 * generation number, which has to equal the caller's current one or no answer comes back.
 */
#include "app/record_text.h"
#include "find/quick_find_index.h"
#include "find/quick_find_steps.h"
#include "find/quick_finder.h"
#include "find/text_fold.h"
#include "support/folder_store.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records in the encodings Open reads. In list order: Apple pie, Café notes,
// Crab apple, Kitchen, Rich, Wide.
void WriteRecords(const TestProgramFolder& folder) {
    // The word "apple" is placed three ways across these files: at the start of this name, inside
    // the next one, and only in the text of Kitchen and Wide. That is what lets the matching rows
    // tell the three kinds of result apart.
    folder.writeFile(QStringLiteral("Data/Apple pie.txt"), "flour and sugar\r\n");
    folder.writeFile(QStringLiteral("Data/Crab apple.txt"), "tart fruit\r\n");
    // windows-1252
    folder.writeFile(QStringLiteral("Data/Caf\u00e9 notes.txt"), "Cr\xE8me br\xFBl\xE9"
                                                                 "e recipe\r\n");
    // Holds "pear" twice, on different lines and in different case, so that hit counts and the
    // choice of the line shown can be checked on one record.
    folder.writeFile(QStringLiteral("Data/Kitchen.txt"),
                     "Apple sauce and pear\r\nsecond line with PEAR again\r\n");
    folder.writeFile(QStringLiteral("Data/Rich.rtf"),
                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bold {\\b Mot\\'e9} here\\par}");
    // UTF-16 with its byte order mark, as Notepad writes "Unicode".
    QByteArray wide("\xFF\xFE", 2);
    const QString text = QStringLiteral("\u00dcn\u00efcode wide apple");
    // Each UTF-16 unit is two bytes, hence the size times two. utf16() gives the units in the
    // machine's own order, which agrees with the FF FE mark on a little-endian machine.
    wide.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    folder.writeFile(QStringLiteral("Data/Wide.txt"), wide);
}

// An index over the records above, read whole.
struct IndexFixture {
    // Members are built in this order and destroyed in reverse: the store needs the folder's path,
    // and the index goes away before the store and the folder it reads from.
    TestProgramFolder folder;
    FolderStore s{folder.dataPath()};
    std::unique_ptr<QuickFindIndex> index;
    explicit IndexFixture(QuickFindReadFn read = &RecordText,
                          QuickFindTuning tuning = DefaultQuickFindTuning()) {
        // The files have to exist before the list is loaded, and the list before Follow, since
        // Follow is handed the store's entries and nothing else tells the index which records
        // there are.
        WriteRecords(folder);
        s.store.LoadRecordList();
        index = std::make_unique<QuickFindIndex>(folder.dataPath(), std::move(read), tuning);
        index->Follow(s.store.Entries());
    }
    // Waits until the index has finished its reading, so the answer covers the records as last
    // listed or rechecked. A test that holds a read back must use AskNow, or this would wait for
    // ever.
    QuickFindAnswer Ask(const QString& typed) {
        index->WaitUntilIdle();
        return AskNow(typed);
    }
    QuickFindAnswer AskNow(const QString& typed) {
        // The counter and the number passed to Query are both 1, so the query counts as current
        // and value() finds an answer. With differing numbers Query returns an empty optional and
        // value() would throw.
        const std::atomic<quint64> generation{1};
        return index->Query(typed, generation, 1).value();
    }
    // The follow-up of a change the program made to the folder.
    void Relist() {
        // The index learns of a new, renamed or removed file through this fresh list, so both
        // calls are needed, in this order.
        s.store.LoadRecordList();
        index->Follow(s.store.Entries());
    }
};

// Each row as "kind:name", kind n for a name that begins with the text, h
// for one that holds it, t for a text that holds every word.
QStringList Rows(const QuickFindAnswer& answer) {
    QStringList out;
    for (const QuickFindRow& row : answer.rows) {
        // Whatever is neither a name start nor a name that holds the text falls through to "t".
        const char* kind = row.kind == QuickFindRow::Kind::NameStart   ? "n"
                           : row.kind == QuickFindRow::Kind::NameHolds ? "h"
                                                                       : "t";
        out << QLatin1String(kind) + QLatin1Char(':') + row.displayName;
    }
    return out;
}

// The main window over the three records F3 steps through.
struct QuickWindow : MainWindowFixture {
    QuickWindow() {
        // Alpha holds the word on both of its lines, Beta once with a capital, and Gamma not at
        // all. Stepping can so be followed inside a record, across to the next one and up to the
        // end of the results.
        folder.writeFile(QStringLiteral("Data/Alpha.txt"), "one pear here\r\nand another pear\r\n");
        folder.writeFile(QStringLiteral("Data/Beta.txt"), "a Pear too\r\n");
        folder.writeFile(QStringLiteral("Data/Gamma.txt"), "nothing\r\n");
        Create().activatedOnce = true;
        window->Form_Load();
        // Keys in the view reach the window's own handling only when shown.
        window->show();
    }
    // Types a text into the search field and returns before its answer has arrived, so callers
    // that need results wait for Current() first. The menu comes first, as the pointer from
    // QuickFind() is used right after it. Clearing the field matters when one test calls this
    // twice: the new keys would otherwise be added to the old text.
    frmQuickFind& Type(const QString& typed) {
        window->mnuQuickFind->trigger();
        frmQuickFind& q = *window->QuickFind();
        window->QuickIndex().WaitUntilIdle();
        q.txtFind->clear();
        QTest::keyClicks(q.txtFind, typed);
        return q;
    }
    QString Opened() const { return QFileInfo(window->Document().OpenedFile()).fileName(); }
    // The selection in the view as (start, text).
    std::pair<int, QString> Selection() const {
        // The position counts a paragraph break as one character, not as CR LF, and
        // selectionStart() is the lower end whichever way the selection was made.
        const QTextCursor c = window->txtMain->textCursor();
        return {c.selectionStart(), c.selectedText()};
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending. Both names must be changed
// together.
class TestQuickFind : public QObject {
    Q_OBJECT
private slots:
    void folding_data();
    void folding();
    void hitsInTheOriginalText();
    void matching_data();
    void matching();
    void rowsCountAndShowTheHits();
    void indexFollowsRenameRemoveAndOutsideChange();
    void largeFilesAreSearchedByName();
    void unreadableFilesArePassedOver();
    void resultsWhileBuildingAreMarkedIncomplete();
    void aNewKeyCancelsTheRunningQuery();
    void stepRule_data();
    void stepRule();
    void enterOpensTheChosenResultAndSelectsTheHit();
    void f3StepsThroughTheHitsAndOn();
    void enterAsksTheSaveQuestionFirst();
    void enterOnNoResultOffersANewRecord();
    void windowIndexFollowsTheProgramsChanges();
};

void TestQuickFind::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("accents and case")
        << QStringLiteral("Cr\u00e8me BR\u00dbL\u00c9E") << QStringLiteral("creme brulee");
    // The accent is a character of its own here, U+0301 after a plain e, where the row above has
    // letters and accents in one character. Both spellings have to fold alike.
    QTest::newRow("combining mark dropped") << QStringLiteral("Cafe\u0301") << "cafe";
    QTest::newRow("ligature taken apart") << QStringLiteral("\ufb01ne") << "fine";
    QTest::newRow("full width letters") << QStringLiteral("\uff26\uff55\uff4c\uff4c") << "full";
    QTest::newRow("greek case") << QStringLiteral("\u03a9mega") << QStringLiteral("\u03c9mega");
    // Their pieces would take more bytes than they do: they stay whole.
    QTest::newRow("fraction stays") << QStringLiteral("\u00bd") << QStringLiteral("\u00bd");
    // In UTF-8 this syllable takes 3 bytes and its three separate letters 9. In the same way the
    // fraction takes 2 bytes, but "1", fraction slash and "2" take 5.
    QTest::newRow("hangul stays") << QStringLiteral("\ud55c") << QStringLiteral("\ud55c");
    // The character is a bold mathematical A and takes two UTF-16 units. Folding must read the
    // pair as one character to arrive at the single "a".
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001D400x") << "ax";
}

void TestQuickFind::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    // The two foldings have to agree, whether the result is wanted as a string or as UTF-8.
    QCOMPARE(FoldText(text), folded);
    QCOMPARE(FoldToUtf8(text), folded.toUtf8());
    // Folded text may not take more bytes than the original. The ligature row shrinks from 4 bytes
    // to 4 letters at most once its 3-byte first character becomes "fi": 5 bytes go in and 4 come
    // out.
    QVERIFY(FoldToUtf8(text).size() <= text.toUtf8().size());
}

void TestQuickFind::hitsInTheOriginalText() {
    // Positions and lengths are the original's: a hit on "e" covers "e" and
    // its combining accent.
    const QString text = QStringLiteral("Cafe\u0301 and CAF\u00c9, caf");
    // The first hit starts at 0 and spans 5 units, C, a, f, e and the accent, although the folded
    // word has 4 letters. In the second the accented letter is one unit, so 4 units from position
    // 10 are enough.
    QCOMPARE(FindHits(text, {QStringLiteral("cafe")}), (std::vector<TextHit>{{0, 5}, {10, 4}}));
    // Hits of several words come back in one list ordered by position, not word by word: "and" at
    // 6 stands between the "caf" hits at 0 and 10.
    QCOMPARE(FindHits(text, {QStringLiteral("and"), QStringLiteral("caf")}),
             (std::vector<TextHit>{{0, 3}, {6, 3}, {10, 3}, {16, 3}}));
    // Words are split at spaces and tabs, folded, and kept once each in the order they first
    // appear. "Pear" and "PEAR" fold to the same word, so three typed words leave two.
    QCOMPARE(FoldedWords(QStringLiteral("  Pear  PEAR\tcr\u00e8me ")),
             (QStringList{"pear", "creme"}));
}

void TestQuickFind::matching_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    // Names that begin with the text come before names that hold it, and both come before texts.
    // Within one kind the list order stays, so Kitchen precedes Wide.
    QTest::newRow("names first, then texts")
        << "apple" << QStringList{"n:Apple pie", "h:Crab apple", "t:Kitchen", "t:Wide"};
    QTest::newRow("case ignored") << "APPLE"
                                  << QStringList{"n:Apple pie", "h:Crab apple", "t:Kitchen",
                                                 "t:Wide"};
    QTest::newRow("prefix of a name") << "cr" << QStringList{"n:Crab apple", "t:Caf\u00e9 notes"};
    QTest::newRow("inside a name") << "pie" << QStringList{"h:Apple pie"};
    // The words are typed in another order and case than the record has them, which must not
    // matter: each word only has to occur somewhere.
    QTest::newRow("every word, anywhere") << "pear SAUCE" << QStringList{"t:Kitchen"};
    // Kitchen has "pear" and Apple pie has "flour", but no single record has both, so matching any
    // one word would fail here.
    QTest::newRow("one word missing") << "pear flour" << QStringList{};
    QTest::newRow("windows-1252 accents folded")
        << "creme brulee" << QStringList{"t:Caf\u00e9 notes"};
    QTest::newRow("accents typed") << "CR\u00c8ME" << QStringList{"t:Caf\u00e9 notes"};
    QTest::newRow("name folded") << "cafe" << QStringList{"n:Caf\u00e9 notes"};
    QTest::newRow("rich text as its text") << "mote" << QStringList{"t:Rich"};
    QTest::newRow("rich text markup is not text") << "fonttbl" << QStringList{};
    QTest::newRow("UTF-16 record") << "unicode wide" << QStringList{"t:Wide"};
    QTest::newRow("in no record") << "zebra" << QStringList{};
    // Spaces alone give no words to look for. That has to mean no rows, not a match with each
    // record.
    QTest::newRow("blank") << "   " << QStringList{};
}

void TestQuickFind::matching() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    IndexFixture f;
    const QuickFindAnswer answer = f.Ask(typed);
    QCOMPARE(Rows(answer), rows);
    // The total equals the number of rows because no question here reaches the limit on rows; a
    // limited query is checked in rowsCountAndShowTheHits.
    QCOMPARE(answer.total, int(rows.size()));
    QVERIFY(answer.complete);
}

void TestQuickFind::rowsCountAndShowTheHits() {
    IndexFixture f;
    const QuickFindAnswer answer = f.Ask(QStringLiteral("pear"));
    QCOMPARE(answer.rows.size(), size_t(1));
    const QuickFindRow& row = answer.rows[0];
    QCOMPARE(row.fileName, QStringLiteral("Kitchen.txt"));
    // One "pear" on each line of Kitchen: the count covers the whole text and ignores case, while
    // the row shows one line.
    QCOMPARE(row.hits, 2);
    // The line as the record has it.
    QCOMPARE(row.line, QStringLiteral("Apple sauce and pear"));
    // lineHitAt and lineHitLength are positions within row.line, not within the record, so cutting
    // that part out of the line must give the hit itself.
    QCOMPARE(row.line.mid(row.lineHitAt, row.lineHitLength), QStringLiteral("pear"));
    // Accents kept, and the hit covers the original letters.
    const QuickFindAnswer accents = f.Ask(QStringLiteral("brulee"));
    // Folded letters were typed, yet the line comes back with its accents. The hit's place
    // therefore has to be worked out on the original line.
    QCOMPARE(accents.rows.at(0).line, QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e recipe"));
    QCOMPARE(accents.rows[0].line.mid(accents.rows[0].lineHitAt, accents.rows[0].lineHitLength),
             QStringLiteral("br\u00fbl\u00e9e"));
    // Two words: both counted, the earliest hit shown.
    const QuickFindAnswer two = f.Ask(QStringLiteral("again sauce"));
    // "again" is on the second line and "sauce" on the first, one hit each. The row shows "sauce"
    // because it comes earlier in the record, although it was typed last.
    QCOMPARE(two.rows.at(0).hits, 2);
    QCOMPARE(two.rows.at(0).line.mid(two.rows[0].lineHitAt, two.rows[0].lineHitLength),
             QStringLiteral("sauce"));
    // Only the first rows are worked out; the total counts them all.
    const std::atomic<quint64> generation{1};
    const QuickFindAnswer first = f.index->Query(QStringLiteral("a"), generation, 1, 2).value();
    QCOMPARE(Rows(first), (QStringList{"n:Apple pie", "h:Caf\u00e9 notes"}));
    QCOMPARE(first.total, 5);
    // A file changed since it was read shows the line the index holds,
    // folded, until the recheck reads it again.
    f.folder.writeFile(QStringLiteral("Data/Kitchen.txt"), "nothing here now\r\n");
    // Neither Relist nor Recheck has run since the write, so the index still matches the old text,
    // and waiting for it to be idle does not make it read the file again.
    const QuickFindAnswer held = f.Ask(QStringLiteral("pear"));
    // The small "a" at the start shows that this is the folded copy; the original line begins with
    // "Apple".
    QCOMPARE(held.rows.at(0).line, QStringLiteral("apple sauce and pear"));
    QCOMPARE(held.rows[0].line.mid(held.rows[0].lineHitAt, held.rows[0].lineHitLength),
             QStringLiteral("pear"));
}

void TestQuickFind::indexFollowsRenameRemoveAndOutsideChange() {
    IndexFixture f;
    QCOMPARE(Rows(f.Ask(QStringLiteral("sugar"))), QStringList{"t:Apple pie"});

    QVERIFY(QFile::rename(f.folder.dataPath() + QStringLiteral("/Apple pie.txt"),
                          f.folder.dataPath() + QStringLiteral("/Plum cake.txt")));
    // The rename happened behind the store's back, so the index goes on with the old name until
    // this call.
    f.Relist();
    QCOMPARE(Rows(f.Ask(QStringLiteral("sugar"))), QStringList{"t:Plum cake"});
    // The old name must be gone as well as the new one found. Nothing else in the folder holds
    // "pie".
    QCOMPARE(Rows(f.Ask(QStringLiteral("pie"))), QStringList{});

    QVERIFY(QFile::remove(f.folder.dataPath() + QStringLiteral("/Kitchen.txt")));
    f.Relist();
    QCOMPARE(Rows(f.Ask(QStringLiteral("pear"))), QStringList{});

    // Changed elsewhere, under the same name: the list stays, the recheck
    // reads it again.
    f.folder.writeFile(QStringLiteral("Data/Crab apple.txt"), "now about plums only\r\n");
    QCOMPARE(Rows(f.Ask(QStringLiteral("plums"))), QStringList{});
    f.index->Recheck();
    // The record named Plum cake does not match, as its name lacks the final "s"; the row comes
    // from the text just read again.
    QCOMPARE(Rows(f.Ask(QStringLiteral("plums"))), QStringList{"t:Crab apple"});
    // The new text replaces the old one in the index and is not added to it.
    QCOMPARE(Rows(f.Ask(QStringLiteral("tart"))), QStringList{});
}

void TestQuickFind::largeFilesAreSearchedByName() {
    QuickFindTuning tuning = DefaultQuickFindTuning();
    // Kitchen's two lines come to 51 bytes, so it is past this limit and its text is not searched,
    // while Apple pie with 17 bytes is still read.
    tuning.largeFile = 30; // bytes; Kitchen and the rich text are larger
    IndexFixture f(&RecordText, tuning);
    QCOMPARE(Rows(f.Ask(QStringLiteral("pear"))), QStringList{});
    const QuickFindAnswer byName = f.Ask(QStringLiteral("kitchen"));
    QCOMPARE(Rows(byName), QStringList{"n:Kitchen"});
    // nameOnly tells a record whose text was left out from one that was read and merely matched by
    // its name, as Apple pie does in the next check.
    QVERIFY(byName.rows[0].nameOnly);
    QVERIFY(!f.Ask(QStringLiteral("apple pie")).rows.at(0).nameOnly);
}

void TestQuickFind::unreadableFilesArePassedOver() {
    IndexFixture f([](const QString& path) -> std::optional<QString> {
        // An empty optional is how a read function reports that a file could not be read; the
        // other files go through the usual one.
        if (path.endsWith(QLatin1String("Kitchen.txt")))
            return std::nullopt;
        return RecordText(path);
    });
    QCOMPARE(Rows(f.Ask(QStringLiteral("apple"))),
             (QStringList{"n:Apple pie", "h:Crab apple", "t:Wide"}));
    QCOMPARE(Rows(f.Ask(QStringLiteral("kitchen"))), QStringList{"n:Kitchen"});
    // A file that cannot be read must not keep the index unfinished: the answer is complete even
    // though Kitchen's text is not in it.
    QVERIFY(f.Ask(QStringLiteral("apple")).complete);
}

void TestQuickFind::resultsWhileBuildingAreMarkedIncomplete() {
    // Kitchen's first read waits until the test lets it go.
    QSemaphore gate;
    // Declared before the fixture together with the semaphore, since the read function holds
    // references to both and the index must be gone before they are.
    std::atomic<bool> held{false};
    IndexFixture f([&gate, &held](const QString& path) {
        // exchange returns the old value, so only the first read of Kitchen gets past the "not
        // held" test and waits. The semaphore starts with no permits, so that read stays blocked
        // until release().
        if (path.endsWith(QLatin1String("Kitchen.txt")) && !held.exchange(true))
            gate.acquire();
        return RecordText(path);
    });
    // Asks again and again without waiting for the index, which cannot become idle while Kitchen
    // is held. Wide stands after Kitchen in the list and is still found, so one slow file must not
    // hold up the texts behind it.
    QTRY_COMPARE(Rows(f.AskNow(QStringLiteral("apple"))),
                 (QStringList{"n:Apple pie", "h:Crab apple", "t:Wide"}));
    QVERIFY(!f.AskNow(QStringLiteral("apple")).complete);
    // Has to come before Ask, which waits for the very read that this lets go.
    gate.release();
    const QuickFindAnswer done = f.Ask(QStringLiteral("apple"));
    QVERIFY(done.complete);
    QCOMPARE(Rows(done), (QStringList{"n:Apple pie", "h:Crab apple", "t:Kitchen", "t:Wide"}));
}

void TestQuickFind::aNewKeyCancelsTheRunningQuery() {
    IndexFixture f;
    f.index->WaitUntilIdle();
    // A query whose generation has moved on gives no answer.
    const std::atomic<quint64> generation{2};
    // The caller's counter stands at 2 and the query was asked as number 1, so it is out of date
    // from the start and gives no answer, not an empty one.
    QVERIFY(!f.index->Query(QStringLiteral("apple"), generation, 1).has_value());

    // Keys typed faster than the answers come: only the last one's answer
    // arrives, whether the earlier queries finished or gave up.
    QuickFinder finder(*f.index);
    // The spy is connected before the first question, so that no answer can slip by uncounted.
    QSignalSpy answered(&finder, &QuickFinder::Answered);
    for (const char* typed : {"p", "pe", "pea", "pear"})
        finder.Ask(QLatin1String(typed));
    QVERIFY(answered.wait(5000));
    // The worker runs the last text asked last, so a stale answer delivered
    // would have come first; anything still queued is delivered here.
    QCoreApplication::processEvents();
    QCOMPARE(answered.size(), 1);
    const auto answer = answered.at(0).at(0).value<QuickFindAnswer>();
    // The answer carries the text it was asked for, which shows that it belongs to "pear" and not
    // to one of the shorter texts.
    QCOMPARE(answer.typed, QStringLiteral("pear"));
    QCOMPARE(Rows(answer), QStringList{"t:Kitchen"});
}

void TestQuickFind::stepRule_data() {
    // The first five columns are the input: the number of results, the current one, its number of
    // hits, the selected hit (-1 for none) and the direction. The other four are the step
    // expected.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("hit");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toHit");
    QTest::addColumn<bool>("lastHit");
    // Actions travel through the table as int, so the enum need not be made known to Qt's
    // meta-type system.
    constexpr int none = int(QuickFindStep::Action::None);
    constexpr int select = int(QuickFindStep::Action::SelectHit);
    constexpr int open = int(QuickFindStep::Action::OpenRow);
    QTest::newRow("next hit") << 3 << 0 << 3 << 0 << true << select << 0 << 1 << false;
    // Hit 2 is the last of 3, so the step opens row 1. It names no hit, because the hits of a
    // record not yet opened are not counted here; lastHit false asks for the first one.
    QTest::newRow("past the last hit") << 3 << 0 << 3 << 2 << true << open << 1 << -1 << false;
    QTest::newRow("a result without hits") << 3 << 1 << 0 << -1 << true << open << 2 << -1 << false;
    QTest::newRow("last hit of all") << 3 << 2 << 1 << 0 << true << none << -1 << -1 << false;
    QTest::newRow("previous hit") << 3 << 1 << 2 << 1 << false << select << 1 << 0 << false;
    // Going back from hit 0 of row 1 opens row 0. The hit is again -1, and lastHit true says to
    // begin at that record's last hit, so that stepping back runs in exact reverse.
    QTest::newRow("before the first hit") << 3 << 1 << 2 << 0 << false << open << 0 << -1 << true;
    QTest::newRow("first hit of all") << 3 << 0 << 2 << 0 << false << none << -1 << -1 << false;
    // With nothing selected yet, going back starts at the last hit of the same record, number 1 of
    // 2, and does not leave for the previous result.
    QTest::newRow("hits not selected yet")
        << 3 << 1 << 2 << -1 << false << select << 1 << 1 << false;
}

void TestQuickFind::stepRule() {
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, hits);
    QFETCH(int, hit);
    QFETCH(bool, forward);
    QFETCH(int, action);
    QFETCH(int, toRow);
    QFETCH(int, toHit);
    QFETCH(bool, lastHit);
    // The step depends on these five values alone, so the rule can be tested without a window or
    // an index.
    const QuickFindStep step = NextQuickFindStep(rows, row, hits, hit, forward);
    QCOMPARE(int(step.action), action);
    QCOMPARE(step.row, toRow);
    QCOMPARE(step.hit, toHit);
    QCOMPARE(step.lastHit, lastHit);
}

void TestQuickFind::enterOpensTheChosenResultAndSelectsTheHit() {
    QuickWindow w;
    frmQuickFind& q = w.Type(QStringLiteral("PEAR"));
    // The answer comes in through the event loop, so the test keeps it running until the list
    // belongs to the typed text.
    QTRY_VERIFY(q.Current());
    QCOMPARE(q.lstResults->count(), 2);
    QVERIFY(q.lstResults->item(0)->text().startsWith(QLatin1String("Alpha")));
    QVERIFY(q.lstResults->item(0)->text().contains(QLatin1String("one pear here")));
    QVERIFY(q.lstResults->item(0)->text().contains(QLatin1String("2 hits")));
    // Down chooses the second; Up does not go above the first.
    QTest::keyClick(q.txtFind, Qt::Key_Down);
    // The keys go to the text field, yet the choice moves in the list. Two presses end on row 1,
    // the last of the two results.
    QTest::keyClick(q.txtFind, Qt::Key_Down);
    QCOMPARE(q.lstResults->currentRow(), 1);
    QTest::keyClick(q.txtFind, Qt::Key_Return);
    QCOMPARE(w.Opened(), QStringLiteral("Beta.txt"));
    // The text was typed as "PEAR", but the selection shows the record's own spelling at position
    // 2, after "a ".
    QCOMPARE(w.Selection(), std::make_pair(2, QStringLiteral("Pear")));
    // Opening a result also moves the selection in the record list, so commands that work on the
    // selected record mean the one in view.
    QCOMPARE(w.window->Records().EntryFileName(w.window->Records().SelectedIndex()),
             QStringLiteral("Beta.txt"));
    QVERIFY(!q.isVisible());
    // Esc closes the window and opens nothing.
    frmQuickFind& again = w.Type(QStringLiteral("nothing"));
    QVERIFY(again.isVisible());
    QTest::keyClick(again.txtFind, Qt::Key_Escape);
    QVERIFY(!again.isVisible());
    // Gamma's text holds "nothing", so Enter would have had a record to open; Escape leaves Beta
    // in place.
    QCOMPARE(w.Opened(), QStringLiteral("Beta.txt"));
}

void TestQuickFind::f3StepsThroughTheHitsAndOn() {
    QuickWindow w;
    frmQuickFind& q = w.Type(QStringLiteral("pear"));
    QTRY_VERIFY(q.Current());
    QTest::keyClick(q.txtFind, Qt::Key_Return);
    QCOMPARE(w.Opened(), QStringLiteral("Alpha.txt"));
    QCOMPARE(w.Selection(), std::make_pair(4, QStringLiteral("pear")));
    QTest::keyClick(w.window->List1, Qt::Key_F3);
    // The first line has 13 characters, its break counts 1 and "and another " has 12, which puts
    // the second hit at 26.
    QCOMPARE(w.Selection(), std::make_pair(26, QStringLiteral("pear")));
    // Past the last hit: the next result, from the view as from the list.
    QTest::keyClick(w.window->txtMain, Qt::Key_F3);
    QCOMPARE(w.Opened(), QStringLiteral("Beta.txt"));
    QCOMPARE(w.Selection(), std::make_pair(2, QStringLiteral("Pear")));
    // The last hit of all stays.
    QTest::keyClick(w.window->List1, Qt::Key_F3);
    QCOMPARE(w.Opened(), QStringLiteral("Beta.txt"));
    QCOMPARE(w.Selection(), std::make_pair(2, QStringLiteral("Pear")));
    // Back: the previous result's last hit, then its first.
    QTest::keyClick(w.window->List1, Qt::Key_F3, Qt::ShiftModifier);
    // Stepping back into Alpha selects the hit at 26, not the one at 4 that opening it with Enter
    // had selected.
    QCOMPARE(w.Opened(), QStringLiteral("Alpha.txt"));
    QCOMPARE(w.Selection(), std::make_pair(26, QStringLiteral("pear")));
    QTest::keyClick(w.window->txtMain, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.Selection(), std::make_pair(4, QStringLiteral("pear")));

    // A search by name started since takes F3 back.
    w.dialogs.inputAnswers.push_back(QStringLiteral("g"));
    w.window->mnuSearchForBeginning->trigger();
    QCOMPARE(w.window->Records().EntryText(w.window->Records().SelectedIndex()),
             QStringLiteral("Gamma"));
    // Moves the selection away from Gamma, so that the F3 below has to find it again and cannot
    // pass by doing nothing.
    w.window->Records().Select(0);
    QTest::keyClick(w.window->List1, Qt::Key_F3);
    QCOMPARE(w.window->Records().EntryText(w.window->Records().SelectedIndex()),
             QStringLiteral("Gamma"));
    // Repeating a search by name moves only the list's selection; the record in view stays open.
    QCOMPARE(w.Opened(), QStringLiteral("Alpha.txt"));
}

void TestQuickFind::enterAsksTheSaveQuestionFirst() {
    QuickWindow w;
    frmQuickFind& q = w.Type(QStringLiteral("pear"));
    QTRY_VERIFY(q.Current());
    QTest::keyClick(q.txtFind, Qt::Key_Return);
    QCOMPARE(w.Opened(), QStringLiteral("Alpha.txt"));
    // The first hit typed over: F3 goes on from the caret to the hit left.
    QTest::keyClicks(w.window->txtMain, "x");
    const qsizetype before = w.dialogs.asked.size();
    QTest::keyClick(w.window->txtMain, Qt::Key_F3);
    // With "pear" replaced by "x" the first line has 10 characters, so the remaining hit moves
    // from 26 to 10 + 1 + 12 = 23. Going by the hit positions of the opened text would select the
    // wrong characters.
    QCOMPARE(w.Selection(), std::make_pair(23, QStringLiteral("pear")));
    // A step inside the same record opens nothing and so may not ask about saving.
    QCOMPARE(w.dialogs.asked.size(), before);
    // On to the next result, through Open's save question.
    w.dialogs.messageAnswers.push_back(MsgResult::Yes);
    QTest::keyClick(w.window->txtMain, Qt::Key_F3);
    QCOMPARE(w.dialogs.asked.size(), before + 1);
    QCOMPARE(w.dialogs.asked.last().buttons, MsgButtons::YesNo);
    QCOMPARE(w.Opened(), QStringLiteral("Beta.txt"));
    QFile alpha(w.folder.dataPath() + QStringLiteral("/Alpha.txt"));
    QVERIFY(alpha.open(QIODevice::ReadOnly));
    // Yes has to write Alpha before Beta takes its place in the view, or the typed change would be
    // lost.
    QVERIFY(alpha.readAll().startsWith("one x here\r\n"));
}

void TestQuickFind::enterOnNoResultOffersANewRecord() {
    QuickWindow w;
    frmQuickFind& q = w.Type(QStringLiteral("Shopping list"));
    QTRY_VERIFY(q.Current());
    QCOMPARE(q.lstResults->count(), 0);
    // Cancelled: nothing made.
    QTest::keyClick(q.txtFind, Qt::Key_Return);
    // No answer was queued, which the scripted dialog treats as cancelled. The question itself is
    // still recorded, with the typed text as the name it proposes.
    QCOMPARE(w.dialogs.asked.last().kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(w.dialogs.asked.last().proposed, QStringLiteral("Shopping list"));
    QVERIFY(!QFile::exists(w.folder.dataPath() + QStringLiteral("/Shopping list.txt")));
    // Taken as proposed: the record is made by New's rules and opened.
    frmQuickFind& again = w.Type(QStringLiteral("Shopping list"));
    QTRY_VERIFY(again.Current());
    w.dialogs.inputAnswers.push_back(QStringLiteral("Shopping list"));
    QTest::keyClick(again.txtFind, Qt::Key_Return);
    QVERIFY(QFile::exists(w.folder.dataPath() + QStringLiteral("/Shopping list.txt")));
    QCOMPARE(w.Opened(), QStringLiteral("Shopping list.txt"));
    // A name New refuses is refused here too.
    frmQuickFind& bad = w.Type(QStringLiteral("a/b"));
    QTRY_VERIFY(bad.Current());
    w.dialogs.inputAnswers.push_back(QStringLiteral("a/b"));
    QTest::keyClick(bad.txtFind, Qt::Key_Return);
    QCOMPARE(w.dialogs.asked.last().kind, ScriptedDialogs::Kind::Message);
    // Counts the three records written by the fixture and the one made above; the refused name
    // must not have left a file.
    QCOMPARE(QDir(w.folder.dataPath()).entryList(QDir::Files).size(), 4);
}

void TestQuickFind::windowIndexFollowsTheProgramsChanges() {
    QuickWindow w;
    QuickFindIndex& index = w.window->QuickIndex();
    // Waits before it asks, so each check sees the index after it has taken in the change made
    // just before.
    const auto ask = [&](const char* typed) {
        index.WaitUntilIdle();
        const std::atomic<quint64> generation{1};
        return Rows(index.Query(QLatin1String(typed), generation, 1).value());
    };
    QCOMPARE(ask("nothing"), QStringList{"t:Gamma"});
    // Rename.
    w.window->Records().Select(2);
    w.dialogs.inputAnswers.push_back(QStringLiteral("Delta"));
    QTest::keyClick(w.window->List1, Qt::Key_F2);
    // The same text is now found under the new name, and no row with the old name is left beside
    // it.
    QCOMPARE(ask("nothing"), QStringList{"t:Delta"});
    // Save.
    w.window->cmdOpen->click();
    // With the whole text selected, the keys that follow replace it.
    w.window->txtMain->selectAll();
    QTest::keyClicks(w.window->txtMain, "plums");
    w.dialogs.messageAnswers.push_back(MsgResult::Yes);
    w.window->mnuSave->trigger();
    QCOMPARE(ask("plums"), QStringList{"t:Delta"});
    // Remove.
    w.dialogs.messageAnswers.push_back(MsgResult::Yes);
    w.window->mnuRemove->trigger();
    QCOMPARE(ask("delta"), QStringList{});
    // Changed outside the program: the watch's report reads it again, and
    // so does the refresh tick, for folders that send no events.
    w.folder.writeFile(QStringLiteral("Data/Beta.txt"), "figs now\r\n");
    // The report is built by hand and passed straight to the handler, so the test does not depend
    // on when the system delivers its file events.
    FolderEvents written;
    written.names = {QStringLiteral("Beta.txt")};
    w.window->folderWatch_Changed(written);
    QCOMPARE(ask("figs"), QStringList{"t:Beta"});
    w.folder.writeFile(QStringLiteral("Data/Beta.txt"), "dates later\r\n");
    // Calls the timer's handler directly, without waiting for the interval to pass.
    w.window->tmrCheck_Timer();
    QCOMPARE(ask("dates"), QStringList{"t:Beta"});
}

// The test class is defined in this source file and uses Q_OBJECT, so the output of moc is
// included below it, where the class is already known.
QTEST_MAIN(TestQuickFind)
#include "test_quick_find.moc"
