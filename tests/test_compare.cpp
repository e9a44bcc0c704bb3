// The rules under Compare: which names are conflict copies and of which
// record, the line and word differences, and the merged text.
#include "compare/compare_job.h"
#include "compare/merge_text.h"
#include "compare/text_diff.h"
#include "document/record_file.h"
#include "platform/file_names.h"
#include "records/conflict_names.h"
#include "support/test_env.h"

#include <QTest>

// Checks the comparing of two records from the names up to whole files. The slots ending in _data
// fill tables, and Qt Test runs the slot of the same name once for each row. Names are first taken
// apart and paired; then DiffLines finds the changed lines, and its result feeds both
// CorrespondingLine and MergeText, which must be given the same line lists the changes were made
// from. The last two slots run CompareJob on real files. Expected changes are written as short
// strings, which the Described functions produce from the results.
class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void conflictNames_data();
    void conflictNames();
    void pairs_data();
    void pairs();
    void lineChanges_data();
    void lineChanges();
    void correspondingLines_data();
    void correspondingLines();
    void wordChanges_data();
    void wordChanges();
    void takingOneSideEverywhereGivesThatSide_data();
    void takingOneSideEverywhereGivesThatSide();
    void mergeRules_data();
    void mergeRules();
    void jobReadsAsOpenDoes();
    void jobRefusesWhatIsTooLarge();
};

// Names are given as bytes, because a file name on disk need not be UTF-8. In rows with an empty
// original, the engine 0 and the empty time are fillers that the test does not look at.
void TestCompare::conflictNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("original"); // empty: no conflict copy
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("when");
    const int st = int(ConflictEngine::Syncthing);
    const int nc = int(ConflictEngine::Nextcloud);
    const int db = int(ConflictEngine::Dropbox);
    const int nl = int(ConflictEngine::Notelode);
    const int rc = int(ConflictEngine::Recovered);
    // The mark is cut out from between name and extension, and its digits give the time:
    // 20240131-235959 is 2024-01-31 23:59:59.
    QTest::newRow("syncthing") << QByteArray("notes.sync-conflict-20240131-235959-ABCD123.txt")
                               << QByteArray("notes.txt") << st << "2024-01-31 23:59:59";
    QTest::newRow("syncthing, no extension")
        << QByteArray("notes.sync-conflict-20240131-120000-ABCD123") << QByteArray("notes") << st
        << "2024-01-31 12:00:00";
    // The mark stands before the last extension, so "a.tar" and ".gz" are joined again to
    // "a.tar.gz".
    QTest::newRow("syncthing, two extensions")
        << QByteArray("a.tar.sync-conflict-20240131-120000-Z7Z7Z7Z.gz") << QByteArray("a.tar.gz")
        << st << "2024-01-31 12:00:00";
    QTest::newRow("syncthing, older without device")
        << QByteArray("notes.sync-conflict-20240131-120000.txt") << QByteArray("notes.txt") << st
        << "2024-01-31 12:00:00";
    // Month 13 has the right number of digits but makes no date, so the name counts as an ordinary
    // one.
    QTest::newRow("syncthing, no such month")
        << QByteArray("notes.sync-conflict-20241331-120000-ABCD123.txt") << QByteArray() << 0 << "";
    QTest::newRow("syncthing, device in small letters")
        << QByteArray("notes.sync-conflict-20240131-120000-abcd123.txt") << QByteArray() << 0 << "";
    // With nothing before the mark there is no record name to give back, even though the mark
    // itself is well formed.
    QTest::newRow("syncthing, hidden")
        << QByteArray(".sync-conflict-20240131-120000-ABCD123.txt") << QByteArray() << 0 << "";
    // A lone E9 byte is not valid UTF-8. It must come through unchanged, or the copy would never
    // match its record's name.
    QTest::newRow("syncthing, bytes not UTF-8")
        << QByteArray("caf\xE9.sync-conflict-20240131-120000-ABCD123.txt")
        << QByteArray("caf\xE9.txt") << st << "2024-01-31 12:00:00";
    QTest::newRow("nextcloud") << QByteArray("mydata (conflicted copy 2018-04-10 093612).txt")
                               << QByteArray("mydata.txt") << nc << "2018-04-10 09:36:12";
    QTest::newRow("nextcloud, with the user")
        << QByteArray("mydata (conflicted copy alice 2018-04-10 093612).txt")
        << QByteArray("mydata.txt") << nc << "2018-04-10 09:36:12";
    QTest::newRow("nextcloud, older clients")
        << QByteArray("mydata_conflict-20180410-093612.txt") << QByteArray("mydata.txt") << nc
        << "2018-04-10 09:36:12";
    // The same mark with a date but no time is refused.
    QTest::newRow("nextcloud, no time")
        << QByteArray("mydata (conflicted copy 2018-04-10).txt") << QByteArray() << 0 << "";
    // This mark has a date and no time, so the copy is dated to midnight.
    QTest::newRow("dropbox") << QByteArray("Budget (Jane's conflicted copy 2019-01-01).txt")
                             << QByteArray("Budget.txt") << db << "2019-01-01 00:00:00";
    QTest::newRow("dropbox, second of the day")
        << QByteArray("Budget (laptop's conflicted copy 2019-01-01 (1)).txt")
        << QByteArray("Budget.txt") << db << "2019-01-01 00:00:00";
    // The three bytes E2 80 99 are the curly apostrophe in UTF-8, which is accepted like the
    // straight one.
    QTest::newRow("dropbox, typographic apostrophe")
        << QByteArray("Budget (laptop\xE2\x80\x99s conflicted copy 2019-01-01).md")
        << QByteArray("Budget.md") << db << "2019-01-01 00:00:00";
    QTest::newRow("dropbox, no host")
        << QByteArray("Budget ('s conflicted copy 2019-01-01).txt") << QByteArray() << 0 << "";
    // The time has hours and minutes, 1703, so the seconds are zero.
    QTest::newRow("notelode") << QByteArray("letter (conflict 2027-01-02 1703).txt")
                              << QByteArray("letter.txt") << nl << "2027-01-02 17:03:00";
    QTest::newRow("notelode, numbered") << QByteArray("letter (conflict 2027-01-02 1703, 2).txt")
                                        << QByteArray("letter.txt") << nl << "2027-01-02 17:03:00";
    // The mark ends the name, so there is no extension to put back, and the dot in "v1.2" must not
    // be taken for the start of one.
    QTest::newRow("notelode, dot in a name without extension")
        << QByteArray("v1.2 (conflict 2027-01-02 1703)") << QByteArray("v1.2") << nl
        << "2027-01-02 17:03:00";
    QTest::newRow("notelode, two extensions")
        << QByteArray("a.b (conflict 2027-01-02 1703).txt") << QByteArray("a.b.txt") << nl
        << "2027-01-02 17:03:00";
    // Bytes that are not UTF-8 must survive on both sides of the mark, in the name and in the
    // extension.
    QTest::newRow("notelode, bytes not UTF-8")
        << QByteArray("caf\xE9 (conflict 2027-01-02 1703).t\xFFt") << QByteArray("caf\xE9.t\xFFt")
        << nl << "2027-01-02 17:03:00";
    QTest::newRow("recovered") << QByteArray("letter (recovered 2027-01-02 0905).txt")
                               << QByteArray("letter.txt") << rc << "2027-01-02 09:05:00";
    QTest::newRow("ordinary") << QByteArray("letter.txt") << QByteArray() << 0 << "";
    QTest::newRow("the word alone")
        << QByteArray("my conflict notes.txt") << QByteArray() << 0 << "";
    QTest::newRow("mark without time")
        << QByteArray("letter (conflict).txt") << QByteArray() << 0 << "";
    QTest::newRow("time with a colon")
        << QByteArray("letter (conflict 2027-01-02 17:03).txt") << QByteArray() << 0 << "";
    // A mark counts when the extension or the end of the name follows it directly; here " old"
    // comes between.
    QTest::newRow("something after the mark")
        << QByteArray("letter (conflict 2027-01-02 1703) old.txt") << QByteArray() << 0 << "";
    QTest::newRow("no name before the mark")
        << QByteArray(" (conflict 2027-01-02 1703).txt") << QByteArray() << 0 << "";
    // Hour 25 fits the digits but is no time of day, as with month 13 above.
    QTest::newRow("no hour 25") << QByteArray("letter (conflict 2027-01-02 2503).txt")
                                << QByteArray() << 0 << "";
}

// The bytes go into the program's form of a name and the result comes back out through
// NativeFileName, so the comparison is byte for byte even where the name is not UTF-8.
void TestCompare::conflictNames() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, original);
    QFETCH(int, engine);
    QFETCH(QString, when);
    const std::optional<ConflictCopy> copy = ConflictCopyOf(FileNameFromNative(name));
    // An empty original stands for "no copy", so this one check covers both sorts of row, and the
    // return below keeps the refused names from reaching the empty optional.
    QCOMPARE(copy.has_value(), !original.isEmpty());
    if (!copy)
        return;
    QCOMPARE(NativeFileName(copy->originalName), original);
    QCOMPARE(int(copy->engine), engine);
    QCOMPARE(copy->when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), when);
}

// An empty record column means that no pair may be found, whichever file is chosen. The copy
// column is then not looked at.
void TestCompare::pairs_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("record"); // empty: Compare has nothing to take
    QTest::addColumn<QString>("copy");
    const QString copy = QStringLiteral("a (conflict 2027-01-02 1703).txt");
    // Choosing the copy or its record must give the same pair with the same roles.
    QTest::newRow("the copy") << QStringList{"a.txt", copy, "b.txt"} << copy << "a.txt" << copy;
    QTest::newRow("its record") << QStringList{"a.txt", copy, "b.txt"} << "a.txt"
                                << "a.txt" << copy;
    QTest::newRow("another record") << QStringList{"a.txt", copy, "b.txt"} << "b.txt"
                                    << ""
                                    << "";
    // The name still leads back to a.txt, but that file is not in the list, so there is nothing to
    // compare the copy with.
    QTest::newRow("a copy whose record is gone") << QStringList{copy, "b.txt"} << copy << ""
                                                 << "";
    // The extension belongs to the record's name: the copy is one of a.txt, and a.md is another
    // record.
    QTest::newRow("same name, other extension") << QStringList{"a.md", copy} << "a.md"
                                                << ""
                                                << "";
    // Save's copy of a record whose name fills the file name's 255 bytes:
    // the name is cut short to make room for the mark.
    const QString longRecord = QString(240, QLatin1Char('x')) + QStringLiteral(".txt");
    // The record's name has 244 bytes and the mark 27, together 271, so the name loses some of its
    // x's to stay within 255. The folder is there because ConflictFilePath takes a path;
    // LastPathPart removes it again.
    const QString longCopy = LastPathPart(ConflictFilePath(
        QStringLiteral("/records/") + longRecord, QDateTime(QDate(2027, 1, 2), QTime(17, 3))));
    // Taking the mark out gives a name with fewer x's than the record has, so an exact match fails
    // and the pair must be found by the beginning of the name.
    QTest::newRow("a long name cut short, the copy")
        << QStringList{longRecord, longCopy, "b.txt"} << longCopy << longRecord << longCopy;
    QTest::newRow("a long name cut short, the record")
        << QStringList{longRecord, longCopy, "b.txt"} << longRecord << longRecord << longCopy;
    // Names of 240 and 241 x's both begin with the shortened one. No pair is better than a guess,
    // which could merge a copy into the wrong record.
    QTest::newRow("a long name cut short, two records it could be")
        << QStringList{longRecord, QString(241, QLatin1Char('x')) + QStringLiteral(".txt"),
                       longCopy}
        << longCopy << ""
        << "";
    // The beginning "a" also fits ab.txt, but this copy's name is far below 255 bytes, so it
    // cannot have been shortened.
    QTest::newRow("a short name is never cut")
        << QStringList{"ab.txt", "a (conflict 2027-01-02 1703).txt"}
        << "a (conflict 2027-01-02 1703).txt"
        << ""
        << "";
    // The times in the names decide, across engines: 2024-01-31 comes before 2025-06-01 and
    // 2027-01-02. The list has the oldest in neither first nor last place among the copies, so
    // list order alone cannot give the right answer.
    QTest::newRow("the oldest copy first")
        << QStringList{"a.txt", copy, "a.sync-conflict-20240131-120000-ABCD123.txt",
                       "a (conflicted copy 2025-06-01 101010).txt"}
        << "a.txt"
        << "a.txt"
        << "a.sync-conflict-20240131-120000-ABCD123.txt";
}

void TestCompare::pairs() {
    QFETCH(QStringList, files);
    // Guards the table itself: a name above 255 bytes could not exist on common Linux file
    // systems, and its row would test nothing real.
    for (const QString& name : files)
        QVERIFY2(NativeFileName(name).size() <= 255, qPrintable(name));
    QFETCH(QString, chosen);
    QFETCH(QString, record);
    QFETCH(QString, copy);
    const std::vector<RecordEntry> entries = MakeSortedEntries(files);
    // The row is looked up by name after sorting, since the place in the sorted entries need not
    // be the place in the table's list.
    int row = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].fileName == chosen)
            row = int(i);
    }
    const std::optional<ConflictPair> pair = ConflictPairFor(entries, row);
    QCOMPARE(pair.has_value(), !record.isEmpty());
    if (!pair)
        return;
    QCOMPARE(pair->recordFile, record);
    QCOMPARE(pair->copyFile, copy);
}

namespace {

QString Described(const std::vector<LineChange>& changes) {
    QStringList out;
    for (const LineChange& c : changes)
        out.append(QStringLiteral("%1+%2/%3+%4")
                       .arg(c.leftStart)
                       .arg(c.leftCount)
                       .arg(c.rightStart)
                       .arg(c.rightCount));
    return out.join(QLatin1Char(' '));
}

// The same for the marked parts of a line, as start and length in UTF-16 units.
QString Described(const std::vector<CharSpan>& spans) {
    QStringList out;
    for (const CharSpan& s : spans)
        out.append(QStringLiteral("%1+%2").arg(s.start).arg(s.length));
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestCompare::lineChanges_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("changes"); // left line+count/right line+count
    QTest::newRow("same") << "a\nb"
                          << "a\nb"
                          << "";
    QTest::newRow("changed") << "a\nb\nc"
                             << "a\nB\nc"
                             << "1+1/1+1";
    QTest::newRow("inserted") << "a\nc"
                              << "a\nb\nc"
                              << "1+0/1+1";
    QTest::newRow("removed") << "a\nb\nc"
                             << "a\nc"
                             << "1+1/1+0";
    // An empty text has no lines, not one empty line; otherwise the left side here would read 0+1.
    QTest::newRow("from nothing") << ""
                                  << "a\nb"
                                  << "0+0/0+2";
    QTest::newRow("to nothing") << "a\nb"
                                << ""
                                << "0+2/0+0";
    QTest::newRow("appended") << "a"
                              << "a\nb"
                              << "1+0/1+1";
    // A line end at the very end does open another, empty line, so "a" and "a" with a line end
    // differ by one line.
    QTest::newRow("an empty last line") << "a"
                                        << "a\n"
                                        << "1+0/1+1";
    // The equal lines b, c and d keep the two changes apart, so that a side can be taken for one
    // without the other.
    QTest::newRow("two apart") << "a\nb\nc\nd\ne"
                               << "A\nb\nc\nd\nE"
                               << "0+1/0+1 4+1/4+1";
    // The length 5 is passed because fromUtf8 would otherwise stop at the NUL. Both texts would
    // then be just "a", and the difference in the last line would be lost.
    QTest::newRow("NUL is text") << QString::fromUtf8("a\0b\nc", 5)
                                 << QString::fromUtf8("a\0b\nd", 5) << "1+1/1+1";
    // Patience pairs the lines that occur once: the moved function is one
    // change, not a line-by-line tangle of braces.
    QTest::newRow("moved block") << "f()\n{\n}\ng()\n{\n}"
                                 << "g()\n{\n}\nf()\n{\n}"
                                 << "0+3/0+0 6+0/3+3";
}

void TestCompare::lineChanges() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, changes);
    const std::optional<std::vector<LineChange>> found =
        DiffLines(TextLines(left), TextLines(right));
    // DiffLines may give no result, so this is checked before the optional is read.
    QVERIFY(found.has_value());
    QCOMPARE(Described(*found), changes);
}

void TestCompare::correspondingLines_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftToRight"); // each left line's right line
    QTest::addColumn<QString>("rightToLeft");
    QTest::newRow("same") << "a\nb"
                          << "a\nb"
                          << "0 1"
                          << "0 1";
    QTest::newRow("inserted") << "a\nc"
                              << "a\nb\nc"
                              << "0 2"
                              << "0 1 1";
    QTest::newRow("changed, longer on the right") << "a\nb\nc"
                                                  << "a\nB1\nB2\nB3\nc"
                                                  << "0 1 4"
                                                  << "0 1 1 1 2";
    QTest::newRow("removed at the start") << "x\ny\na"
                                          << "a"
                                          << "0 0 0"
                                          << "2";
}

void TestCompare::correspondingLines() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftToRight);
    QFETCH(QString, rightToLeft);
    const QStringList leftLines = TextLines(left);
    const QStringList rightLines = TextLines(right);
    const std::vector<LineChange> changes = DiffLines(leftLines, rightLines).value();
    // One list of changes serves both directions; the flag tells which side the line number
    // belongs to, and the loop below runs over that side's own number of lines.
    for (const bool fromLeft : {true, false}) {
        QStringList found;
        for (int line = 0; line < (fromLeft ? leftLines : rightLines).size(); ++line)
            found.append(QString::number(CorrespondingLine(changes, line, fromLeft)));
        QCOMPARE(found.join(QLatin1Char(' ')), fromLeft ? leftToRight : rightToLeft);
    }
}

// Spans are given for each side on its own, as the changed words may differ in place and length.
// An empty column means nothing is marked on that side.
void TestCompare::wordChanges_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftSpans");
    QTest::addColumn<QString>("rightSpans");
    QTest::newRow("a word") << "the quick fox"
                            << "the slow fox"
                            << "4+5"
                            << "4+4";
    // The space before the added word is new as well, so the span starts at 3 and is 4 long.
    QTest::newRow("added at the end") << "abc"
                                      << "abc def"
                                      << ""
                                      << "3+4";
    // The comma is a piece of its own: the mark covers place 1 and leaves the "a" before it alone.
    QTest::newRow("punctuation alone") << "a, b"
                                       << "a; b"
                                       << "1+1"
                                       << "1+1";
    // Two words give way to one, and the space between them is marked too: "au lait" is one span
    // of 7, not two.
    QTest::newRow("letters beyond ASCII") << "café au lait"
                                          << "café noir"
                                          << "5+7"
                                          << "5+4";
    // The equal words between keep two spans. The last one starts at 14 on the left and at 12 on
    // the right, because "1" is two shorter than "one".
    QTest::newRow("two words apart") << "one two three four"
                                     << "1 two three 4"
                                     << "0+3 14+4"
                                     << "0+1 12+1";
    // The two characters share their first UTF-16 half and differ in the second. Comparing unit by
    // unit would mark 3+1 and cut the character in two.
    QTest::newRow("a pair of surrogates is one character")
        << QString::fromUtf8("x \xF0\x9F\x98\x80 y") << QString::fromUtf8("x \xF0\x9F\x98\x81 y")
        << "2+2"
        << "2+2";
}

void TestCompare::wordChanges() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftSpans);
    QFETCH(QString, rightSpans);
    const WordChanges words = DiffWords(left, right);
    QCOMPARE(Described(words.left), leftSpans);
    QCOMPARE(Described(words.right), rightSpans);
}

// These rows need no expected result: the texts themselves are what must come back, including
// empty ones and a last line that is empty.
void TestCompare::takingOneSideEverywhereGivesThatSide_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("changed line") << "a\nb\nc"
                                  << "a\nB\nc";
    QTest::newRow("from nothing") << ""
                                  << "a\nb";
    QTest::newRow("to nothing") << "a\nb"
                                << "";
    QTest::newRow("empty last line") << "a\nb\n"
                                     << "a\nb";
    QTest::newRow("everything differs") << "1\n2\n3"
                                        << "x\ny";
    QTest::newRow("many") << "a\nb\nc\nd\ne\nf\ng"
                          << "a\nB\nc\nd\nE\nE2\ng\nh";
}

void TestCompare::takingOneSideEverywhereGivesThatSide() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    const QStringList leftLines = TextLines(left);
    const QStringList rightLines = TextLines(right);
    const std::vector<LineChange> changes = DiffLines(leftLines, rightLines).value();
    MergeText merge(leftLines, rightLines, changes);
    // A new merge starts as the left text. RecordText is compared here because Text puts a line
    // end after the last line too, which the given text need not have.
    QCOMPARE(merge.RecordText(), left);
    for (int piece : merge.Differences())
        merge.TakeSide(piece, Take::Right);
    QCOMPARE(merge.RecordText(), right);
    // The way back starts from a merge that has taken the right side everywhere, so it also shows
    // that the left lines are still kept and nothing of the right is left behind.
    for (int piece : merge.Differences())
        merge.TakeSide(piece, Take::Left);
    QCOMPARE(merge.RecordText(), left);
}

void TestCompare::mergeRules_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Steps: L0, R0, B0 take a side of difference 0; E<position>,<removed>,<text>
    // is typed into the merged text. Steps are parted by '|'.
    QTest::addColumn<QString>("steps");
    // This is compared with Text, where the taken lines end in a line break, the last one
    // included. Positions in the steps count characters of that same text.
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QString>("takes"); // each difference's, in order
    QTest::newRow("a new merge is the left text") << "a\nb\nc"
                                                  << "a\nB\nc"
                                                  << ""
                                                  << "a\nb\nc\n"
                                                  << "L";
    QTest::newRow("right") << "a\nb\nc"
                           << "a\nB\nc"
                           << "R0"
                           << "a\nB\nc\n"
                           << "R";
    QTest::newRow("both, left first") << "a\nb\nc"
                                      << "a\nB\nc"
                                      << "B0"
                                      << "a\nb\nB\nc\n"
                                      << "B";
    QTest::newRow("right, then left again") << "a\nb\nc"
                                            << "a\nB\nc"
                                            << "R0|L0"
                                            << "a\nb\nc\n"
                                            << "L";
    QTest::newRow("second difference") << "a\nb\nc"
                                       << "A\nb\nC"
                                       << "R1"
                                       << "a\nb\nC\n"
                                       << "L R";
    // After R0 the text is a, B, c, with B at position 2. Replacing it by X matches neither side,
    // so the difference counts as edited.
    QTest::newRow("typed in a difference") << "a\nb\nc"
                                           << "a\nB\nc"
                                           << "R0|E2,1,X"
                                           << "a\nX\nc\n"
                                           << "E";
    // What counts is the resulting text and not how it came about: b replaced by B equals the
    // right side, so the difference is shown as taken from the right.
    QTest::newRow("typing the right side is taking it") << "a\nb\nc"
                                                        << "a\nB\nc"
                                                        << "E2,1,B"
                                                        << "a\nB\nc\n"
                                                        << "R";
    // An edit in a line that both sides share makes a new difference of it. It comes before the
    // old one, hence "E L".
    QTest::newRow("typed in shared text") << "a\nb"
                                          << "a\nB"
                                          << "E0,1,A"
                                          << "A\nb\n"
                                          << "E L";
    // Once the shared line reads as before, its difference disappears again and the old one is
    // alone.
    QTest::newRow("typed back, shared again") << "a\nb"
                                              << "a\nB"
                                              << "E0,1,A|E0,1,a"
                                              << "a\nb\n"
                                              << "L";
    // In a, b, c, d the four characters from position 2 are the lines b and c. The edit touches
    // the first difference and the shared line after it, which become one; the one at d is not
    // touched.
    QTest::newRow("across pieces, one difference") << "a\nb\nc\nd"
                                                   << "a\nB\nc\nD"
                                                   << "E2,4,x\n"
                                                   << "a\nx\nd\n"
                                                   << "E L";
    // The joined difference has sides of its own, made of what it swallowed: its right side is B
    // and the once shared c, so taking it brings c back.
    QTest::newRow("a side of the joined difference") << "a\nb\nc\nd"
                                                     << "a\nB\nc\nD"
                                                     << "E2,4,x\n|R0"
                                                     << "a\nB\nc\nd\n"
                                                     << "R L";
    // The edit reports the whole text as replaced, 6 characters, although just b became B. The
    // equal beginning and end must be left out first, or the shared lines a and c would be drawn
    // into the difference.
    QTest::newRow("a wide report narrowed") << "a\nb\nc"
                                            << "a\nB\nc"
                                            << "E0,6,a\nB\nc\n"
                                            << "a\nB\nc\n"
                                            << "R";
    // The left side has no line in this difference, so it is an empty place at position 2, between
    // a and c. Text typed there goes into it instead of making a second difference in the shared
    // text.
    QTest::newRow("typed where pieces meet goes to the difference") << "a\nc"
                                                                    << "a\nb\nc"
                                                                    << "E2,0,z\n"
                                                                    << "a\nz\nc\n"
                                                                    << "E";
    // Two empty texts have no difference to begin with; typing makes the first. No line end is
    // added to what was typed.
    QTest::newRow("typed into nothing") << ""
                                        << ""
                                        << "E0,0,hi"
                                        << "hi"
                                        << "E";
    // The text has 4 characters, so of the 99 to remove from position 2 just 2 are there. An empty
    // difference matches neither b nor B and counts as edited.
    QTest::newRow("removed past the end") << "a\nb"
                                          << "a\nB"
                                          << "E2,99,"
                                          << "a\n"
                                          << "E";
}

void TestCompare::mergeRules() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, steps);
    QFETCH(QString, merged);
    QFETCH(QString, takes);
    const QStringList leftLines = TextLines(left);
    const QStringList rightLines = TextLines(right);
    MergeText merge(leftLines, rightLines, DiffLines(leftLines, rightLines).value());
    // Skipping empty parts lets an empty steps column mean no step at all.
    for (const QString& step : steps.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1Char('E'))) {
            // The first two parts are numbers and the rest is joined again, so typed text may hold
            // commas. It cannot hold '|', which has already parted the steps.
            const QStringList parts = step.mid(1).split(QLatin1Char(','));
            merge.Edit(parts[0].toInt(), parts[1].toInt(), parts.mid(2).join(QLatin1Char(',')));
            continue;
        }
        const Take take = step[0] == QLatin1Char('L')   ? Take::Left
                          : step[0] == QLatin1Char('R') ? Take::Right
                                                        : Take::Both;
        // The number in a step counts differences, while TakeSide wants a piece. It is looked up
        // afresh at each step, because an edit can add, join or remove differences.
        const int piece = merge.Differences().at(step.mid(1).toInt());
        // Read before the side is taken, since the replacement reported afterwards must begin
        // where the piece began.
        const qsizetype start = merge.StartOf(piece);
        const MergeText::Replaced replaced = merge.TakeSide(piece, take);
        QCOMPARE(replaced.start, start);
    }
    QCOMPARE(merge.Text(), merged);
    // The letters are picked by the number of the piece's take, so the order "LRBE" must follow
    // the order of the enum's values: left, right, both, edited.
    QStringList found;
    for (int piece : merge.Differences())
        found.append(QString(QLatin1Char("LRBE"[int(merge.Pieces()[size_t(piece)].take)])));
    QCOMPARE(found.join(QLatin1Char(' ')), takes);
}

void TestCompare::jobReadsAsOpenDoes() {
    TestProgramFolder folder;
    // UTF-16 with its mark and CR LF on the left, rich text on the right.
    const QString left =
        folder.writeFile("Data/a.txt", QByteArray("\xFF\xFE"
                                                  "o\0n\0e\0\r\0\n\0t\0w\0o\0\r\0\n\0",
                                                  22));
    const QString right = folder.writeFile("Data/b.rtf", "{\\rtf1\\ansi one\\par {\\b TWO}\\par}");
    // The files differ in encoding, line ends and format, yet must come out as plain lines that
    // can be compared with each other.
    const CompareResult result = CompareJob::Run(left, right, {}, nullptr);
    QCOMPARE(int(result.outcome), int(CompareResult::Outcome::Compared));
    // The line end that closes the file does not make a third, empty line here, unlike in
    // TextLines.
    QCOMPARE(result.left.lines, (QStringList{"one", "two"}));
    QCOMPARE(result.left.encoding, TextEncoding::Utf16LE);
    QCOMPARE(result.right.lines, (QStringList{"one", "TWO"}));
    QCOMPARE(Described(result.changes), QStringLiteral("1+1/1+1"));
    QCOMPARE(Described(result.leftWords.at(1)), QStringLiteral("0+3"));
    QVERIFY(result.left.stamp.exists);
}

void TestCompare::jobRefusesWhatIsTooLarge() {
    TestProgramFolder folder;
    const QString left = folder.writeFile("Data/a.txt", "short\r\n");
    const QString right = folder.writeFile("Data/b.txt", QByteArray(100, 'x'));
    CompareLimits limits;
    // The left file has 7 bytes and passes, the right one has 100, so the result must name the
    // right file and give its size.
    limits.maxFileBytes = 50;
    const CompareResult result = CompareJob::Run(left, right, limits, nullptr);
    QCOMPARE(int(result.outcome), int(CompareResult::Outcome::TooLarge));
    QCOMPARE(result.problemPath, right);
    QCOMPARE(result.problemSize, qint64(100));

    // A line the views would take seconds to lay out.
    folder.writeFile("Data/b.txt", "short\r\n" + QByteArray(41, 'x') + "\r\nend\r\n");
    // The limits go back to their defaults first: the new file has 55 bytes and would still fail
    // the limit of 50 before its lines were looked at.
    limits = CompareLimits{};
    limits.maxLineLength = 40;
    const CompareResult longLine = CompareJob::Run(left, right, limits, nullptr);
    QCOMPARE(int(longLine.outcome), int(CompareResult::Outcome::LineTooLong));
    QCOMPARE(longLine.problemPath, right);
    // The size is now the length of the line, 41 characters without its line end, and not that of
    // the file.
    QCOMPARE(longLine.problemSize, qint64(41));
    // The limit is the longest length allowed, so a line of exactly 41 passes at 41 and the same
    // two files are compared.
    limits.maxLineLength = 41;
    QCOMPARE(int(CompareJob::Run(left, right, limits, nullptr).outcome),
             int(CompareResult::Outcome::Compared));
}

// The macro prepares the environment before it creates the QApplication, so Qt starts with the
// temporary home. The moc include after it is needed because the Q_OBJECT class is declared in a
// source file.
NOTELODE_TEST_MAIN(TestCompare)
#include "test_compare.moc"
