#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "document/window_selection.h"
#include "highlight/format_dump.h"
#include "layout/lazy_layout.h"
#include "platform/text_offsets.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

using ViewStep = std::function<void(RichTextBox&)>;
// Lets a table row carry a piece of code to run on the view, fetched with QFETCH like other
// values.
Q_DECLARE_METATYPE(ViewStep)
Q_DECLARE_METATYPE(TextEncoding)

// A record that opens in the background: the view shows its first part at
// once and the whole of it, exactly as a load in one go would, before
// anything reads, changes or saves it.
class TestRecordLoading : public QObject {
    Q_OBJECT
private slots:
    void firstPartEndsOnAWholeCharacter_data();
    void firstPartEndsOnAWholeCharacter();
    void lastLinesStartOnALine_data();
    void lastLinesStartOnALine();
    void firstPartFillsTheView_data();
    void firstPartFillsTheView();
    void backgroundLoadEqualsOneGo_data();
    void backgroundLoadEqualsOneGo();
    void readersWaitForTheWholeRecord_data();
    void readersWaitForTheWholeRecord();
    void keysDuringTheLoadLandInPlace_data();
    void keysDuringTheLoadLandInPlace();
    void ctrlEndShowsARichRecordsEnd();
    void anyKeysDuringTheLoadEndAsInOneGo_data();
    void anyKeysDuringTheLoadEndAsInOneGo();
    void clickAndScrollLeaveTheLoadGoing_data();
    void clickAndScrollLeaveTheLoadGoing();
    void keyRightAfterGoingBackToAPlace();
    void readyLoadFinishesFromTheEventLoop();
    void openingAgainCancelsTheLoad_data();
    void openingAgainCancelsTheLoad();
    void viewGoesDuringTheLoad();
    void smallRecordsLoadInOneGo();
    void documentWaitsForTheRecord_data();
    void documentWaitsForTheRecord();
    void unsavableBytesAfterTheFirstPart();
    void renamedWhileLoading();
    void failedOpenLeavesTheLoadGoing();
    void largeSelectionIsTextWhenAsked();
    void rightToLeftLinesKeepTheirDirection();
    void piecesTakeTheirLinesDirection();
    void linesSharingABlockActAsLines_data();
    void linesSharingABlockActAsLines();
};

namespace {

// Tiny limits, so that records of a few lines load as a large one does; the
// first part takes no more to fill the view's rows but where a test says so.
constexpr qint64 kFromBytes = 16;
constexpr qsizetype kShownBytes = 24;
constexpr qsizetype kNoRowBytes = 0;

QByteArray Lines(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    return out;
}

// What a document holds, block by block, and which blocks are pieces.
// The record's lines as the document holds them, each piece of a long line
// marked: "|" starts a line, "+" goes on with the one before. Lines that share
// a block count as lines of their own.
QStringList Blocks(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QStringList lines = b.text().split(QChar::LineSeparator);
        out << (b.blockFormat().boolProperty(kWrapsLineProperty) ? QStringLiteral("+")
                                                                 : QStringLiteral("|")) +
                   lines.first();
        for (qsizetype i = 1; i < lines.size(); ++i)
            out << QStringLiteral("|") + lines[i];
    }
    return out;
}

struct Loading {
    TestProgramFolder folder;
    RichTextBox box;
    QString path;
    BackgroundLoad rule{kFromBytes, kShownBytes, kNoRowBytes};
    explicit Loading(const QByteArray& bytes) {
        path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
    }
    void Open() {
        QVERIFY(OpenRecordInto(box, path, rule).ok());
        QVERIFY(box.IsLoading());
    }
};

// Shows the view that loads the record in the background beside one that
// loaded it in one go, and starts the load.
void ShowBesideOneGo(Loading& l, RichTextBox& oneGo) {
    for (RichTextBox* view : {&l.box, &oneGo}) {
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    QVERIFY(LoadRecordInto(oneGo, l.path).ok());
    l.Open();
}

// A record document over a view that loads in the background, with the
// record r.txt opened and still loading.
struct OpenDocument {
    TestProgramFolder folder;
    RichTextBox view;
    ScriptedDialogs dialogs;
    RecordDocument doc{view, dialogs, {}, nullptr};
    QString path;
    explicit OpenDocument(const QByteArray& bytes) {
        path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
        doc.SetBackgroundLoad({kFromBytes, kShownBytes});
        doc.Open(path);
        if (!view.IsLoading())
            qFatal("the record did not load in the background");
    }
};

} // namespace

// "head" stands for the first bytes of a file, cut at an arbitrary place; "shown" is what can be
// displayed before the rest is known, with LF between lines.
void TestRecordLoading::firstPartEndsOnAWholeCharacter_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("shown");
    // The unfinished line "fg" is left out, and so is the line end before it.
    QTest::newRow("up to the last line end") << QByteArray("abc\r\nde\r\nfg") << "abc\nde";
    QTest::newRow("no line end: a UTF-8 character cut after its lead")
        << QByteArray("ab\xC3") << "ab";
    // F0 announces four bytes and only two are there, so both are dropped instead of showing a
    // replacement character.
    QTest::newRow("no line end: a four-byte character cut after two")
        << QByteArray("a\xF0\x9F") << "a";
    // E2 82 AC is complete, so the euro sign stays: being at the very end is no reason to drop a
    // character.
    QTest::newRow("no line end: a whole character at the end")
        << QByteArray("a\xE2\x82\xAC") << QStringLiteral(u"a\u20AC");
    QTest::newRow("windows-1252") << QByteArray("caf\xE9\r\nx") << QStringLiteral(u"caf\u00E9");
    // After the mark come 78 00 and 3D D8, which is "x" and the first half of a surrogate pair;
    // the half is dropped.
    QTest::newRow("UTF-16 cut in a surrogate pair") << QByteArray("\xFF\xFEx\0=\xD8", 6) << "x";
    // Seven bytes leave five after the mark: two whole units and a single byte, which is dropped.
    QTest::newRow("UTF-16 cut in a unit") << QByteArray("\xFF\xFEx\0y\0z", 7) << "xy";
}

void TestRecordLoading::firstPartEndsOnAWholeCharacter() {
    QFETCH(QByteArray, head);
    QFETCH(QString, shown);
    QCOMPARE(PreviewRecordLines(head), shown);
}

void TestRecordLoading::lastLinesStartOnALine_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qint64>("offset");
    // What shows at the record's end; none where nothing may show before
    // the whole record is read.
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("shown");
    const QByteArray utf8("abc\r\n");
    QTest::newRow("from the first line that starts")
        << utf8 << QByteArray("xx\r\nline\r\nend") << qint64(100) << true << "line\nend";
    QTest::newRow("the last line end is the last line's")
        << utf8 << QByteArray("x\r\ny\r\n") << qint64(100) << true << "y";
    QTest::newRow("a CR alone ends a line")
        << utf8 << QByteArray("a\rb\rc") << qint64(100) << true << "b\nc";
    QTest::newRow("a CR LF cut before its LF")
        << utf8 << QByteArray("\nxy\r\nz") << qint64(100) << true << "xy\nz";
    QTest::newRow("no line starts: the first whole character")
        << utf8 << QByteArray("\x82\xAC\xE2\x82\xAC!") << qint64(100) << true
        << QStringLiteral(u"\u20AC!");
    QTest::newRow("windows-1252") << QByteArray("caf\xE9\r\n") << QByteArray("x\r\n\xE9t\xE9")
                                  << qint64(100) << true << QStringLiteral(u"\u00E9t\u00E9");
    QTest::newRow("UTF-8 at the start, other bytes at the end: all windows-1252")
        << utf8 << QByteArray("x\n\xE9") << qint64(100) << true << QStringLiteral(u"\u00E9");
    QTest::newRow("UTF-16LE from an odd offset")
        << QByteArray("\xFF\xFE"
                      "a\0",
                      4)
        << QByteArray("\0x\0\n\0y\0z\0", 9) << qint64(101) << true << "yz";
    QTest::newRow("UTF-16LE from the second half of a surrogate pair")
        << QByteArray("\xFF\xFE"
                      "a\0",
                      4)
        << QByteArray("\0\xDC"
                      "a\0b\0",
                      6)
        << qint64(100) << true << "ab";
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0a", 4) << QByteArray("\0x\0\n\0y", 6)
                              << qint64(100) << true << "y";
    QTest::newRow("UTF-32LE") << QByteArray("\xFF\xFE\0\0"
                                            "a\0\0\0",
                                            8)
                              << QByteArray("\0\0x\0\0\0\n\0\0\0y\0\0\0", 14) << qint64(102) << true
                              << "y";
    QTest::newRow("UTF-32 that is none")
        << QByteArray("\xFF\xFE\0\0"
                      "a\0\0\0",
                      8)
        << QByteArray("\n\0\0\0\xFF\xFF\xFF\x7F", 8) << qint64(100) << false << QString();
    QTest::newRow("a NUL, which the view cannot hold")
        << utf8 << QByteArray("x\ny\0z", 5) << qint64(100) << false << QString();
}

void TestRecordLoading::lastLinesStartOnALine() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    QFETCH(qint64, offset);
    QFETCH(bool, shows);
    QFETCH(QString, shown);
    // In the encoding the record's first part was found in.
    TextEncoding encoding = TextEncoding::Utf8;
    PreviewRecordLines(head, &encoding);
    const std::optional<QString> lines = PreviewRecordTail(encoding, tail, offset);
    QCOMPARE(lines.has_value(), shows);
    if (shows)
        QCOMPARE(*lines, shown);
}

void TestRecordLoading::firstPartFillsTheView_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wraps");
    const QByteArray oneLine = QByteArray("word ").repeated(40 * int(kMaxBlockChars) / 5);
    QTest::newRow("one long line, unwrapped") << oneLine << false;
    QTest::newRow("one long line ended, unwrapped") << oneLine + "\r\n" << false;
    QTest::newRow("short lines, unwrapped") << Lines(2000) << false;
    QTest::newRow("one long line, wrapped") << oneLine << true;
}

void TestRecordLoading::firstPartFillsTheView() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wraps);
    Loading l(bytes);
    l.rule.rowBytes = BackgroundLoad::kRowBytes;
    l.box.resize(300, 200);
    l.box.SetRightMargin(wraps ? 0 : RichTextBox::kNoWrapMargin);
    l.Open();
    // The first part is a row a block: a line, or a piece of a long one.
    const QTextDocument& shown = *l.box.document();
    const double rowsShown =
        l.box.viewport()->height() / QFontMetricsF(shown.defaultFont()).lineSpacing();
    if (wraps) {
        // Wrapped, the bytes the rule gives make rows enough.
        QVERIFY(shown.characterCount() - 1 <= kShownBytes);
    } else {
        QVERIFY(shown.blockCount() >= rowsShown);
    }
    QVERIFY(l.box.IsLoading());
    QCOMPARE(l.box.textCursor().position(), 0);
    // It is the record's beginning, its last line maybe cut short.
    const QStringList first = Blocks(shown);
    l.box.FinishLoading();
    const QStringList all = Blocks(*l.box.document());
    QVERIFY(first.size() <= all.size());
    QCOMPARE(first.first(first.size() - 1), all.first(first.size() - 1));
    QVERIFY(all[first.size() - 1].startsWith(first.back()));
}

void TestRecordLoading::backgroundLoadEqualsOneGo_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ordinary lines") << Lines(200);
    QTest::newRow("the first part ends inside a long line")
        << "head\r\n" + QByteArray(9000, 'x') + "\r\ntail\r\n";
    QTest::newRow("long lines in a row, none at the end")
        << "a\r\n" + QByteArray(5000, 'y') + "\r\n" + QByteArray(4097, 'z') + "\r\n\r\nb";
    QTest::newRow("ends inside a long line without a line end") << "a\r\n" + QByteArray(8200, 'y');
    QTest::newRow("windows-1252 only after the first part")
        << Lines(10) + QByteArray("caf\xE9 \x80\r\n").repeated(20);
    QTest::newRow("UTF-8 with a mark, the first part cut in a character")
        << "\xEF\xBB\xBF" + QByteArray("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80").repeated(200);
    QTest::newRow("UTF-16 with a mark, the first part cut in a pair")
        << QByteArray("\xFF\xFE") + QByteArray("a\0=\xD8\x00\xDE\r\0\n\0", 10).repeated(300);
    QTest::newRow("CR alone, no final line end") << QByteArray("one\rtwo\r").repeated(40) + "end";
    QTest::newRow("empty lines only") << QByteArray("\r\n").repeated(100);
    // Over a megabyte: read a piece at a time, and put into the document a
    // run of lines at a time from the last one up.
    QTest::newRow("a megabyte and more of lines") << Lines(120000);
    QTest::newRow("a megabyte and more, a long line among them")
        << Lines(60000) + QByteArray(9000, 'w') + "\r\n" + Lines(60000);
    // Rich text too: the first part is read as rich text on its own, the
    // groups it leaves open ending with it.
    const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}";
    QTest::newRow("rich text in several formats")
        << header +
               QByteArray("\\b bold\\b0  and {\\cf1 red {\\i red italic}} text\\par ")
                   .repeated(60) +
               "}";
    QTest::newRow("rich text, a paragraph in pieces and line breaks")
        << header + QByteArray("{\\f1 code} ").repeated(1200) + "\\par " +
               QByteArray("one\\line two\\par\\qc centred\\par\\pard ").repeated(30) + "}";
}

void TestRecordLoading::backgroundLoadEqualsOneGo() {
    QFETCH(QByteArray, bytes);
    Loading l(bytes);
    RichTextBox oneGo;
    QVERIFY(LoadRecordInto(oneGo, l.path).ok());
    // A record of a million characters and more, read in one go, is shown
    // as one loaded in the background is: on the lazy layout.
    if (!bytes.startsWith("{\\rtf"))
        QCOMPARE(IsLazyLayout(oneGo.document()->documentLayout()),
                 oneGo.document()->characterCount() > BackgroundLoad::kFromBytes);
    QVERIFY(!oneGo.document()->isUndoAvailable());
    QVERIFY(!oneGo.document()->isModified());
    QSignalSpy loaded(&l.box, &RichTextBox::recordLoaded);
    l.Open();
    // Only the first part is in so far.
    QVERIFY(l.box.document()->characterCount() < oneGo.document()->characterCount());
    QCOMPARE(loaded.count(), 0);

    QCOMPARE(l.box.Text(), oneGo.Text());
    QVERIFY(!l.box.IsLoading());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(Blocks(*l.box.document()), Blocks(*oneGo.document()));
    QCOMPARE(FormatRunsDump(*l.box.document()), FormatRunsDump(*oneGo.document()));
    QCOMPARE(l.box.LoadedEncoding(), oneGo.LoadedEncoding());
    QCOMPARE(l.box.Offsets().TextLength(), oneGo.Offsets().TextLength());
    // Loading is no edit: nothing to undo, nothing modified.
    QVERIFY(!l.box.document()->isUndoAvailable());
    QVERIFY(!l.box.document()->isModified());
    const RecordFacts facts = loaded.at(0).at(0).value<RecordFacts>();
    QVERIFY(facts.error.ok());
    QCOMPARE(facts.stamp.size, qint64(bytes.size()));
    QCOMPARE(facts.encoding, oneGo.LoadedEncoding());
}

// Each step runs on a view that is still loading and "expected" is the text afterwards. For the
// steps that only ask, the answer is ignored: what counts is that asking ended the load.
void TestRecordLoading::readersWaitForTheWholeRecord_data() {
    QTest::addColumn<ViewStep>("step");
    QTest::addColumn<QString>("expected");
    const QString whole = QString::fromLatin1(Lines(100)).chopped(2);
    // The parameter type turns each lambda into a ViewStep. Streamed directly, a lambda would have
    // its own type, which does not match the column.
    const auto row = [](const char* name, ViewStep step, const QString& expected) {
        QTest::newRow(name) << step << expected;
    };
    row(
        "Text", [](RichTextBox& b) { b.Text(); }, whole);
    row(
        "Offsets", [](RichTextBox& b) { b.Offsets(); }, whole);
    row(
        "SelStart", [](RichTextBox& b) { b.SelStart(); }, whole);
    row(
        "SelLength", [](RichTextBox& b) { b.SelLength(); }, whole);
    // 1 << 20 lies far beyond the 888 characters of this record and is cut to its end. Cut to the
    // end of the first part, the "!" would land in the middle.
    row(
        "SetSelStart at the end types there",
        [](RichTextBox& b) {
            b.SetSelStart(1 << 20);
            b.textCursor().insertText(QStringLiteral("!"));
        },
        whole + u'!');
    // The selection runs from the caret at the start to the end, and the insertion replaces it.
    // Had only the first part been selected, the later lines would remain after "all".
    row(
        "SetSelLength selects in the whole record",
        [](RichTextBox& b) {
            b.SetSelLength(1 << 20);
            b.textCursor().insertText(QStringLiteral("all"));
        },
        QStringLiteral("all"));
    // This and the next two steps change formats only, so the text must come out as it was.
    row(
        "SetSelColor", [](RichTextBox& b) { b.SetSelColor(0xFF); }, whole);
    row(
        "SetSelBold", [](RichTextBox& b) { b.SetSelBold(true); }, whole);
    row(
        "SetSelItalic", [](RichTextBox& b) { b.SetSelItalic(true); }, whole);
    // The record must not arrive after the new text and overwrite it, so the load ends first;
    // recordLoaded still comes once.
    row(
        "SetText replaces the whole record",
        [](RichTextBox& b) { b.SetText(QStringLiteral("new")); }, QStringLiteral("new"));
    row(
        "a paste",
        [](RichTextBox& b) {
            QApplication::clipboard()->setText(QStringLiteral("p"));
            b.paste();
        },
        u'p' + whole);
    row(
        "the middle button",
        [](RichTextBox& b) {
            QTest::mouseClick(b.viewport(), Qt::MiddleButton, {}, QPoint(200, 200));
        },
        whole);
    // Committed text arrives as an event of its own and not as a key press, so waiting on keys
    // alone would miss it.
    row(
        "an input method",
        [](RichTextBox& b) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("im"));
            QApplication::sendEvent(&b, &commit);
        },
        QStringLiteral("im") + whole);
}

void TestRecordLoading::readersWaitForTheWholeRecord() {
    QFETCH(ViewStep, step);
    QFETCH(QString, expected);
    Loading l(Lines(100));
    // Makes room for the middle click at 200, 200, which has to fall inside the viewport.
    l.box.resize(400, 400);
    QSignalSpy loaded(&l.box, &RichTextBox::recordLoaded);
    l.Open();
    step(l.box);
    // Checked before the text is compared, since Text() would end the load itself and hide a step
    // that did not.
    QVERIFY(!l.box.IsLoading());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(l.box.Text(), expected);
}

void TestRecordLoading::keysDuringTheLoadLandInPlace_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTestEventList>("keys");
    // What the keys show at once, the load going on: the record's start,
    // its end or all of it; or nothing ("") where they wait for the load.
    QTest::addColumn<QString>("shows");
    QTestEventList typed;
    typed.addKeyClicks(QStringLiteral("xyz"));
    QTest::newRow("typed in the first part") << 7 << typed << "start";
    QTestEventList end;
    end.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    end.addKeyClicks(QStringLiteral("z"));
    QTest::newRow("Ctrl+End goes to the record's end") << 0 << end << "end";
    QTestEventList all;
    all.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    all.addKeyClick(Qt::Key_Delete);
    all.addKeyClicks(QStringLiteral("q"));
    QTest::newRow("Ctrl+A selects the whole record") << 3 << all << "all";
    QTestEventList allMoved;
    allMoved.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    allMoved.addKeyClick(Qt::Key_Right);
    allMoved.addKeyClicks(QStringLiteral("r"));
    QTest::newRow("Ctrl+A, then Right, which goes to the record's end") << 3 << allMoved << "";
    QTestEventList lines;
    lines.addKeyClick(Qt::Key_Return);
    lines.addKeyClick(Qt::Key_Down);
    lines.addKeyClick(Qt::Key_Backspace);
    lines.addKeyClicks(QStringLiteral("b"));
    QTest::newRow("Return, Down and Backspace in the first part") << 2 << lines << "start";
    QTestEventList words;
    words.addKeyClick(Qt::Key_Right, Qt::ControlModifier);
    words.addKeyClick(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    words.addKeyClicks(QStringLiteral("w"));
    words.addKeyClick(Qt::Key_Backspace, Qt::ControlModifier);
    words.addKeyClick(Qt::Key_Delete, Qt::ControlModifier);
    QTest::newRow("the word keys in the first part") << 2 << words << "start";
    QTestEventList down;
    for (int i = 0; i < 20; ++i)
        down.addKeyClick(Qt::Key_PageDown);
    down.addKeyClicks(QStringLiteral("p"));
    QTest::newRow("Page Down past the first part") << 0 << down << "start";
    QTestEventList selected;
    selected.addKeyClick(Qt::Key_Down, Qt::ShiftModifier);
    selected.addKeyClick(Qt::Key_End, Qt::ShiftModifier);
    selected.addKeyClicks(QStringLiteral("over"));
    QTest::newRow("a selection typed over") << 9 << selected << "start";
    QTestEventList thenEnd = typed;
    thenEnd.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    thenEnd.addKeyClicks(QStringLiteral("!"));
    QTest::newRow("typed, then Ctrl+End") << 7 << thenEnd << "end";
    QTestEventList endUp = end;
    endUp.addKeyClick(Qt::Key_Up);
    endUp.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    endUp.addKeyClicks(QStringLiteral("u"));
    QTest::newRow("Ctrl+End, then up a line, selected and typed over") << 0 << endUp << "end";
    QTestEventList back = thenEnd;
    back.addKeyClick(Qt::Key_Home, Qt::ControlModifier);
    back.addKeyClicks(QStringLiteral("h"));
    QTest::newRow("typed, Ctrl+End, typed, Ctrl+Home, typed") << 7 << back << "start";
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTestEventList selectToEnd;
    selectToEnd.addKeyClick(Qt::Key_End, ctrlShift);
    selectToEnd.addKeyClicks(QStringLiteral("s"));
    QTest::newRow("Ctrl+Shift+End from the first part") << 5 << selectToEnd << "";
    QTestEventList selectToStart;
    selectToStart.addKeyClick(Qt::Key_Home, ctrlShift);
    selectToStart.addKeyClicks(QStringLiteral("s"));
    QTest::newRow("Ctrl+Shift+Home from the first part") << 12 << selectToStart << "start";
    QTestEventList endSelected = endUp;
    endSelected.addKeyClick(Qt::Key_End, ctrlShift);
    endSelected.addKeyClicks(QStringLiteral("e"));
    QTest::newRow("Ctrl+Shift+End from the last lines") << 0 << endSelected << "end";
    QTestEventList startFromEnd = end;
    startFromEnd.addKeyClick(Qt::Key_Home, ctrlShift);
    startFromEnd.addKeyClicks(QStringLiteral("s"));
    QTest::newRow("Ctrl+Shift+Home from the last lines") << 0 << startFromEnd << "";
    QTestEventList thenClick = typed;
    thenClick.addMouseClick(Qt::LeftButton, {}, QPoint(5, 5));
    thenClick.addKeyClicks(QStringLiteral("c"));
    QTest::newRow("typed, then a click") << 7 << thenClick << "";
}

void TestRecordLoading::keysDuringTheLoadLandInPlace() {
    QFETCH(int, caret);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, shows);
    Loading l(Lines(100));
    // The same keys in a view that loaded the record in one go.
    RichTextBox oneGo;
    ShowBesideOneGo(l, oneGo);
    QVERIFY(!QTest::currentTestFailed());
    for (RichTextBox* view : {&l.box, &oneGo}) {
        // Where a click put the caret in the part shown.
        QTextCursor c(view->document());
        c.setPosition(caret);
        view->setTextCursor(c);
        QWidget* target = view;
        for (QTestEvent* event : keys) {
            // Clicks go where the view takes them, keys to the view.
            if (dynamic_cast<QTestMouseEvent*>(event))
                target = view->viewport();
            event->simulate(target);
        }
    }
    QCOMPARE(l.box.IsLoading(), !shows.isEmpty());
    // The documents' characters, lines that share a block as lines.
    const auto characters = [](const QTextDocument& doc) {
        return doc.toRawText().replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    };
    const QString shown = characters(*l.box.document());
    const QString whole = characters(*oneGo.document());
    const int caretFromEnd = int(shown.size()) - l.box.textCursor().position();
    if (shows == QLatin1String("start")) {
        // The part shown already shows what the keys did, up to its last
        // line, which may go on in the record.
        const qsizetype lastLine = shown.lastIndexOf(QChar::ParagraphSeparator);
        QVERIFY(lastLine > 0);
        QCOMPARE(shown.left(lastLine), whole.left(lastLine));
    } else if (shows == QLatin1String("end")) {
        // The record's last lines, with what the keys did to them.
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown.size() < whole.size() / 4);
        QVERIFY(whole.endsWith(shown));
        QCOMPARE(caretFromEnd, int(whole.size()) - oneGo.textCursor().position());
    } else if (shows == QLatin1String("all")) {
        QCOMPARE(shown, whole);
    }
    QCOMPARE(l.box.HasHeldKeys(), !shows.isEmpty());
    QVERIFY(oneGo.Text() != QString::fromLatin1(Lines(100)).chopped(2));
    QCOMPARE(l.box.Text(), oneGo.Text());
    QVERIFY(!l.box.IsLoading());
    QVERIFY(!l.box.HasHeldKeys());
    QCOMPARE(l.box.textCursor().anchor(), oneGo.textCursor().anchor());
    QCOMPARE(l.box.textCursor().position(), oneGo.textCursor().position());
    // What the keys scrolled to stays, also once the view has put back the
    // place of the part shown.
    QApplication::processEvents();
    const auto caretShown = [](RichTextBox& view) {
        return view.viewport()->rect().contains(view.cursorRect());
    };
    QVERIFY(caretShown(oneGo));
    QVERIFY(caretShown(l.box));
    // One undo takes back what the keys did last, as in the other view.
    l.box.undo();
    oneGo.undo();
    QCOMPARE(l.box.Text(), oneGo.Text());
}

// A rich text record's end is read on a worker of its own: Ctrl+End shows
// it, in its formats, while the rest still loads, and what is typed there
// lands at the record's end.
void TestRecordLoading::ctrlEndShowsARichRecordsEnd() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}";
    for (int i = 0; i < 60; ++i)
        rtf += "{\\b bold " + QByteArray::number(i) + "} and {\\cf1 red}\\par ";
    rtf += "{\\i the last}\\par}";
    Loading l(rtf);
    // The end is as much of the record as the first part, a few paragraphs.
    l.rule.previewBytes = 200;
    RichTextBox oneGo;
    ShowBesideOneGo(l, oneGo);
    QVERIFY(!QTest::currentTestFailed());
    for (RichTextBox* view : {&l.box, &oneGo}) {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view, QStringLiteral("z"));
    }
    QVERIFY(l.box.IsLoading());
    const QString shown = l.box.document()->toRawText();
    QVERIFY(shown.count(QChar::ParagraphSeparator) >= 2);
    QVERIFY(oneGo.document()->toRawText().endsWith(shown));
    QVERIFY(shown.contains(QStringLiteral("the last")));
    QVERIFY(shown.endsWith(u'z'));
    QVERIFY(oneGo.document()->characterCount() > 4 * l.box.document()->characterCount());
    // The end shows in the formats of the whole record.
    const QTextDocument& end = *l.box.document();
    QCOMPARE(end.lastBlock().previous().begin().fragment().charFormat().fontItalic(), true);
    QCOMPARE(end.firstBlock().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(l.box.Text(), oneGo.Text());
    QVERIFY(!l.box.IsLoading());
    QCOMPARE(FormatRunsDump(*l.box.document()), FormatRunsDump(*oneGo.document()));
    QCOMPARE(l.box.SelStart(), oneGo.SelStart());
}

void TestRecordLoading::anyKeysDuringTheLoadEndAsInOneGo_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("keys %1").arg(seed))) << seed;
}

// Keys of every kind, in any order, pressed while a record loads: the record
// ends as in a view that read it in one go and had a block for each line,
// as a small record has.
void TestRecordLoading::anyKeysDuringTheLoadEndAsInOneGo() {
    QFETCH(quint32, seed);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> kinds[] = {{Qt::Key_Left, none},
                                                               {Qt::Key_Right, none},
                                                               {Qt::Key_Up, none},
                                                               {Qt::Key_Down, none},
                                                               {Qt::Key_Home, none},
                                                               {Qt::Key_End, none},
                                                               {Qt::Key_PageUp, none},
                                                               {Qt::Key_PageDown, none},
                                                               {Qt::Key_Return, none},
                                                               {Qt::Key_Backspace, none},
                                                               {Qt::Key_Delete, none},
                                                               {Qt::Key_Right, shift},
                                                               {Qt::Key_Up, shift},
                                                               {Qt::Key_End, shift},
                                                               {Qt::Key_Home, ctrl},
                                                               {Qt::Key_End, ctrl},
                                                               {Qt::Key_A, ctrl},
                                                               {Qt::Key_Left, ctrl},
                                                               {Qt::Key_Right, ctrl},
                                                               {Qt::Key_Backspace, ctrl},
                                                               {Qt::Key_Delete, ctrl},
                                                               {Qt::Key_Right, ctrl | shift},
                                                               {Qt::Key_Home, ctrl | shift},
                                                               {Qt::Key_End, ctrl | shift}};
    QRandomGenerator rng(seed);
    QTestEventList keys;
    for (int i = 0; i < 24; ++i) {
        if (rng.bounded(3) == 0) {
            keys.addKeyClicks(QString(QChar(u'a' + rng.bounded(26))));
            continue;
        }
        const auto& [key, modifiers] = kinds[rng.bounded(int(std::size(kinds)))];
        keys.addKeyClick(key, modifiers);
    }
    Loading l(Lines(100));
    RichTextBox oneGo;
    ShowBesideOneGo(l, oneGo);
    QVERIFY(!QTest::currentTestFailed());
    // Somewhere in the part shown.
    const int caret = rng.bounded(l.box.document()->characterCount());
    for (RichTextBox* view : {&l.box, &oneGo}) {
        QTextCursor c(view->document());
        c.setPosition(caret);
        view->setTextCursor(c);
        keys.simulate(view);
    }
    QCOMPARE(l.box.Text(), oneGo.Text());
    QCOMPARE(l.box.SelStart(), oneGo.SelStart());
    QCOMPARE(l.box.SelLength(), oneGo.SelLength());
}

void TestRecordLoading::clickAndScrollLeaveTheLoadGoing_data() {
    QTest::addColumn<bool>("loadEndsFirst");
    QTest::newRow("a click while it loads") << false;
    // The load ends from the event loop in the turn that handles the click.
    QTest::newRow("a click right after it loaded") << true;
}

void TestRecordLoading::clickAndScrollLeaveTheLoadGoing() {
    QFETCH(bool, loadEndsFirst);
    Loading l(Lines(2000));
    l.rule.previewBytes = 4000;
    l.box.resize(300, 200);
    l.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&l.box));
    l.Open();
    // Reading the part shown: scrolling down and a click on a line.
    l.box.verticalScrollBar()->setValue(300);
    const int scrolled = l.box.verticalScrollBar()->value();
    const int clicked = l.box.cursorForPosition(QPoint(2, 40)).position();
    QVERIFY(clicked > 0);
    QVERIFY(scrolled > 0);
    if (loadEndsFirst)
        l.box.FinishLoading();
    QTest::mouseClick(l.box.viewport(), Qt::LeftButton, {}, QPoint(2, 40));
    QCOMPARE(l.box.textCursor().position(), clicked);
    QCOMPARE(l.box.IsLoading(), !loadEndsFirst);
    l.box.FinishLoading();
    // The scroll bars go back once the record is laid out that far.
    QApplication::processEvents();
    // The whole record is in where the first part stood.
    QCOMPARE(l.box.textCursor().position(), clicked);
    QCOMPARE(l.box.verticalScrollBar()->value(), scrolled);
    QTest::keyClicks(&l.box, QStringLiteral("#"));
    RichTextBox oneGo;
    QVERIFY(LoadRecordInto(oneGo, l.path).ok());
    QTextCursor c(oneGo.document());
    c.setPosition(clicked);
    c.insertText(QStringLiteral("#"));
    QCOMPARE(l.box.Text(), oneGo.Text());
}

void TestRecordLoading::keyRightAfterGoingBackToAPlace() {
    // A record read again goes back to the reader's place, and on Qt's own
    // layout (a small record) its scroll bars once more after a turn of the
    // event loop: a key that comes first keeps what it did.
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), Lines(300));
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(LoadRecordInto(box, path).ok());
    box.verticalScrollBar()->setValue(300);
    box.setTextCursor(box.cursorForPosition(QPoint(2, 40)));
    const ViewPlace place = box.Place();
    QVERIFY(LoadRecordInto(box, path).ok());
    box.GoTo(place);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
    QVERIFY(box.viewport()->rect().contains(box.cursorRect()));
}

void TestRecordLoading::readyLoadFinishesFromTheEventLoop() {
    Loading l(Lines(300));
    QSignalSpy loaded(&l.box, &RichTextBox::recordLoaded);
    l.Open();
    // The worker says when it is done; nothing else asks for the record.
    QVERIFY(loaded.wait(10000));
    QVERIFY(!l.box.IsLoading());
    QCOMPARE(Blocks(*l.box.document()).size(), 300);
}

void TestRecordLoading::openingAgainCancelsTheLoad_data() {
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("sameFile");
    // 750 bytes are over the limit of 16 and load in the background again, while the five bytes of
    // "small" in the next row go in at once.
    QTest::newRow("another record") << QByteArray("other\r\nrecord\r\n").repeated(50) << false;
    QTest::newRow("a small record") << QByteArray("small") << false;
    QTest::newRow("the same record again") << QByteArray() << true;
}

void TestRecordLoading::openingAgainCancelsTheLoad() {
    QFETCH(QByteArray, second);
    QFETCH(bool, sameFile);
    Loading l(Lines(5000));
    const QString other =
        sameFile ? l.path : l.folder.writeFile(QStringLiteral("Data/other.txt"), second);
    RichTextBox oneGo;
    QVERIFY(LoadRecordInto(oneGo, other).ok());
    QSignalSpy loaded(&l.box, &RichTextBox::recordLoaded);
    l.Open();
    QVERIFY(OpenRecordInto(l.box, other, l.rule).ok());
    // Whatever the first load had posted comes to nothing.
    QApplication::processEvents();
    QCOMPARE(l.box.Text(), oneGo.Text());
    QCOMPARE(loaded.count(), 1);
    QApplication::processEvents();
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(Blocks(*l.box.document()), Blocks(*oneGo.document()));
}

void TestRecordLoading::viewGoesDuringTheLoad() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), Lines(20000));
    auto box = std::make_unique<RichTextBox>();
    QSignalSpy loaded(box.get(), &RichTextBox::recordLoaded);
    QVERIFY(OpenRecordInto(*box, path, {kFromBytes, kShownBytes}).ok());
    QVERIFY(box->IsLoading());
    box.reset();
    QApplication::processEvents();
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), Lines(20000));
}

void TestRecordLoading::smallRecordsLoadInOneGo() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), Lines(1000));
    RichTextBox box;
    QSignalSpy loaded(&box, &RichTextBox::recordLoaded);
    QVERIFY(OpenRecordInto(box, path).ok());
    QVERIFY(!box.IsLoading());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(box.document()->blockCount(), 1000);
}

void TestRecordLoading::documentWaitsForTheRecord_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    // In both rows the telling bytes come last: E2 82 AC is a euro sign in UTF-8, while a lone 80
    // is not valid UTF-8.
    QTest::newRow("UTF-8") << Lines(300) + "\xE2\x82\xAC\r\n" << TextEncoding::Utf8;
    QTest::newRow("windows-1252 after the first part") << Lines(300) + "\x80\r\n"
                                                       << TextEncoding::Windows1252;
}

void TestRecordLoading::documentWaitsForTheRecord() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    OpenDocument o(bytes);
    QSignalSpy modified(&o.doc, &RecordDocument::modifiedChanged);
    QCOMPARE(o.doc.OpenedFile(), o.path);
    QVERIFY(!o.doc.IsModified());
    QCOMPARE(o.doc.SaveEncoding(), encoding);
    // Nothing here finished the load explicitly; the questions put to the document above did. The
    // encoding is therefore that of the whole file and not a guess from its first part.
    QVERIFY(!o.view.IsLoading());
    QVERIFY(!o.doc.IsReadOnly());
    QCOMPARE(modified.count(), 0);
    // Saved as read, with the stamp of the whole file: no conflict asked.
    o.dialogs.messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(o.doc.Save());
    // The one question is the one answered with Yes; a stamp that did not fit the file would have
    // led to a second.
    QCOMPARE(o.dialogs.asked.size(), qsizetype(1));
    QCOMPARE(o.folder.readFile(QStringLiteral("Data/r.txt")), bytes);
}

void TestRecordLoading::unsavableBytesAfterTheFirstPart() {
    QByteArray bytes = Lines(300);
    bytes.insert(bytes.size() - 4, '\0');
    OpenDocument o(bytes);
    // A key waits for the record, which turns out read-only: it edits nothing.
    QTest::keyClicks(&o.view, QStringLiteral("x"));
    QVERIFY(o.doc.IsReadOnly());
    QVERIFY(o.view.isReadOnly());
    QVERIFY(!o.doc.IsModified());
    QCOMPARE(o.dialogs.asked.size(), qsizetype(1));
    QVERIFY(o.dialogs.asked[0].text.contains(QStringLiteral("NUL bytes")));
    // Refused, because the view cannot hold the NUL and a save would lose it; the comparison below
    // confirms that the file was left alone.
    QVERIFY(!o.doc.Save());
    QCOMPARE(o.folder.readFile(QStringLiteral("Data/r.txt")), bytes);
}

void TestRecordLoading::renamedWhileLoading() {
    OpenDocument o(Lines(300));
    const QString renamed = o.folder.dataPath() + QStringLiteral("/renamed.txt");
    QVERIFY(QFile::rename(o.path, renamed));
    // The file moves first and the document is told afterwards, while the load is still going on.
    // From here on the new name counts for saving.
    o.doc.FollowRename(o.path, renamed);
    // The file opened is read, whatever its name is now, and saved under it.
    QTest::keyClicks(&o.view, QStringLiteral("x"));
    QCOMPARE(o.doc.OpenedFile(), renamed);
    o.dialogs.messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(o.doc.Save());
    QCOMPARE(o.folder.readFile(QStringLiteral("Data/renamed.txt")), "x" + Lines(300));
    // A save under the old name would have created that file again.
    QVERIFY(!QFile::exists(o.path));
}

void TestRecordLoading::failedOpenLeavesTheLoadGoing() {
    OpenDocument o(Lines(300));
    o.doc.Open(o.folder.dataPath() + QStringLiteral("/missing.txt"));
    QCOMPARE(o.dialogs.asked.size(), qsizetype(1));
    // The record being loaded stays the open one, and comes in whole: a
    // save writes all of it, with nothing taken for a change made elsewhere.
    QVERIFY(o.view.IsLoading());
    QTest::keyClicks(&o.view, QStringLiteral("x"));
    QCOMPARE(o.doc.OpenedFile(), o.path);
    o.dialogs.messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(o.doc.Save());
    QCOMPARE(o.dialogs.asked.size(), qsizetype(2));
    QCOMPARE(o.dialogs.asked[1].text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(o.folder.readFile(QStringLiteral("Data/r.txt")), "x" + Lines(300));
}

NOTELODE_TEST_MAIN(TestRecordLoading)
#include "test_record_loading.moc"

// The window system's selection of a large record's whole text is its plain
// text, made when another program asks, and gone once the record changes;
// a copy (Ctrl+C) is the text as it was, whatever changes after.
void TestRecordLoading::largeSelectionIsTextWhenAsked() {
    Loading l(Lines(150000));
    l.Open();
    l.box.FinishLoading();
    QTextDocument& doc = *l.box.document();
    QVERIFY(doc.characterCount() > WindowSelection::kFromChars);
    const QString whole = l.box.Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    WindowSelection offered(doc, 0, doc.characterCount() - 1);
    QCOMPARE(offered.formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(offered.text(), whole);
    WindowSelection part(doc, 7, 20);
    QCOMPARE(part.text(), whole.mid(7, 13));
    QTest::keyClick(&l.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&l.box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClicks(&l.box, QStringLiteral("z"));
    QCOMPARE(l.box.Text(), QStringLiteral("z"));
    QCOMPARE(QApplication::clipboard()->text(), whole);
    QCOMPARE(offered.formats(), QStringList());
    QVERIFY(offered.text().isEmpty());
}

// A block is one paragraph to the bidirectional algorithm: a line that
// starts right to left is laid out right to left, as in a small record,
// only in a block of its own.
void TestRecordLoading::rightToLeftLinesKeepTheirDirection() {
    QByteArray bytes;
    int startsRightToLeft = 0; // the Hebrew lines and those of Arabic after a number
    for (int i = 0; i < 300; ++i) {
        startsRightToLeft += i % 7 == 3 || (i % 11 != 5 && i % 13 == 8) ? 1 : 0;
        const QString number = QString::number(i);
        const QString line = i % 7 == 3 ? QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD line ") + number
                             : i % 11 == 5 ? QStringLiteral("12-34 ") + number
                             : i % 13 == 8
                                 ? QStringLiteral(u"(%1) \u0645\u0631\u062D\u0628\u0627").arg(i)
                                 : QStringLiteral(u"line %1 \u05D0").arg(i);
        bytes += line.toUtf8() + "\r\n";
    }
    Loading l(bytes);
    l.Open();
    l.box.FinishLoading();
    const QTextDocument& doc = *l.box.document();
    QVERIFY(doc.blockCount() < 150);
    int rightToLeft = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const bool blockRightToLeft = b.textDirection() == Qt::RightToLeft;
        for (const QString& line : b.text().split(QChar::LineSeparator)) {
            QCOMPARE(blockRightToLeft, line.isRightToLeft());
            rightToLeft += line.isRightToLeft() ? 1 : 0;
        }
    }
    QCOMPARE(rightToLeft, startsRightToLeft);
    QCOMPARE(l.box.Text(), QString::fromUtf8(bytes).chopped(2));
}

// A long line is shown in pieces, each a block: the pieces of a Hebrew
// line are right to left also where a piece starts with Latin words, and
// those of a Latin line left to right where one starts with Hebrew.
void TestRecordLoading::piecesTakeTheirLinesDirection() {
    const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD ");
    const QString latin = QStringLiteral("plain words ");
    const qsizetype half = kMaxBlockChars / 2;
    QString rightToLeft = hebrew;
    QString leftToRight = latin;
    while (rightToLeft.size() < 3 * kMaxBlockChars) {
        rightToLeft += (rightToLeft.size() / half % 2 ? hebrew : latin);
        leftToRight += (leftToRight.size() / half % 2 ? latin : hebrew);
    }
    const QString text = rightToLeft + QStringLiteral("\n") + leftToRight;
    Loading l(text.toUtf8());
    l.Open();
    l.box.FinishLoading();
    const QTextDocument& doc = *l.box.document();
    QVERIFY(doc.blockCount() >= 6);
    int piecesOfEach[2] = {0, 0};
    bool secondLine = false;
    QString shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        secondLine =
            secondLine || (b.position() > 0 && !b.blockFormat().hasProperty(kWrapsLineProperty));
        const Qt::LayoutDirection expected = secondLine ? Qt::LeftToRight : Qt::RightToLeft;
        QCOMPARE(b.textDirection(), expected);
        ++piecesOfEach[secondLine ? 1 : 0];
        // The view's own first strong characters would give some pieces the
        // other direction.
        shown += b.text().isRightToLeft() == (expected == Qt::RightToLeft) ? "" : "!";
    }
    QVERIFY(piecesOfEach[0] >= 3);
    QVERIFY(piecesOfEach[1] >= 3);
    QVERIFY(shown.contains(u'!'));
    QCOMPARE(l.box.Text(), QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

void TestRecordLoading::linesSharingABlockActAsLines_data() {
    QTest::addColumn<int>("line"); // where the caret starts: that line's start
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<bool>("tripleClick");
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list,
                         const QString& typed) {
        QTestEventList events;
        for (const auto& [key, modifiers] : list)
            events.addKeyClick(key, modifiers);
        events.addKeyClicks(typed);
        return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QTestEventList nothing;
    // Line 0 starts the first block, 63 ends it; the record has 300 lines.
    QTest::newRow("End in a line of a block") << 5 << keys({{Qt::Key_End, none}}, "#") << false;
    QTest::newRow("End on a block's last line") << 63 << keys({{Qt::Key_End, none}}, "#") << false;
    QTest::newRow("Home after moving in the line")
        << 7 << keys({{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Home, none}}, "#")
        << false;
    QTest::newRow("Down and Up across blocks") << 62
                                               << keys({{Qt::Key_Down, none},
                                                        {Qt::Key_Down, none},
                                                        {Qt::Key_Down, none},
                                                        {Qt::Key_Up, none}},
                                                       "#")
                                               << false;
    QTest::newRow("Up from a line's end to a shorter line")
        << 10 << keys({{Qt::Key_End, none}, {Qt::Key_Up, none}}, "#") << false;
    QTest::newRow("Shift+Up from a line's end to a shorter line")
        << 10 << keys({{Qt::Key_End, none}, {Qt::Key_Up, Qt::ShiftModifier}}, "#") << false;
    QTest::newRow("typed, then Up at once")
        << 40 << keys({{Qt::Key_End, none}, {Qt::Key_Q, none}, {Qt::Key_Up, none}}, "#") << false;
    QTest::newRow("Down from a line's end to a line as long")
        << 12 << keys({{Qt::Key_End, none}, {Qt::Key_Down, none}}, "#") << false;
    QTest::newRow("Backspace at a line's start joins it to the one before")
        << 9 << keys({{Qt::Key_Backspace, none}}, "#") << false;
    QTest::newRow("Backspace at a block's first line")
        << 64 << keys({{Qt::Key_Backspace, none}}, "#") << false;
    QTest::newRow("Delete at a line's end")
        << 9 << keys({{Qt::Key_End, none}, {Qt::Key_Delete, none}}, "#") << false;
    QTest::newRow("Return in a line, then a word to the right")
        << 20
        << keys({{Qt::Key_Right, none},
                 {Qt::Key_Return, none},
                 {Qt::Key_Right, Qt::ControlModifier}},
                "#")
        << false;
    QTest::newRow("Shift+Down and Shift+End select lines, typed over")
        << 30 << keys({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_End, Qt::ShiftModifier}}, "#")
        << false;
    QTest::newRow("word steps over a line end") << 40
                                                << keys({{Qt::Key_End, none},
                                                         {Qt::Key_Right, Qt::ControlModifier},
                                                         {Qt::Key_Left, Qt::ControlModifier},
                                                         {Qt::Key_Right, Qt::ControlModifier}},
                                                        "#")
                                                << false;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("the last word of a line selected, typed over")
        << 40 << keys({{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl | Qt::ShiftModifier}}, "#")
        << false;
    QTest::newRow("Ctrl+Right to a line's end, then Ctrl+Delete")
        << 41 << keys({{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}, {Qt::Key_Delete, ctrl}}, "#")
        << false;
    QTest::newRow("Ctrl+Delete of a line's last word")
        << 42 << keys({{Qt::Key_Right, ctrl}, {Qt::Key_Delete, ctrl}}, "#") << false;
    QTest::newRow("Ctrl+Backspace at a line's start")
        << 9 << keys({{Qt::Key_Backspace, ctrl}}, "#") << false;
    QTest::newRow("Ctrl+Backspace after a line's first word")
        << 9 << keys({{Qt::Key_Right, ctrl}, {Qt::Key_Backspace, ctrl}}, "#") << false;
    QTest::newRow("Ctrl+Left from a line's start, selecting")
        << 9 << keys({{Qt::Key_Left, ctrl | Qt::ShiftModifier}}, "#") << false;
    QTest::newRow("triple click on a line in a block") << 10 << nothing << true;
    QTest::newRow("triple click on a block's first line") << 64 << nothing << true;
    QTest::newRow("triple click on a block's last line") << 63 << nothing << true;
    QTest::newRow("triple click on the record's last line") << 299 << nothing << true;
    QTest::newRow("triple click, then typed over") << 12 << keys({}, "#") << true;
}

// A large record's lines share blocks, where a small one's each have a block
// of their own: keys, clicks and the clipboard act on them as on lines all
// the same.
void TestRecordLoading::linesSharingABlockActAsLines() {
    QFETCH(int, line);
    QFETCH(QTestEventList, events);
    QFETCH(bool, tripleClick);
    Loading l(Lines(300));
    RichTextBox oneGo;
    ShowBesideOneGo(l, oneGo);
    QVERIFY(!QTest::currentTestFailed());
    l.box.FinishLoading();
    QCOMPARE(oneGo.document()->blockCount(), 300);
    QVERIFY(l.box.document()->blockCount() < 10);
    const QString text = oneGo.Text();
    qsizetype start = 0;
    for (int i = 0; i < line; ++i)
        start = text.indexOf(QStringLiteral("\r\n"), start) + 2;
    for (RichTextBox* view : {&l.box, &oneGo}) {
        view->SetSelStart(start + 2);
        view->ensureCursorVisible();
        QApplication::processEvents();
        if (tripleClick) {
            const QPoint at = view->cursorRect().center();
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        events.simulate(view);
    }
    QCOMPARE(l.box.SelStart(), oneGo.SelStart());
    QCOMPARE(l.box.SelLength(), oneGo.SelLength());
    QCOMPARE(l.box.Text(), oneGo.Text());
    // A selection copies as the same text.
    l.box.copy();
    const QString copied = QApplication::clipboard()->text();
    oneGo.copy();
    QCOMPARE(copied, QApplication::clipboard()->text());
}
