/*
 * Tests the text search over a folder of records from the bottom up: the matcher on one string,
 * the search over a list of paths, the piecewise reader under it, the search object with scripted
 * dialogs, and last the main window with its keys and menus. Most tests take their rows from the
 * `_data` slot beside them and work on real files in a temporary program folder. The search object
 * and the window answer through a Finished signal that arrives as an event, so those tests queue
 * the input box's answer first, start the search, then wait for the signal before they look at the
 * selection. Positions in the expected results are places in the sorted record list or in the path
 * list given, and -1 means no hit.
 */
#include "app/record_text.h"
#include "document/record_file.h"
#include "records/record_search.h"
#include "records/record_text_search.h"
#include "support/folder_store.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records in the encodings Open reads: UTF-8, windows-1252 and rich text.
// Listed in this order: a-utf8, b-cp1252, c-rich, d-utf8.
const char* const kUtf8 = "Gr\xC3\xBC\xC3\x9F"
                          "e aus K\xC3\xB6ln\r\nzweite Zeile\r\n";
// The literal is cut before its last "e" because a hex escape takes every hex digit that follows:
// "\xE9e" would be one escape, not é and e. The bytes cannot pass as UTF-8 either, since E9 opens
// a three-byte sequence and a space follows it.
const char* const kCp1252 = "Caf\xE9 cr\xE8me br\xFBl\xE9"
                            "e\r\n";
// The plain text is "Bold Moté here". The bold group starts between the first two words, so a
// phrase such as "bold moté" is only found once the markup is gone.
const char* const kRich =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bold {\\b Mot\\'e9} here\\par}";
// The only record with "omega", so a hit on that word proves the search reached the end of the
// list.
const char* const kLast = "the last record ends with a word: omega\r\n";

// The prefixes a to d fix the sorted order, and the tests count on it: positions 0 to 3 in their
// expected results are these four files. Another record whose name sorts among them shifts those
// numbers.
void WriteRecords(const TestProgramFolder& folder) {
    folder.writeFile(QStringLiteral("Data/a-utf8.txt"), kUtf8);
    folder.writeFile(QStringLiteral("Data/b-cp1252.txt"), kCp1252);
    folder.writeFile(QStringLiteral("Data/c-rich.rtf"), kRich);
    folder.writeFile(QStringLiteral("Data/d-last.txt"), kLast);
}

// A text search over a real record folder, reading as the window does.
struct SearchFixture {
    // Order matters twice here. Members are built from top to bottom, and the store needs the
    // folder, the search needs the store and the dialogs, and the spy needs the search. The tests
    // also unpack the fixture with a structured binding of five names, so a member added, removed
    // or moved breaks or silently changes those bindings.
    TestProgramFolder folder;
    FolderStore s{folder.dataPath()};
    ScriptedDialogs dialogs;
    RecordTextSearch search{s.store, dialogs, &RecordTextPieces, nullptr};
    QSignalSpy finished{&search, &RecordTextSearch::Finished};
    // Separate from LoadRecords so that a test can load an empty folder, or files it wrote itself.
    bool Load() { return s.store.LoadRecordList().ok(); }
    bool LoadRecords() {
        WriteRecords(folder);
        return Load();
    }
    // The answer is queued before the call because the input box is asked inside SearchFor, which
    // returns before the search has answered. Callers still have to wait for Finished.
    void SearchFor(const QString& text) {
        dialogs.inputAnswers.push_back(text);
        search.SearchFor();
    }
};

// The main window over the records above, with no tips window over it.
struct SearchWindow : MainWindowFixture {
    // The files go in before the window is made and loaded, because the tests use its record list
    // straight after construction.
    SearchWindow() {
        WriteRecords(folder);
        Create().activatedOnce = true;
        window->Form_Load();
    }
};

// Gives the position carried by the next Finished signal, -1 for no hit, and -2 when none comes
// within ten seconds, so a timeout cannot pass for an empty result. The spy is looked at before
// waiting, since wait() only counts signals that come after it is called.
int WaitForResult(QSignalSpy& finished) {
    // The search reads on its own thread; its answer is an event.
    if (finished.isEmpty() && !finished.wait(10000))
        return -2;
    // The signal is taken out of the spy, so a test can later check that the spy is empty to show
    // that no further search has finished.
    return finished.takeFirst().at(0).toInt();
}

} // namespace

// One action of a search walk and what must follow it.
struct TextAct {
    enum Op { Search, Continue, SelectByHand } op;
    // nullopt is a cancelled box and an empty string a box confirmed without text. Continue steps
    // leave it unset, and SelectByHand reads it as a number.
    std::optional<QString> input; // the input box's answer; the row for SelectByHand
    int selected;                 // selected position afterwards
    // 0 before any search has run, and -1 after a step that ended in "Search complete".
    int searchFrom;               // the last hit afterwards
    QString message;              // the search box shown, empty when none
};
// QTest passes its data columns through Qt's meta-type system; the list type is the one
// searchWalk's column uses.
Q_DECLARE_METATYPE(TextAct)
Q_DECLARE_METATYPE(QList<TextAct>)

class TestRecordTextSearch : public QObject {
    Q_OBJECT
private slots:
    // QTest runs each private slot as a test, except that a slot ending in `_data` supplies the
    // rows for the slot of the same name without the ending. Rename both or neither.
    void findInText_data();
    void findInText();
    void findInRecords_data();
    void findInRecords();
    void readersTogetherFindTheFirstHit_data();
    void readersTogetherFindTheFirstHit();
    void recordTextDecodesAsOpenDoes_data();
    void recordTextDecodesAsOpenDoes();
    void piecesDecodeAsTheWholeFile_data();
    void piecesDecodeAsTheWholeFile();
    void randomBytesInPieces();
    void phraseAcrossPieces_data();
    void phraseAcrossPieces();
    void failedReadsArePassedOver();
    void hugeFileUnderAMemoryLimit_data();
    void hugeFileUnderAMemoryLimit();
    void searchWalk_data();
    void searchWalk();
    void searchOnAnEmptyList();
    void unreadableRecordsArePassedOverSilently();
    void listRebuiltWhileTheSearchRuns();
    void requestsWhileASearchRunsArePassedOver();
    void windowSearchSelectsAndNeverOpens();
    void f3ContinuesTheLastSearchStarted();
    void f3AndF4StepOnFromTheViewToo();
    void openingTheHitSelectsItInTheView();
};

// The expected value is the position of the first match in UTF-16 units, or -1. No row has an
// empty search text, so what that gives is not fixed here.
void TestRecordTextSearch::findInText_data() {
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("case ignored") << "Hello World"
                                  << "WORLD" << 6;
    QTest::newRow("at the start") << "abc"
                                  << "A" << 0;
    QTest::newRow("at the very end") << "abc"
                                     << "BC" << 1;
    QTest::newRow("absent") << "abc"
                            << "abd" << -1;
    QTest::newRow("longer than the text") << "ab"
                                          << "abc" << -1;
    QTest::newRow("empty text holds nothing") << ""
                                              << "a" << -1;
    QTest::newRow("first of several") << "xaXAxa"
                                      << "xa" << 0;
    // Comparing from 0 matches "aa" and fails on the third character. The next try must begin at
    // 1; a matcher that skipped the characters it had already compared would miss the hit.
    QTest::newRow("a false start before the hit") << "aaab"
                                                  << "aab" << 1;
    // "une " is four characters, so the hit is at 4. The letters outside ASCII have to be folded
    // too.
    QTest::newRow("accented capitals")
        << QStringLiteral(u"une ÉCOLE") << QStringLiteral(u"école") << 4;
    QTest::newRow("accent is not dropped") << "ecole" << QStringLiteral(u"école") << -1;
    // Full case folding turns ß into "ss" and would find this at 0. The matcher has to fold one
    // character to one character, which also keeps positions in the folded and the original text
    // the same.
    QTest::newRow("sharp s is not ss") << "STRASSE" << QStringLiteral(u"straße") << -1;
    // U+212A is a separate character whose lower case is the ordinary k, so folding only the
    // letters of the alphabet would miss it.
    QTest::newRow("kelvin sign folds like k")
        << QStringLiteral(u"x\u212Aelvin") << QStringLiteral("kel") << 1;
    // U+10400 and U+10428 are the capital and small form of one letter, each stored as a surrogate
    // pair. Folding unit by unit would leave the pairs different; the hit is at 2, where the pair
    // begins.
    QTest::newRow("beyond the basic plane")
        << QStringLiteral(u"ab\U00010400c") << QStringLiteral(u"\U00010428C") << 2;
    QTest::newRow("line ends are characters") << "a\r\nb"
                                              << "\nB" << 2;
}

void TestRecordTextSearch::findInText() {
    QFETCH(QString, haystack);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(FindInText(haystack, text), qsizetype(expected));
}

// The search begins at the path after `start`, wraps round at the end and looks at `start` itself
// last. A start of -1 therefore begins at path 0.
void TestRecordTextSearch::findInRecords_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Paths: 0 a-utf8, 1 missing, 2 b-cp1252, 3 a FIFO, 4 c-rich, 5 a folder, 6 d-last.
    QTest::newRow("hit in the first record") << -1 << QStringLiteral(u"KÖLN") << 0;
    QTest::newRow("hit in the last record") << -1 << "OMEGA" << 6;
    QTest::newRow("none at all") << -1 << "nowhere" << -1;
    QTest::newRow("windows-1252 decoded") << -1 << QStringLiteral(u"CRÈME") << 2;
    QTest::newRow("rich text as its plain text") << -1 << QStringLiteral(u"bold moté") << 4;
    // The raw bytes of path 4 do contain "rtf1", so this row fails if rich text is searched
    // undecoded.
    QTest::newRow("rich text's control words are not its text") << -1 << "rtf1" << -1;
    // Path 0 holds an "e" too, but it is the start and comes last; path 1 is missing, which leaves
    // 2.
    QTest::newRow("starts after the start") << 0 << "e" << 2;
    // From 2 the next path is the FIFO, which must neither stop the search nor count as a hit;
    // "here" is then found in 4.
    QTest::newRow("unreadable files passed over") << 2 << "here" << 4;
    // The order is 5, 6, 0: the folder is passed over, d-last has no "zeile", and the wrap reaches
    // the first record.
    QTest::newRow("wraps round to the top") << 4 << "zeile" << 0;
    QTest::newRow("start itself comes last") << 0 << "zweite" << 0;
    // There are seven paths, so 9 is outside the list and is treated like -1.
    QTest::newRow("start past the end from the top") << 9 << "e" << 0;
}

void TestRecordTextSearch::findInRecords() {
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(int, expected);
    TestProgramFolder folder;
    WriteRecords(folder);
    const QString data = folder.dataPath() + QLatin1Char('/');
    // Opening a FIFO for reading normally blocks until something writes to it. Nothing ever does
    // here, so a reader that opened it like a plain file would hang the test.
    QVERIFY(::mkfifo(QFile::encodeName(data + "fifo.txt").constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(data + "folder.txt"));
    const std::vector<QString> paths = {
        data + "a-utf8.txt", data + "missing.txt", data + "b-cp1252.txt", data + "fifo.txt",
        data + "c-rich.rtf", data + "folder.txt",  data + "d-last.txt"};
    // FindInRecords takes a flag that can stop it from outside; it stays false here so that every
    // search runs to its end.
    const std::atomic<bool> cancelled{false};
    QCOMPARE(FindInRecords(paths, start, text, &RecordTextPieces, cancelled), expected);
}

// The files are shared out among several readers, so a later hit may well be found sooner. The
// rows demand the first hit in search order, whatever the order in time.
void TestRecordTextSearch::readersTogetherFindTheFirstHit_data() {
    QTest::addColumn<QList<int>>("holding"); // the files that hold the text, of 300
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::newRow("first block") << QList<int>{5, 40, 250} << -1 << 5;
    // From 3 the order is 4, 5 and on to 299, then 0 to 3. Files 71 and 299 may be reached by
    // another reader before 70 is, and 70 must still win.
    QTest::newRow("a later block's hit does not win") << QList<int>{70, 71, 299} << 3 << 70;
    QTest::newRow("after the start") << QList<int>{5, 40, 250} << 5 << 40;
    // From 250 the files 251 to 299 come first and hold nothing, so the hit is 5 after the wrap;
    // 250 itself would only be the answer if 5 and 40 held nothing.
    QTest::newRow("wraps round across readers") << QList<int>{5, 40, 250} << 250 << 5;
    QTest::newRow("the start itself comes last") << QList<int>{123} << 123 << 123;
    QTest::newRow("the very last file") << QList<int>{299} << -1 << 299;
    QTest::newRow("none") << QList<int>{} << 17 << -1;
}

// The paths are plain numbers and no file exists: the reader passed in makes up the text from the
// number. It may run in several threads at once, so it only reads the list it captured.
void TestRecordTextSearch::readersTogetherFindTheFirstHit() {
    QFETCH(QList<int>, holding);
    QFETCH(int, start);
    QFETCH(int, expected);
    std::vector<QString> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(QString::number(i));
    // Every file but the holding ones has text, so each is really compared.
    const RecordTextFn read = [&holding](const QString& path, TextPieces& pieces) {
        pieces.Take(holding.contains(path.toInt()) ? QStringLiteral("a NEEDLE here")
                                                   : QStringLiteral("plain words"));
        return true;
    };
    const std::atomic<bool> cancelled{false};
    // The number of readers must not change the answer. 7 does not divide 300, so an uneven share
    // is covered as well.
    for (int readers : {1, 2, 4, 7})
        QVERIFY2(FindInRecords(paths, start, QStringLiteral("needle"), read, cancelled, readers) ==
                     expected,
                 qPrintable(QStringLiteral("%1 readers").arg(readers)));
    // With the flag already set the answer is -1 even in rows where a file holds the text.
    const std::atomic<bool> stopped{true};
    QCOMPARE(FindInRecords(paths, start, QStringLiteral("needle"), read, stopped, 4), -1);
}

void TestRecordTextSearch::recordTextDecodesAsOpenDoes_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << "a.txt" << QByteArray(kUtf8);
    QTest::newRow("windows-1252") << "b.txt" << QByteArray(kCp1252);
    QTest::newRow("rich text") << "c.rtf" << QByteArray(kRich);
    QTest::newRow("UTF-8 with a byte order mark") << "d.txt" << QByteArray("\xEF\xBB\xBFhi");
}

// The search decodes files by its own path, apart from the one that fills the view. If the two
// differed, a search could miss words the user sees, or hit words that are not shown.
void TestRecordTextSearch::recordTextDecodesAsOpenDoes() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/") + fileName, bytes);
    RichTextBox view;
    QVERIFY(LoadRecordInto(view, path).ok());
    const std::optional<QString> text = RecordText(path);
    QVERIFY(text.has_value());
    // The view counts a line end as CR LF; the search sees one character.
    QString shown = view.Text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString read = *text;
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line ends at the very end are dropped from both texts, so a difference in the closing line
    // ends alone does not fail a row.
    for (QString* t : {&read, &shown})
        while (t->endsWith(QLatin1Char('\n')))
            t->chop(1);
    QCOMPARE(read, shown);
}

namespace {

// The text of a file read in pieces of `pieceBytes`, and whether it could be.
std::optional<QString> TextInPieces(const QString& path, qsizetype pieceBytes) {
    // Collects the pieces in the order the reader hands them over. When the read fails, what was
    // collected so far is thrown away.
    WholeTextPieces whole;
    if (!ReadRecordText(path, whole, pieceBytes).ok())
        return std::nullopt;
    return whole.text;
}

// The by-value parameter gives EncodeText a variable of its own, so the rows can pass a bare
// enumerator and nothing it does to the encoding reaches the caller.
QByteArray Marked(QStringView text, TextEncoding encoding) {
    return EncodeText(text, encoding);
}

} // namespace

void TestRecordTextSearch::piecesDecodeAsTheWholeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The text is "Grüße", U+10400 and a euro sign, then lines ended by CR LF and by a lone CR. It
    // has characters of two, three and four bytes in UTF-8 and a surrogate pair in UTF-16, so
    // small pieces cut inside each kind.
    const QString wide = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xF0\x90\x90\x80 \xE2\x82\xAC\r\nzwei\rdrei\r\n");
    QTest::newRow("UTF-8 of two, three and four bytes")
        << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\r\n\xC3\xA9");
    // Only the first EF BB BF is a mark. In pieces of one or two bytes the mark itself arrives
    // split, and must still be recognised.
    QTest::newRow("UTF-8 with a mark, and a second one as text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFmark\r\n");
    QTest::newRow("windows-1252") << QByteArray("Caf\xE9 cr\xE8me \x80\x9F\r\n");
    // All but the last byte is valid UTF-8; E9 with nothing after it is not. The encoding cannot
    // be settled from the early pieces, so a reader that decided on them would give other text
    // than the whole file does.
    QTest::newRow("UTF-8 until a stray byte near the end")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e aus K\xC3\xB6ln, lange Zeile\r\nnoch eine\xE9");
    // E2 82 are the first two bytes of the three-byte euro sign, so at the end of the file the
    // reader is left holding an unfinished character.
    QTest::newRow("UTF-8 cut off at the end") << QByteArray("long enough text \xE2\x82");
    QTest::newRow("UTF-16 LE") << Marked(wide, TextEncoding::Utf16LE);
    QTest::newRow("UTF-16 BE") << Marked(wide, TextEncoding::Utf16BE);
    QTest::newRow("UTF-32 LE") << Marked(wide, TextEncoding::Utf32LE);
    QTest::newRow("UTF-32 BE") << Marked(wide, TextEncoding::Utf32BE);
    // 01 D8 is the unit D801, the first half of a surrogate pair, and the file ends before a
    // second half comes.
    QTest::newRow("UTF-16 LE ending in half a pair")
        << Marked(wide, TextEncoding::Utf16LE) + QByteArray("\x01\xD8", 2);
    // DC00 is a second half with no first half before it. The lengths are given because the
    // literals contain NUL bytes, at which a QByteArray made from a plain literal would stop.
    QTest::newRow("UTF-16 BE with a lone low half inside")
        << Marked(QStringLiteral("ab"), TextEncoding::Utf16BE) + QByteArray("\xDC\x00", 2) +
               QByteArray("\x00x\x00y", 4);
    // The added "!" is a single byte left over after the last two-byte unit.
    QTest::newRow("UTF-16 LE of an odd length")
        << Marked(QStringLiteral("odd"), TextEncoding::Utf16LE) + "!";
    // FF FE 00 00 is the UTF-32 LE mark, but also a UTF-16 LE mark followed by a NUL. As 32-bit
    // units the next four bytes give 0x00690068, beyond the last code point 0x10FFFF; as 16-bit
    // units the rest is "h", "i" and the pair D83D DE00.
    QTest::newRow("a UTF-32 LE mark over UTF-16 text")
        << QByteArray("\xFF\xFE\x00\x00h\x00i\x00\x3D\xD8\x00\xDE", 12);
    // A CR at the end of a piece may stand alone or be the first half of a CR LF, which only the
    // next piece can tell.
    QTest::newRow("line ends of every kind at every place")
        << QByteArray("\r\n\r\r\n\n\rx\r\r\n\r\n\r\n");
    QTest::newRow("no line end") << QByteArray("x");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("NUL bytes") << QByteArray("a\0b\0\r\n", 6);
    // 55357 and 56832 are D83D and DE00, the two halves of one character written as separate
    // escapes. The "?" after each is the substitute for readers without Unicode and is not part of
    // the text.
    QTest::newRow("rich text") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain {\\b bold}\\par caf\\'e9 "
        "\\u55357?\\u56832? end\\par}");
}

// Read in pieces of any size, a record gives the text it gives read whole,
// in the encoding the whole file is read in.
void TestRecordTextSearch::piecesDecodeAsTheWholeFile() {
    QFETCH(QByteArray, bytes);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
    // ReadRecordFile sets the standard: the rows hold no expected text, only bytes that both ways
    // of reading must agree on.
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    const QString whole = content.rich ? content.rich->toPlainText() : content.lines;
    // The sizes 1 to 8 put an edge at every place inside a character of up to four bytes, and 4096
    // is larger than any file in the rows, so there the whole file fits in one piece.
    for (qsizetype pieceBytes : {1, 2, 3, 4, 5, 6, 7, 8, 13, 4096}) {
        const std::optional<QString> text = TextInPieces(path, pieceBytes);
        QVERIFY(text.has_value());
        QVERIFY2(*text == whole, qPrintable(QStringLiteral("pieces of %1 bytes: %2 for %3")
                                                .arg(pieceBytes)
                                                .arg(text->toHtmlEscaped(), whole)));
    }
}

// Bytes made to sit on the edges between the encodings: text with stray,
// cut and misplaced bytes behind each byte order mark, read in pieces of
// every small size, read as the whole file is.
void TestRecordTextSearch::randomBytesInPieces() {
    const QByteArray marks[] = {"",
                                "\xEF\xBB\xBF",
                                QByteArray("\xFF\xFE", 2),
                                QByteArray("\xFE\xFF", 2),
                                QByteArray("\xFF\xFE\x00\x00", 4),
                                QByteArray("\x00\x00\xFE\xFF", 4)};
    // Units the bytes are drawn from: ASCII, line ends, UTF-8 sequences and
    // their parts, surrogate halves and NUL in either order.
    const QByteArray units[] = {"a",
                                "Z",
                                "\r",
                                "\n",
                                "\xC3\xA9",
                                "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80",
                                "\xC3",
                                "\xA9",
                                "\xE9",
                                QByteArray("\x00", 1),
                                "\xD8",
                                "\xDC",
                                "\x3D",
                                "\xFF"};
    // The seed is fixed, so every run makes the same 600 files and a failure can be repeated.
    QRandomGenerator random(20270102);
    TestProgramFolder folder;
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = marks[random.bounded(int(std::size(marks)))];
        // 0 to 39 units, so a file may be empty or nothing but a mark.
        const int count = random.bounded(40);
        // Mostly one kind of unit for long stretches, so that many files
        // are valid in their encoding as far as they go.
        const bool plain = random.bounded(2) == 0;
        // The first seven units are whole characters in UTF-8. In a plain round seven draws in
        // eight come from those and the eighth from all fifteen, while other rounds always draw
        // from all. The order of `units` therefore matters: a broken sequence moved among the
        // first seven would spoil most of the valid files.
        for (int i = 0; i < count; ++i)
            bytes += plain && random.bounded(8) != 0 ? units[random.bounded(7)]
                                                     : units[random.bounded(int(std::size(units)))];
        const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
        RecordContent content;
        QVERIFY(ReadRecordFile(path, content).ok());
        const qsizetype pieceBytes = 1 + random.bounded(9);
        const std::optional<QString> text = TextInPieces(path, pieceBytes);
        QVERIFY(text.has_value());
        // No unit contains an opening brace, so no file can begin as rich text and `lines` alone
        // is compared. The message gives the bytes in hex, enough to rebuild the file that failed.
        QVERIFY2(*text == content.lines, qPrintable(QStringLiteral("%1 in pieces of %2")
                                                        .arg(QString::fromLatin1(bytes.toHex()))
                                                        .arg(pieceBytes)));
    }
}

// `phrase` and `inFile` are the same words with the case of the letters swapped, so a hit across
// an edge also needs the folding to work there. The ß stays as it is in both, because it is not
// folded to "ss".
void TestRecordTextSearch::phraseAcrossPieces_data() {
    QTest::addColumn<int>("encoding"); // a TextEncoding
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("inFile"); // how the file spells it
    const QString latin = QString::fromUtf8("cr\xC3\xA8me BR\xC3\x9BL\xC3\x89"
                                            "E");
    const QString latinPhrase = QString::fromUtf8("CR\xC3\x88ME br\xC3\xBBl\xC3\xA9"
                                                  "e");
    // Deseret letters have cases outside the basic plane: surrogate pairs
    // on both sides, and case folded.
    const QString wide = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xF0\x90\x90\x80\xF0\x90\x90\x81!");
    const QString widePhrase = QString::fromUtf8("GR\xC3\x9C\xC3\x9F"
                                                 "E \xF0\x90\x90\xA8\xF0\x90\x90\xA9!");
    // Windows-1252 has no code for the letters beyond the basic plane, so `holdsWide` keeps it out
    // of the rows with pairs.
    const struct {
        const char* name;
        TextEncoding encoding;
        bool holdsWide;
    } encodings[] = {
        {"UTF-8", TextEncoding::Utf8, true},
        {"UTF-8 with a mark", TextEncoding::Utf8Bom, true},
        {"windows-1252", TextEncoding::Windows1252, false},
        {"UTF-16 LE", TextEncoding::Utf16LE, true},
        {"UTF-16 BE", TextEncoding::Utf16BE, true},
        {"UTF-32 LE", TextEncoding::Utf32LE, true},
        {"UTF-32 BE", TextEncoding::Utf32BE, true},
    };
    for (const auto& e : encodings) {
        QTest::addRow("%s, accents", e.name) << int(e.encoding) << latinPhrase << latin;
        if (e.holdsWide)
            QTest::addRow("%s, pairs", e.name) << int(e.encoding) << widePhrase << wide;
    }
}

// The phrase is found wherever it lies against the pieces' edges, the
// edge in the middle of a character included; a text that only begins like
// it at a piece's end is not.
void TestRecordTextSearch::phraseAcrossPieces() {
    QFETCH(int, encoding);
    QFETCH(QString, phrase);
    QFETCH(QString, inFile);
    TestProgramFolder folder;
    const std::atomic<bool> cancelled{false};
    // 5 cuts inside the two- and four-byte units of UTF-16 and UTF-32; the other sizes cut between
    // them. In UTF-32 "crème BRÛLÉE" takes 48 bytes, so with pieces of 8 a match has to be carried
    // over several edges, not just one.
    for (qsizetype pieceBytes : {5, 8, 16, 24}) {
        // Each step moves the phrase on by one character. Forty steps are more than the largest
        // piece has bytes, so the phrase starts at every place a piece allows.
        for (int before = 0; before < 40; ++before) {
            const QString text = QString(before, u'w') + inFile + QStringLiteral(" tail\r\n");
            TextEncoding as = TextEncoding(encoding);
            const QByteArray bytes = EncodeText(text, as);
            // EncodeText is handed the variable itself; this makes sure the file really was
            // written in the encoding the row names, and not in another one.
            QCOMPARE(int(as), encoding);
            const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
            // The phrase cut short at its last character: that must not do.
            const QString path2 = folder.writeFile(
                QStringLiteral("Data/s.txt"),
                EncodeText(QString(before, u'w') + inFile.chopped(1) + QStringLiteral("?"), as));
            const RecordTextFn read = [pieceBytes](const QString& p, TextPieces& pieces) {
                return ReadRecordText(p, pieces, pieceBytes).ok();
            };
            const QString where =
                QStringLiteral("pieces of %1 bytes, %2 before").arg(pieceBytes).arg(before);
            // The near miss comes first in the list: if it counted as a hit the answer would be 0,
            // and if the real phrase were missed it would be -1. Only 1 proves both.
            QVERIFY2(FindInRecords({path2, path}, -1, phrase, read, cancelled) == 1,
                     qPrintable(where));
            QVERIFY2(FindInRecords({path2}, -1, phrase, read, cancelled) == -1, qPrintable(where));
        }
    }
}

// A reader that throws, out of memory or otherwise, part way through a file
// passes that file over; the search goes on with every reader.
void TestRecordTextSearch::failedReadsArePassedOver() {
    // Every file hands over the needle before anything goes wrong. Those ending in 3 then throw
    // bad_alloc, those ending in 7 succeed, and all the others throw runtime_error.
    std::vector<QString> paths;
    for (int i = 0; i < 100; ++i)
        paths.push_back(QString::number(i));
    const RecordTextFn read = [](const QString& path, TextPieces& pieces) {
        const int i = path.toInt();
        pieces.Take(QStringLiteral("the needle, "));
        if (i % 10 == 3)
            throw std::bad_alloc();
        if (i % 10 != 7)
            throw std::runtime_error("cannot");
        return true;
    };
    const std::atomic<bool> cancelled{false};
    // From 50 the files 51 to 56 all throw, so 57 is the first that counts. Text taken before a
    // failure must not make a hit, or the answer would be 51.
    for (int readers : {1, 4})
        QCOMPARE(FindInRecords(paths, 50, QStringLiteral("NEEDLE"), read, cancelled, readers), 57);
}

// The huge file is path 0 and the small one path 1, and the small one holds the phrase in both
// rows. A reader that gave up on the huge file would still pass the first row; the second fails
// then, as the answer would be 1 instead of 0.
void TestRecordTextSearch::hugeFileUnderAMemoryLimit_data() {
    QTest::addColumn<bool>("atTheEnd"); // the huge file holds the phrase at its end
    QTest::addColumn<int>("expected");
    QTest::newRow("the small file holds it") << false << 1;
    QTest::newRow("the huge file holds it at its end") << true << 0;
}

// A 2 GB file (sparse: NUL bytes, which are UTF-8) beside a 9-byte record,
// searched with the address space limited to 1 GB: read whole, the huge file
// would not fit, and the search would end the process.
void TestRecordTextSearch::hugeFileUnderAMemoryLimit() {
    QFETCH(bool, atTheEnd);
    QFETCH(int, expected);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow,
    // so the probe cannot start under the limit; the plain build runs this.
    QSKIP("AddressSanitizer cannot run under a limit of the address space");
#endif
    // The limit is set by an outside tool on a process of its own, so the test program itself is
    // not held to it.
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        QSKIP("prlimit is not installed");
    TestProgramFolder folder;
    const QString huge = folder.writeFile(QStringLiteral("Data/huge.txt"), {});
    const QString small = folder.writeFile(QStringLiteral("Data/small.txt"), "needle!\r\n");
    // The cast comes before the shift because 2 << 30 is 2147483648, one more than a 32-bit int
    // can hold.
    constexpr off_t kHuge = off_t(2) << 30;
    const int fd = ::open(QFile::encodeName(huge).constData(), O_WRONLY);
    QVERIFY(fd >= 0);
    // Extending the file this way writes no data, so it takes up hardly any disk space on a file
    // system with sparse files.
    QCOMPARE(::ftruncate(fd, kHuge), 0);
    // Six bytes at `kHuge - 6` end exactly at the end of the file, so the length stays the same
    // and the last piece read has to be searched too.
    if (atTheEnd)
        QCOMPARE(::pwrite(fd, "NEEDLE", 6, kHuge - 6), ssize_t(6));
    ::close(fd);
    QProcess probe;
    // 1073741824 bytes is 1 GB, half the size of the file. The probe gets the text first and then
    // the paths, and the position it prints counts from the first path.
    probe.start(QStringLiteral("prlimit"),
                {QStringLiteral("--as=1073741824"), QStringLiteral(TEXT_SEARCH_PROBE),
                 QStringLiteral("needle"), huge, small});
    QVERIFY(probe.waitForFinished(120000));
    // Running out of memory shows up here as a crash or a non-zero exit code, with the probe's
    // error output as the message.
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             probe.readAllStandardError().constData());
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray::number(expected));
}

void TestRecordTextSearch::searchWalk_data() {
    QTest::addColumn<QList<TextAct>>("acts");
    using A = TextAct;
    // Expected when a step finds nothing further. The selection stays where it was and the last
    // hit becomes -1, so in the first row the next step begins again at entry 0.
    const QString complete = QStringLiteral("Search complete");
    // Expected when a new search finds nothing in any record.
    const QString none = QStringLiteral("This text does not exist.");
    // Entries: 0 a-utf8, 1 b-cp1252, 2 c-rich, 3 d-last.
    QTest::newRow("from the top, steps, complete, again from the top")
        << QList<A>{{A::Search, QStringLiteral("E"), 0, 0, {}},
                    {A::Continue, {}, 1, 1, {}},
                    {A::Continue, {}, 2, 2, {}},
                    {A::Continue, {}, 3, 3, {}},
                    {A::Continue, {}, 3, -1, complete},
                    {A::Continue, {}, 0, 0, {}}};
    // From entry 2 the order is 3, then 0. The last hit is still 0 after selecting by hand,
    // because only searches move it.
    QTest::newRow("begins after the selected entry and wraps")
        << QList<A>{{A::SelectByHand, QStringLiteral("2"), 2, 0, {}},
                    {A::Search, QStringLiteral("zeile"), 0, 0, {}}};
    // Entries 0, 1 and 2 are looked at before 3. The step after that comes back to the only record
    // with the word and shows no message, unlike the step from entry 3 in the first row.
    QTest::newRow("the selected entry itself comes last")
        << QList<A>{{A::SelectByHand, QStringLiteral("3"), 3, 0, {}},
                    {A::Search, QStringLiteral("omega"), 3, 3, {}},
                    {A::Continue, {}, 3, 3, {}}};
    // The failed search leaves both the selection and the last hit at 2; only the step after it
    // sets the last hit to -1.
    QTest::newRow("no record holds it")
        << QList<A>{{A::Search, QStringLiteral("moté"), 2, 2, {}},
                    {A::Search, QStringLiteral("absent"), 2, 2, none},
                    {A::Continue, {}, 2, -1, complete}};
    // -1 and 0 are the state before any search: nothing selected, and no search text for the step
    // to go on with.
    QTest::newRow("cancelled box, steps do nothing")
        << QList<A>{{A::Search, std::nullopt, -1, 0, {}}, {A::Continue, {}, -1, 0, {}}};
    QTest::newRow("empty answer counts as cancelled")
        << QList<A>{{A::Search, QString(), -1, 0, {}}, {A::Continue, {}, -1, 0, {}}};
}

void TestRecordTextSearch::searchWalk() {
    // The acts of one row share one fixture, so each step starts from the state the step before it
    // left. The step number in the failure messages tells them apart.
    QFETCH(QList<TextAct>, acts);
    SearchFixture f;
    QVERIFY(f.LoadRecords());
    auto& [folder, s, dialogs, search, finished] = f;

    int step = 0;
    for (const TextAct& act : acts) {
        const QByteArray where = "step " + QByteArray::number(++step);
        dialogs.asked.clear();
        // Set when the act must start a search and so bring a Finished signal. Waiting without one
        // would only run into the timeout.
        bool waits = false;
        switch (act.op) {
        case TextAct::Search:
            dialogs.inputAnswers.push_back(act.input);
            search.SearchFor();
            QVERIFY2(!dialogs.asked.isEmpty(), where);
            QCOMPARE(dialogs.asked.first().text,
                     QStringLiteral("Input the text you want to search for:"));
            QCOMPARE(dialogs.asked.first().title, QStringLiteral("Notelode"));
            // The input box is checked and removed at once, so that whatever is in `asked` later
            // can only be the message after the search.
            dialogs.asked.removeFirst();
            waits = act.input && !act.input->isEmpty();
            break;
        case TextAct::Continue:
            // Read before the step is made: without a search text ContinueSearch must do nothing,
            // and no signal may be waited for.
            waits = !search.SearchText().isEmpty();
            search.ContinueSearch();
            break;
        case TextAct::SelectByHand:
            s.store.Select(act.input->toInt());
            break;
        }
        // A hit reports the new selected position, and an act that ends in a message reports -1.
        // An act that starts nothing must leave the search idle and the spy empty.
        if (waits)
            QVERIFY2(WaitForResult(finished) == (act.message.isEmpty() ? act.selected : -1), where);
        else
            QVERIFY2(!search.Running() && finished.isEmpty(), where);
        QVERIFY2(dialogs.asked.size() == (act.message.isEmpty() ? 0 : 1), where);
        if (!act.message.isEmpty()) {
            QCOMPARE(dialogs.asked.first().text, act.message);
            QCOMPARE(dialogs.asked.first().title, QStringLiteral("Search"));
            QCOMPARE(dialogs.asked.first().icon, MsgIcon::Warning);
            QCOMPARE(dialogs.asked.first().buttons, MsgButtons::Ok);
        }
        QVERIFY2(s.store.SelectedIndex() == act.selected, where);
        QVERIFY2(search.SearchFrom() == act.searchFrom, where);
    }
}

// The folder is loaded without any record written. The search still runs and answers through the
// signal, and both messages appear as they do for a list with records.
void TestRecordTextSearch::searchOnAnEmptyList() {
    SearchFixture f;
    QVERIFY(f.Load());
    auto& [folder, s, dialogs, search, finished] = f;
    dialogs.inputAnswers.push_back(QStringLiteral("a"));
    search.SearchFor();
    QCOMPARE(WaitForResult(finished), -1);
    // The input box and the message.
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked.last().text, QStringLiteral("This text does not exist."));
    search.ContinueSearch();
    QCOMPARE(WaitForResult(finished), -1);
    QCOMPARE(dialogs.asked.last().text, QStringLiteral("Search complete"));
}

void TestRecordTextSearch::unreadableRecordsArePassedOverSilently() {
    SearchFixture f;
    auto& [folder, s, dialogs, search, finished] = f;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        folder.writeFile(QStringLiteral("Data/") + QLatin1String(name), "the needle");
    // The list must be loaded while the four files are still readable; the changes below then meet
    // entries that are already in it.
    QVERIFY(f.Load());
    // Listed, then made unreadable in place: a FIFO and a folder under the
    // records' names, and one record gone.
    const QString data = folder.dataPath() + QLatin1Char('/');
    QVERIFY(QFile::remove(data + "a.txt") && QFile::remove(data + "b.txt") &&
            QFile::remove(data + "c.txt"));
    QVERIFY(::mkfifo(QFile::encodeName(data + "a.txt").constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(data + "b.txt"));
    QCOMPARE(s.store.Count(), 4);
    dialogs.inputAnswers.push_back(QStringLiteral("NEEDLE"));
    search.SearchFor();
    // The FIFO, the folder and the missing file are entries 0 to 2, so d.txt at 3 is the only one
    // left to read.
    QCOMPARE(WaitForResult(finished), 3);
    QCOMPARE(dialogs.asked.size(), 1); // the input box, no message
    search.ContinueSearch();
    QCOMPARE(WaitForResult(finished), 3);
    QCOMPARE(dialogs.asked.size(), 1);
}

void TestRecordTextSearch::listRebuiltWhileTheSearchRuns() {
    SearchFixture f;
    QVERIFY(f.LoadRecords());
    auto& [folder, s, dialogs, search, finished] = f;
    f.SearchFor(QStringLiteral("omega"));
    // The list is rebuilt before the answer is taken in (it arrives as an
    // event): the hit is found again by its file, not by its old position.
    folder.writeFile(QStringLiteral("Data/0-first.txt"), "new");
    // "0-first.txt" sorts before the others, so d-last moves from 3 to 4 while the search still
    // counts in the old list.
    QVERIFY(s.store.RefreshRecordList().ok());
    QCOMPARE(WaitForResult(finished), 4);
    QCOMPARE(s.store.EntryFileName(s.store.SelectedIndex()), QStringLiteral("d-last.txt"));
    QCOMPARE(search.SearchFrom(), 4);
    QCOMPARE(search.HitFileName(), QStringLiteral("d-last.txt"));
}

void TestRecordTextSearch::requestsWhileASearchRunsArePassedOver() {
    SearchFixture f;
    QVERIFY(f.LoadRecords());
    auto& [folder, s, dialogs, search, finished] = f;
    f.SearchFor(QStringLiteral("omega"));
    // Its answer is an event, so the search counts as running until the
    // event loop runs again.
    QVERIFY(search.Running());
    // This answer stays unused: with a search running the box must not even open, so `asked` still
    // holds only the first question.
    dialogs.inputAnswers.push_back(QStringLiteral("zeile"));
    search.SearchFor();
    search.ContinueSearch();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(WaitForResult(finished), 3);
    QVERIFY(!search.Running());
    QCOMPARE(search.SearchText(), QStringLiteral("omega"));
    // The first search's signal has been taken out, so an empty spy shows that the two requests
    // did not start or queue another one.
    QCOMPARE(finished.size(), 0);
}

void TestRecordTextSearch::windowSearchSelectsAndNeverOpens() {
    SearchWindow f;
    frmMain& w = *f.window;
    w.show();
    w.activateWindow();
    // Keyboard shortcuts only work in an active window, so the test waits for that before it sends
    // Ctrl+F.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The text the view shows with no record open, compared at the end to show that searching did
    // not open one.
    const QString hint = w.txtMain->Text();
    QSignalSpy finished(&w.TextSearch(), &RecordTextSearch::Finished);

    // Ctrl+F from the view, the entry from the list's menu.
    w.txtMain->setFocus();
    f.dialogs.inputAnswers.push_back(QStringLiteral(u"BRÛLÉE"));
    QTest::keyClick(w.txtMain, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(WaitForResult(finished), 1);
    QCOMPARE(w.Records().SelectedIndex(), 1);
    // The selection in the list on screen has to follow the one in the record store.
    QCOMPARE(w.List1->currentIndex().row(), 1);
    f.dialogs.inputAnswers.push_back(QStringLiteral("OMEGA"));
    w.mnuSearchInText->trigger();
    QCOMPARE(WaitForResult(finished), 3);
    QCOMPARE(w.Records().SelectedIndex(), 3);

    // A search only moves the selection: the view keeps its text, no file is opened and nothing is
    // played.
    QCOMPARE(w.txtMain->Text(), hint);
    QVERIFY(w.Document().OpenedFile().isEmpty());
    QVERIFY(f.player.played.isEmpty());
}

void TestRecordTextSearch::f3ContinuesTheLastSearchStarted() {
    SearchWindow f;
    frmMain& w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy finished(&w.TextSearch(), &RecordTextSearch::Finished);

    // "e" is in every record's text, and in the names of b, c and d.
    f.dialogs.inputAnswers.push_back(QStringLiteral("e"));
    w.mnuSearchInText->trigger();
    QCOMPARE(WaitForResult(finished), 0);
    QTest::keyClick(w.List1, Qt::Key_F3);
    QCOMPARE(WaitForResult(finished), 1);

    // A name search started now: F3 is its step again.
    f.dialogs.inputAnswers.push_back(QStringLiteral("d"));
    w.mnuSearchForBeginning->trigger();
    QCOMPARE(w.Records().SelectedIndex(), 3);
    QTest::keyClick(w.List1, Qt::Key_F3);
    // F3 must not have gone to the text search, which would be running or have reported by now.
    // Only one name begins with "d", so the step of the name search lands on 3 again.
    QVERIFY(finished.isEmpty() && !w.TextSearch().Running());
    QCOMPARE(w.Records().SelectedIndex(), 3);
    QCOMPARE(w.Search().SearchFrom(), 3);
    // The menu's step of the beginning search stays that, after a text
    // search too.
    f.dialogs.inputAnswers.push_back(QStringLiteral("zeile"));
    w.mnuSearchInText->trigger();
    QCOMPARE(WaitForResult(finished), 0);
    // F3 would now belong to the text search, but this menu entry is tied to the name search: it
    // goes from 0 back to d-last, and no text search starts.
    w.mnuContinueSearchBeginning->trigger();
    QCOMPARE(w.Records().SelectedIndex(), 3);
    QVERIFY(finished.isEmpty() && !w.TextSearch().Running());
}

// Ctrl+F works from the view, so its next step must too: F3 and F4 have no
// meaning in the text, and typed there they would otherwise be lost.
void TestRecordTextSearch::f3AndF4StepOnFromTheViewToo() {
    SearchWindow f;
    frmMain& w = *f.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy finished(&w.TextSearch(), &RecordTextSearch::Finished);
    const QString hint = w.txtMain->Text();

    w.txtMain->setFocus();
    f.dialogs.inputAnswers.push_back(QStringLiteral("e"));
    QTest::keyClick(w.txtMain, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(WaitForResult(finished), 0);
    QTest::keyClick(w.txtMain, Qt::Key_F3);
    QCOMPARE(WaitForResult(finished), 1);

    f.dialogs.inputAnswers.push_back(QStringLiteral("D-LAST"));
    w.mnuSearchForCompleteEntry->trigger();
    QCOMPARE(w.Records().SelectedIndex(), 3);
    // Moves the selection away from the hit, since otherwise an F4 that did nothing would leave
    // the same result as one that worked.
    w.Records().Select(0);
    QTest::keyClick(w.txtMain, Qt::Key_F4);
    QCOMPARE(w.Records().SelectedIndex(), 3);

    // Neither key is text.
    QCOMPARE(w.txtMain->Text(), hint);
    QVERIFY(w.Document().OpenedFile().isEmpty());
}

void TestRecordTextSearch::openingTheHitSelectsItInTheView() {
    SearchWindow f;
    frmMain& w = *f.window;
    QSignalSpy finished(&w.TextSearch(), &RecordTextSearch::Finished);

    f.dialogs.inputAnswers.push_back(QStringLiteral("ZEILE"));
    w.mnuSearchInText->trigger();
    QCOMPARE(WaitForResult(finished), 0);
    w.cmdOpen->click();
    // "Grüße aus Köln", CR LF, "zweite " come before the hit.
    QCOMPARE(w.txtMain->SelStart(), 23);
    QCOMPARE(w.txtMain->SelLength(), 5);
    // The text is selected as the record spells it, not as it was typed into the box.
    QCOMPARE(w.txtMain->textCursor().selectedText(), QStringLiteral("Zeile"));
    // Selecting the hit must not mark the record as changed.
    QVERIFY(!w.Document().IsModified());

    // Another record opened by hand shows no selection.
    w.Records().Select(3);
    w.cmdOpen->click();
    QCOMPARE(w.txtMain->SelLength(), 0);
}

// Q_OBJECT in a source file needs its generated code included in the same file, as is done below;
// without it the class's meta-object is undefined when linking.
NOTELODE_TEST_MAIN(TestRecordTextSearch)
#include "test_record_text_search.moc"
