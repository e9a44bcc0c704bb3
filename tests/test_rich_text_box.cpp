#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "highlight/format_dump.h"
#include "layout/layout_driver.h"
#include "layout/piece_joins.h"
#include "platform/text_offsets.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

class TestRichTextBox : public QObject {
    Q_OBJECT
private slots:
    void offsetsRoundTrip_data();
    void offsetsRoundTrip();
    void textUsesCrLf();
    void selectionCountsCrLfAsTwo();
    void selectionLengthIsCutAtTheEnd();
    void selectionFromTheLfOfALineEnd();
    void newContentDoesNotTakeTheCaretFormat();
    void loadFileShowsPlainTextNeverHtml();
    void loadFileFailureKeepsContent();
    void richAndPlainRecordsTakeTurns();
    void rightMarginSwitchesWrapping();
    void tallDocumentIsLaidOutToItsEnd_data();
    void tallDocumentIsLaidOutToItsEnd();
    void tallDocumentKeepsItsScrollBar_data();
    void tallDocumentKeepsItsScrollBar();
    void pastTheLayoutLimitNothingHangs();
    void longLinesSaveTheirBytes_data();
    void longLinesSaveTheirBytes();
    void longLineEditsAndSelections();
    void keysAtTheJoinsOfPieces_data();
    void keysAtTheJoinsOfPieces();
    void keysBesideEmptiedPieces_data();
    void keysBesideEmptiedPieces();
};

void TestRichTextBox::offsetsRoundTrip_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<qsizetype>("textOffset");
    QTest::addColumn<qsizetype>("docPosition");
    const QString two = QStringLiteral(u"ab\u2029cd");
    QTest::newRow("before line end") << two << qsizetype(2) << qsizetype(2);
    QTest::newRow("on the LF") << two << qsizetype(3) << qsizetype(3);
    QTest::newRow("after CR LF") << two << qsizetype(4) << qsizetype(3);
    QTest::newRow("end") << two << qsizetype(6) << qsizetype(5);
    QTest::newRow("past the end is the end") << two << qsizetype(99) << qsizetype(5);
    const QString empties = QStringLiteral(u"\u2029\u2029x");
    QTest::newRow("second empty line") << empties << qsizetype(2) << qsizetype(1);
    QTest::newRow("after two line ends") << empties << qsizetype(4) << qsizetype(2);
    QTest::newRow("line separator counts too")
        << QStringLiteral(u"a\u2028b") << qsizetype(3) << qsizetype(2);
}

void TestRichTextBox::offsetsRoundTrip() {
    QFETCH(QString, raw);
    QFETCH(qsizetype, textOffset);
    QFETCH(qsizetype, docPosition);
    const TextOffsets o(raw);
    QCOMPARE(o.ToDoc(textOffset), docPosition);
    QCOMPARE(o.TextLength(), ToCrLfText(raw).size());
    // A document position maps back to the CR of its line end, never the LF.
    const qsizetype back = o.ToText(docPosition);
    QCOMPARE(o.ToDoc(back), docPosition);
}

void TestRichTextBox::textUsesCrLf() {
    RichTextBox box;
    box.SetText(QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(box.Text(), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(box.document()->blockCount(), 3);
    box.SetText(QStringLiteral(u"x\u00A0y"));
    QCOMPARE(box.Text(), QStringLiteral(u"x\u00A0y"));
}

void TestRichTextBox::selectionCountsCrLfAsTwo() {
    RichTextBox box;
    box.SetText(QStringLiteral("ab\r\ncd"));
    box.SetSelStart(4);
    box.SetSelLength(2);
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("cd"));
    QCOMPARE(box.SelStart(), qsizetype(4));
    QCOMPARE(box.SelLength(), qsizetype(2));
    box.SetSelStart(1);
    box.SetSelLength(3); // b, CR, LF
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral(u"b\u2029"));
    box.SetSelColor(0x0000FF);
    box.SetSelBold(true);
    QTextCursor probe(box.document());
    probe.setPosition(2); // format of the character before position 2: 'b'
    QCOMPARE(probe.charFormat().foreground().color(), QColor(255, 0, 0));
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    probe.setPosition(1); // 'a' untouched
    QVERIFY(probe.charFormat().fontWeight() != int(QFont::Bold));
}

void TestRichTextBox::selectionLengthIsCutAtTheEnd() {
    RichTextBox box;
    box.SetText(QStringLiteral("abc"));
    box.SetSelStart(1);
    box.SetSelLength(100);
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("bc"));
    box.SetSelStart(50);
    QCOMPARE(box.SelStart(), qsizetype(3));
    QCOMPARE(box.SelLength(), qsizetype(0));
}

void TestRichTextBox::selectionFromTheLfOfALineEnd() {
    // Offset 3 is the LF of the first line end: selecting from there covers
    // the LF, which has no character of its own, and then "cd".
    RichTextBox box;
    box.SetText(QStringLiteral("ab\r\ncd"));
    box.SetSelStart(3);
    box.SetSelLength(1);
    QVERIFY(!box.textCursor().hasSelection());
    box.SetSelStart(3);
    box.SetSelLength(2);
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("c"));
    box.SetSelStart(3);
    box.SetSelLength(99);
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("cd"));
}

void TestRichTextBox::newContentDoesNotTakeTheCaretFormat() {
    // The caret after coloured text carries that colour for typing; a
    // record loaded or text set afterwards must still come up plain.
    TestProgramFolder folder;
    const QString file = folder.writeFile(QStringLiteral("Data/plain.txt"), "next record");
    RichTextBox box;
    for (int round = 0; round < 2; ++round) {
        box.SetText(QStringLiteral("ab"));
        box.SetSelStart(0);
        box.SetSelLength(2);
        box.SetSelColor(0x0000FF);
        box.SetSelItalic(true);
        box.SetSelStart(2);
        if (round == 0)
            QVERIFY(LoadRecordInto(box, file).ok());
        else
            box.SetText(QStringLiteral("next record"));
        QCOMPARE(FormatRunsDump(*box.document()), QStringLiteral("0 11 - - -\n"));
    }
}

void TestRichTextBox::loadFileShowsPlainTextNeverHtml() {
    TestProgramFolder folder;
    const QString file =
        folder.writeFile(QStringLiteral("Data/page.html"), "<b>bold</b>\r\n<i>x</i>\r\n");
    RichTextBox box;
    QVERIFY(LoadRecordInto(box, file).ok());
    QCOMPARE(box.Text(), QStringLiteral("<b>bold</b>\r\n<i>x</i>"));
    QCOMPARE(box.LoadedEncoding(), TextEncoding::Utf8);
}

void TestRichTextBox::loadFileFailureKeepsContent() {
    TestProgramFolder folder;
    RichTextBox box;
    box.SetText(QStringLiteral("keep"));
    const FileError e = LoadRecordInto(box, folder.dataPath() + QStringLiteral("/missing.txt"));
    QCOMPARE(e.number, int(kErrFileNotFound));
    QCOMPARE(box.Text(), QStringLiteral("keep"));
}

void TestRichTextBox::richAndPlainRecordsTakeTurns() {
    TestProgramFolder folder;
    const QString rtf = folder.writeFile(QStringLiteral("Data/a.rtf"),
                                         "{\\rtf1\\ansi one\\par {\\b two}\\par three}");
    const QString txt = folder.writeFile(QStringLiteral("Data/b.txt"), "plain\r\ntext\r\n");
    RichTextBox box;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(LoadRecordInto(box, rtf).ok());
        QCOMPARE(box.Text(), QStringLiteral("one\r\ntwo\r\nthree"));
        // Offsets follow the document the view shows now.
        box.SetSelStart(5);
        box.SetSelLength(3);
        QCOMPARE(box.textCursor().selectedText(), QStringLiteral("two"));
        box.SetSelColor(0x0000FF);
        QVERIFY(LoadRecordInto(box, txt).ok());
        QCOMPARE(box.Text(), QStringLiteral("plain\r\ntext"));
        QTextCursor probe(box.document());
        probe.setPosition(2);
        QVERIFY(probe.charFormat().fontWeight() != int(QFont::Bold));
    }
}

void TestRichTextBox::rightMarginSwitchesWrapping() {
    RichTextBox box;
    QCOMPARE(box.lineWrapMode(), QTextEdit::NoWrap);
    box.SetRightMargin(0);
    QCOMPARE(box.lineWrapMode(), QTextEdit::WidgetWidth);
    box.SetRightMargin(1000000);
    QCOMPARE(box.lineWrapMode(), QTextEdit::NoWrap);
}

namespace {
// Lines of a font so large that a few tens of thousands of them are as tall
// as millions of the view's own.
constexpr int kHugePixelSize = 600; // \fs900: 450 points at 96 dpi

int LinesForHeight(double px) {
    QFont font;
    font.setPixelSize(kHugePixelSize);
    return int(px / QFontMetricsF(font).lineSpacing()) + 1;
}

// Fills the view with `lines` lines of "x" in a huge font, each ended.
void FillTallRecord(RichTextBox& box, TestProgramFolder& folder, bool richText, int lines) {
    if (richText) {
        QByteArray rtf = "{\\rtf1\\ansi\\fs900 ";
        for (int i = 0; i < lines; ++i)
            rtf += "x\\par ";
        rtf += "}";
        QVERIFY(LoadRecordInto(box, folder.writeFile(QStringLiteral("Data/tall.rtf"), rtf)).ok());
    } else {
        QFont font;
        font.setPixelSize(kHugePixelSize);
        box.document()->setDefaultFont(font);
        box.SetText(QStringLiteral("x\r\n").repeated(lines));
    }
}

// The same in a shown view of the main window's size.
void ShowTallRecord(RichTextBox& box, TestProgramFolder& folder, bool richText, double rightMargin,
                    int lines) {
    box.resize(393, 401);
    box.SetRightMargin(rightMargin);
    box.show();
    FillTallRecord(box, folder, richText, lines);
}

// Runs the view's background layout and its events to the end, or reports
// how it failed to get there within a bound of slices.
bool LayOutInBackground(RichTextBox& box) {
    auto* driver = box.findChild<LayoutDriver*>();
    if (!driver)
        return false;
    constexpr int kSlicesPerRound = 20;
    constexpr int kMostRounds = 5000;
    for (int round = 0; round < kMostRounds; ++round) {
        QCoreApplication::processEvents();
        if (!driver->Advance(kSlicesPerRound)) {
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}
} // namespace

// Past some 8.4 million pixels (about 640 000 lines of the view's font) a
// document without pages no longer advances in Qt's layout, which then never
// finishes. Large fonts reach that height with few lines.
void TestRichTextBox::tallDocumentIsLaidOutToItsEnd_data() {
    QTest::addColumn<bool>("richText");
    QTest::addColumn<double>("rightMargin");
    QTest::newRow("plain text, lines run on") << false << 1000000.0;
    QTest::newRow("plain text, wrapped") << false << 0.0;
    QTest::newRow("rich text record") << true << 1000000.0;
}

void TestRichTextBox::tallDocumentIsLaidOutToItsEnd() {
    QFETCH(bool, richText);
    QFETCH(double, rightMargin);
    constexpr double kTallPx = 9000000.0;
    const int lines = LinesForHeight(kTallPx) + 100;
    RichTextBox box;
    box.resize(400, 400);
    box.SetRightMargin(rightMargin);
    TestProgramFolder folder;
    FillTallRecord(box, folder, richText, lines);
    QCOMPARE(box.document()->blockCount(), lines + 1);
    const QSizeF size = box.document()->documentLayout()->documentSize();
    const QRectF last =
        box.document()->documentLayout()->blockBoundingRect(box.document()->lastBlock().previous());
    QVERIFY2(last.top() > kTallPx * 0.9, qPrintable(QString::number(last.top())));
    QVERIFY(size.height() >= last.bottom());
}

// Past some 21.5 million pixels (1.6 million lines of the view's font),
// QTextEdit's own estimate of a document's height overflows: the scroll bar
// would vanish, the view widen, and the document be laid out again from the
// top, for ever.
void TestRichTextBox::tallDocumentKeepsItsScrollBar_data() {
    QTest::addColumn<bool>("richText");
    QTest::addColumn<double>("rightMargin");
    QTest::newRow("plain text, lines run on") << false << 1000000.0;
    QTest::newRow("plain text, wrapped at the view") << false << 0.0;
    QTest::newRow("plain text, wrapped at a width") << false << 3000.0;
    QTest::newRow("rich text record") << true << 1000000.0;
}

void TestRichTextBox::tallDocumentKeepsItsScrollBar() {
    QFETCH(bool, richText);
    QFETCH(double, rightMargin);
    TestProgramFolder folder;
    RichTextBox box;
    const int lines = LinesForHeight(24000000.0);
    ShowTallRecord(box, folder, richText, rightMargin, lines);
    QScrollBar* bar = box.verticalScrollBar();
    QVERIFY2(LayOutInBackground(box), "the layout never got to the end");
    QVERIFY(bar->isVisible());
    QTextDocument* doc = box.document();
    const QRectF last = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    QVERIFY2(last.top() > 23000000.0, qPrintable(QString::number(last.top())));
    // The range reaches the last line, and no further than the page's end.
    QVERIFY2(bar->maximum() + box.viewport()->height() >= last.bottom(),
             qPrintable(QStringLiteral("%1 for %2").arg(bar->maximum()).arg(last.bottom())));
    QVERIFY2(bar->maximum() <= last.bottom(),
             qPrintable(QStringLiteral("%1 for %2").arg(bar->maximum()).arg(last.bottom())));

    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(bar->isVisible());
    QCOMPARE(box.textCursor().position(), doc->characterCount() - 1);
    QVERIFY2(box.viewport()->rect().contains(box.cursorRect().center()),
             qPrintable(QStringLiteral("caret at %1, bar at %2 of %3")
                            .arg(box.cursorRect().center().y())
                            .arg(bar->value())
                            .arg(bar->maximum())));
}

// Qt's layout keeps positions in 26.6 fixed point and cannot place lines
// past 2^25 pixels; there it slows down to a halt. A record taller than that
// cannot show its end, but it opens, its layout ends without ever going past
// the limit, keys work, and it saves what it holds.
void TestRichTextBox::pastTheLayoutLimitNothingHangs() {
    TestProgramFolder folder;
    RichTextBox box;
    const int lines = LinesForHeight(40000000.0);
    ShowTallRecord(box, folder, false, 1000000.0, lines);
    const QString text = box.Text();
    QVERIFY2(LayOutInBackground(box), "the layout never got to the end");
    QVERIFY(box.verticalScrollBar()->isVisible());
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QVERIFY2(LayOutInBackground(box), "the layout never got to the end");
    QTest::keyClicks(&box, QStringLiteral("yz"));
    QVERIFY2(LayOutInBackground(box), "the layout never got to the end");
    QCOMPARE(box.Text(), text + QStringLiteral("yz"));
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
    QVERIFY(box.verticalScrollBar()->isVisible());
    const double height = box.document()->documentLayout()->documentSize().height();
    QVERIFY2(height > 30000000.0 && height < 33554432.0, qPrintable(QString::number(height)));
}

// A line too long to lay out at every key is shown in pieces of a few
// thousand characters: the bytes saved back are still the record's, and no
// block holds more than a piece, which bounds the layout work of a key.
void TestRichTextBox::longLinesSaveTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray words = "lorem ipsum dolor sit amet, ";
    QTest::newRow("one line of 100 000 characters") << words.repeated(3572) + "\r\n";
    QTest::newRow("long line between short lines")
        << "first\r\n\r\n" + words.repeated(1000) + "\r\nlast\r\nend\r\n";
    QTest::newRow("long lines in a row")
        << words.repeated(400) + "\r\n" + words.repeated(500) + "\r\n\r\n";
    // 4097 characters and more, so that cuts fall on every kind of unit.
    QTest::newRow("surrogate pairs at the cuts")
        << "a" + QByteArray("\xF0\x9F\x98\x80").repeated(9000) + "\r\nb\r\n";
    QTest::newRow("windows-1252 bytes") << QByteArray("caf\xE9 ").repeated(3000) + "\r\n";
    QTest::newRow("exactly one piece long") << QByteArray(4096, 'x') + "\r\n";
}

void TestRichTextBox::longLinesSaveTheirBytes() {
    QFETCH(QByteArray, bytes);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/long.txt"), bytes);
    RichTextBox box;
    QVERIFY(LoadRecordInto(box, path).ok());
    // It opens at its start, as a record of short lines does.
    QCOMPARE(box.textCursor().position(), 0);
    int longest = 0;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    QVERIFY2(longest <= 4096, qPrintable(QString::number(longest)));
    TextEncoding encoding = box.LoadedEncoding();
    QVERIFY(WriteRecordFile(path, box.Text(), encoding).ok());
    QCOMPARE(folder.readFile(QStringLiteral("Data/long.txt")), bytes);
    // Offsets count the text as saved.
    QCOMPARE(box.Offsets().TextLength(), box.Text().size());
}

void TestRichTextBox::longLineEditsAndSelections() {
    TestProgramFolder folder;
    QString line;
    for (int i = 0; line.size() < 10000; ++i)
        line += QString::number(i) + u' ';
    const QString path = folder.writeFile(QStringLiteral("Data/long.txt"),
                                          ("head\r\n" + line + "\r\ntail\r\n").toUtf8());
    RichTextBox box;
    QVERIFY(LoadRecordInto(box, path).ok());
    const QString text = box.Text();
    QCOMPARE(text, QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail"));

    // A selection across the seam of two pieces is the text's.
    for (const qsizetype start : {qsizetype(6 + 4090), qsizetype(6 + 4096), qsizetype(6 + 8191)}) {
        box.SetSelStart(start);
        box.SetSelLength(12);
        QCOMPARE(box.SelStart(), start);
        QCOMPARE(box.SelLength(), qsizetype(12));
        QString selected = box.textCursor().selectedText();
        selected.remove(QChar::ParagraphSeparator);
        QCOMPARE(selected, text.mid(start, 12));
        // Copied, the pieces are the one line they are.
        box.copy();
        QCOMPARE(QApplication::clipboard()->text(), text.mid(start, 12));
    }

    // Return in the second piece ends the line there; the rest of the line,
    // pieces and all, goes on after it.
    const qsizetype at = 6 + 5000;
    box.SetSelStart(at);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_X);
    QCOMPARE(box.Text(), text.left(at) + QStringLiteral("\r\nx") + text.mid(at));
    // Moving through the pieces changes nothing.
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(box.Text(), text.left(at) + QStringLiteral("\r\nx") + text.mid(at));
    // A pasted line end is the user's too.
    box.SetSelStart(6 + 9000);
    QApplication::clipboard()->setText(QStringLiteral("p\nq"));
    box.paste();
    QString expected = text.left(at) + QStringLiteral("\r\nx") + text.mid(at);
    expected.insert(6 + 9000, QStringLiteral("p\r\nq"));
    QCOMPARE(box.Text(), expected);
}

// A line whose pieces meet inside the word "abcdef", right after a
// surrogate pair and twice inside its last word.
QString LineAcrossJoins() {
    QString line = QString(4093, u'x') + QStringLiteral(" abcdef ghi ");
    line += QString(8190 - line.size(), u'y');
    line += QStringLiteral(u"\U0001F600 words after the pair ") + QString(9000, u'z');
    return line;
}

void TestRichTextBox::keysAtTheJoinsOfPieces_data() {
    QTest::addColumn<qsizetype>("at");       // offset in the long line
    QTest::addColumn<bool>("afterJoin");     // the caret stands after the join there
    QTest::addColumn<qsizetype>("selected"); // characters selected from `at`
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const qsizetype join = 4096;
    const qsizetype pairJoin = 8192;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::addColumn<bool>("rich"); // the record is rich text, cut into pieces as it is read
    auto row = [](const char* name, qsizetype at, bool afterJoin, qsizetype selected, int key,
                  Qt::KeyboardModifiers modifiers) {
        for (const bool rich : {false, true}) {
            QTest::addRow("%s%s", name, rich ? ", rich text" : "")
                << at << afterJoin << selected << key << modifiers << rich;
        }
    };
    row("backspace at the start of a piece", join, true, 0, Qt::Key_Backspace, none);
    row("backspace at the end of a piece", join, false, 0, Qt::Key_Backspace, none);
    row("delete at the end of a piece", join, false, 0, Qt::Key_Delete, none);
    row("delete at the start of a piece", join, true, 0, Qt::Key_Delete, none);
    row("backspace takes the surrogate pair before a join", pairJoin, true, 0, Qt::Key_Backspace,
        none);
    row("ctrl+backspace in a word across a join", join + 2, false, 0, Qt::Key_Backspace, ctrl);
    row("ctrl+backspace at the start of a piece", join, true, 0, Qt::Key_Backspace, ctrl);
    row("ctrl+delete at the end of a piece", join, false, 0, Qt::Key_Delete, ctrl);
    row("ctrl+delete in a word across a join", join - 1, false, 0, Qt::Key_Delete, ctrl);
    row("right over a join", join, false, 0, Qt::Key_Right, none);
    row("left over a join", join, true, 0, Qt::Key_Left, none);
    row("shift+right over a join", join, false, 0, Qt::Key_Right, shift);
    row("shift+left over a join", join, true, 0, Qt::Key_Left, shift);
    row("ctrl+right over a join", join, false, 0, Qt::Key_Right, ctrl);
    row("ctrl+left over a join", join, true, 0, Qt::Key_Left, ctrl);
    row("ctrl+right in a word across a join", join - 1, false, 0, Qt::Key_Right, ctrl);
    row("ctrl+left in a word across a join", join + 2, false, 0, Qt::Key_Left, ctrl);
    row("ctrl+shift+left in a word across a join", join + 2, false, 0, Qt::Key_Left, ctrl | shift);
    row("ctrl+left from after the space that starts a piece", pairJoin + 1, false, 0, Qt::Key_Left,
        ctrl);
    row("ctrl+right through a word over two joins", pairJoin + 32, false, 0, Qt::Key_Right, ctrl);
    row("backspace on a selection across two joins", join - 6, false, 4200, Qt::Key_Backspace,
        none);
    row("typing over a selection across a join", join - 2, false, 6, Qt::Key_Q, none);
    row("delete on a selection that ends at a join", join - 96, false, 96, Qt::Key_Delete, none);
    row("ctrl+backspace after a word over two joins", LineAcrossJoins().size(), false, 0,
        Qt::Key_Backspace, ctrl);
    row("backspace at the start of the line", 0, false, 0, Qt::Key_Backspace, none);
    row("delete at the end of the line", LineAcrossJoins().size(), false, 0, Qt::Key_Delete, none);
}

// Every key at the joins between the pieces of a long line does to the
// record's text what it does to the same line written out whole, the caret
// and selection included; undone, the record is as it was.
void TestRichTextBox::keysAtTheJoinsOfPieces() {
    QFETCH(qsizetype, at);
    QFETCH(bool, afterJoin);
    QFETCH(qsizetype, selected);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, rich);
    const QString original = QStringLiteral("head\r\n") + LineAcrossJoins() + "\r\ntail";
    const qsizetype offset = 6 + at;

    TestProgramFolder folder;
    QByteArray bytes = (original + "\r\n").toUtf8();
    if (rich) {
        QByteArray line;
        for (const QChar c : LineAcrossJoins())
            line += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode()))
                                       : "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        bytes = "{\\rtf1 head\\par " + line + "\\par tail}";
    }
    const QString path = folder.writeFile(QStringLiteral("Data/long.txt"), bytes);
    RichTextBox box;
    QVERIFY(LoadRecordInto(box, path).ok());
    QCOMPARE(box.Text(), original);
    box.SetSelStart(offset);
    box.SetSelLength(selected);
    if (afterJoin) {
        QTextCursor c = box.textCursor();
        QVERIFY(IsJoinAt(*box.document(), c.position()));
        c.setPosition(c.position() + 1);
        box.setTextCursor(c);
    }

    RichTextBox whole;
    whole.SetText(original);
    whole.SetSelStart(offset);
    whole.SetSelLength(selected);

    const int blocks = box.document()->blockCount();
    const int lines = whole.document()->blockCount();
    for (RichTextBox* view : {&box, &whole})
        QTest::keyClick(view, Qt::Key(key), modifiers);
    QCOMPARE(box.Text(), whole.Text());
    // Without a selection a key leaves the joins where they were: only the
    // line ends it takes or makes change the blocks.
    if (selected == 0)
        QCOMPARE(box.document()->blockCount() - blocks, whole.document()->blockCount() - lines);
    QCOMPARE(box.SelStart(), whole.SelStart());
    QCOMPARE(box.SelLength(), whole.SelLength());
    for (RichTextBox* view : {&box, &whole})
        QTest::keyClick(view, Qt::Key_Z);
    QCOMPARE(box.Text(), whole.Text());

    while (box.document()->isUndoAvailable())
        box.document()->undo();
    QCOMPARE(box.Text(), original);
}

void TestRichTextBox::keysBesideEmptiedPieces_data() {
    QTest::addColumn<bool>("firstPiece"); // emptied: the line's first piece, else its last
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("backspace after an emptied first piece")
        << true << int(Qt::Key_Backspace) << Qt::KeyboardModifiers();
    QTest::newRow("ctrl+backspace after an emptied first piece")
        << true << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("delete before an emptied last piece")
        << false << int(Qt::Key_Delete) << Qt::KeyboardModifiers();
    QTest::newRow("ctrl+right before an emptied last piece")
        << false << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// A piece emptied key by key stays a piece; with only such pieces between
// the caret and its line's edge, a key takes the line end there, as it does
// at the edge of the line written out whole.
void TestRichTextBox::keysBesideEmptiedPieces() {
    QFETCH(bool, firstPiece);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QString line = LineAcrossJoins();
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/long.txt"),
                                          ("head\r\n" + line + "\r\ntail\r\n").toUtf8());
    RichTextBox box;
    QVERIFY(LoadRecordInto(box, path).ok());
    QTextDocument* doc = box.document();
    QTextBlock emptied = doc->findBlockByNumber(firstPiece ? 1 : doc->blockCount() - 2);
    QVERIFY(IsJoinAt(*doc, firstPiece ? emptied.next().position() - 1 : emptied.position() - 1));
    const qsizetype kept = line.size() - emptied.length() + 1;
    QTextCursor c(emptied);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setPosition(firstPiece ? emptied.next().position() : emptied.position() - 1);
    box.setTextCursor(c);

    const QString remaining = firstPiece ? line.right(kept) : line.left(kept);
    RichTextBox whole;
    whole.SetText(QStringLiteral("head\r\n") + remaining + QStringLiteral("\r\ntail"));
    QCOMPARE(box.Text(), whole.Text());
    whole.SetSelStart(firstPiece ? 6 : 6 + kept);
    QCOMPARE(box.SelStart(), whole.SelStart());
    for (RichTextBox* view : {&box, &whole})
        QTest::keyClick(view, Qt::Key(key), modifiers);
    QCOMPARE(box.Text(), whole.Text());
    QCOMPARE(box.SelStart(), whole.SelStart());
}

NOTELODE_TEST_MAIN(TestRichTextBox)
#include "test_rich_text_box.moc"
