/*
 * Runs HTML colouring over hand-written, random and long texts and checks the result against a
 * slower literal procedure or an expected dump. In the view tests a text goes into a RichTextBox,
 * HighlightHtml colours it, and the formats are read back from the box's document. The step test
 * leaves the view out: ScanHtml and LiteralHighlight each write their styling calls as strings,
 * and the two lists must match in content and order. Random texts come from generators with fixed
 * seeds, so a failing text turns up again on the next run.
 */
#include "app/record_colouring.h"
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "highlight/format_dump.h"
#include "highlight/html_highlight.h"
#include "highlight/html_scan.h"
#include "support/html_fixtures.h"
#include "support/literal_highlight.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Both the scan and the literal procedure, written down as they drive the
// view, one line per member set.
class RecordingSink : public HtmlStyleSink {
public:
    // Calls in the order they arrived. Order matters, because a colour, bold or italic entry
    // belongs to the select entry before it.
    QStringList ops;
    void Select(qsizetype start, qsizetype length) override {
        ops << QStringLiteral("select %1 %2").arg(start).arg(length);
    }
    void SetColor(quint32 bgr) override { ops << QStringLiteral("color %1").arg(bgr, 6, 16); }
    void SetBold(bool bold) override { ops << QStringLiteral("bold %1").arg(bold); }
    void SetItalic(bool italic) override { ops << QStringLiteral("italic %1").arg(italic); }
};

// Lets LiteralHighlight write the same strings as ScanHtml: it takes the view's separate start and
// length and hands them to a RecordingSink as one selection.
class RecordingLiteralView : public LiteralView {
public:
    explicit RecordingLiteralView(const QString& text) : text(text) {}
    QString Text() override { return text; }
    // Writes nothing by itself. The start waits here until SetSelLength turns the pair into one
    // select entry, so the start has to be set first.
    void SetSelStart(qsizetype start) override { pendingStart = start; }
    void SetSelLength(qsizetype length) override { sink.Select(pendingStart, length); }
    void SetSelColor(quint32 bgr) override { sink.SetColor(bgr); }
    void SetSelBold(bool bold) override { sink.SetBold(bold); }
    void SetSelItalic(bool italic) override { sink.SetItalic(italic); }
    RecordingSink sink;

private:
    QString text;
    qsizetype pendingStart = 0;
};

// Returns the run dump after colouring. The box belongs to the caller, who can still check its
// caret and text afterwards. Any earlier formatting goes on before HighlightHtml runs, so that the
// dump shows what survives.
QString Highlighted(const QString& text, bool preformatted, RichTextBox& box) {
    box.SetText(text);
    if (preformatted)
        Preformat(box);
    ScriptedDialogs dialogs;
    HighlightHtml(box, dialogs, nullptr);
    return FormatRunsDump(*box.document());
}

// Pieces that meet every rule and its corner cases when strung together.
QString RandomHtml(QRandomGenerator& rng, int pieces) {
    static const char* const alphabet[] = {
        "<",      ">",    " ",   "  ",    "=",        "\"",    "'",        "<!--", "-->",  "-",
        "!",      "a",    "bc",  "/",     "\r\n",     "\t",    "<a ",      "<p>",  "</p>", " href=",
        "=\"x\"", "='y'", "x=>", "=\"\"", "\"it's\"", "<!-->", "\r\n\r\n", " >",   "= ",   "a=b",
    };
    QString out;
    for (int i = 0; i < pieces; ++i)
        out += QString::fromLatin1(alphabet[rng.bounded(int(std::size(alphabet)))]);
    return out;
}

} // namespace

class TestHtmlScan : public QObject {
    Q_OBJECT
private slots:
    void edgeCases_data();
    void edgeCases();
    void workedExampleDump();
    void sameAsTheLiteralProcedureInTheView();
    void richTextRecordKeepsItsOwnFormatting();
    void sameStepsAsTheLiteralProcedure_data();
    void sameStepsAsTheLiteralProcedure();
};

// Each letter is the expected format of one document position, and a line end takes one letter
// although it is two characters in the text. Set beside the dump in workedExampleDump, the first
// row gives the key: "." is untouched, b is 0000FF bold, m is FF00FF, e is black with bold and
// italic left alone, r is FF0000, k is plain black and g is C0C0C0 italic.
void TestHtmlScan::edgeCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("preformatted");
    auto row = [](const char* name, const QString& text, const QString& letters,
                  bool preformatted = false) {
        QTest::newRow(name) << text << letters << preformatted;
    };
    row("worked example", R"(<a href="x">t</a> <!-- c -->)", ".b.mmmme.r.kkkbb.kkggggggggk");
    row("worked example, longer value", R"(<a href="abc">t</a> <!-- c -->)",
        ".b.mmmme.rrr.kkkbb.kkggggggggk");
    row("untouched characters keep their formatting", R"(<a href="x">t</a> <!-- c -->)",
        ".b.mmmme.r.kkkbb.kkggggggggk", true);
    row("empty text", "", "");
    // The first character is not selected even when no tag starts there, so every row with text
    // begins with a dot.
    row("one character", "x", ".");
    row("no tag at all", "plain text", ".kkkkkkkkk");
    row("= outside a tag", "x = y", ".kkkk");
    row("= between tags", "<p>a=b</p>", ".b.kkkkbb.");
    // The g run starts at the "!" and leaves the "<" to the k run before it. With no "-->" it goes
    // on to the last character, here positions 4 to 8.
    row("unclosed comment", "ab <!-- x", ".kkkggggg");
    row("unclosed comment at the start", "<!-- x", ".ggggg");
    row("shortest comment", "<!-->x", ".gggkk");
    row("unclosed tag", "x <b", ".kkb");
    // Without a ">" the name stops one short of the end: of the three letters only a and b are
    // coloured.
    row("unclosed tag is the whole text", "<abc", ".bb.");
    row("< as the last character", "text<", ".kkkk");
    row("tag without attributes clears the flag", "<p>x y", ".b.kkk");
    row("attribute without value", "<input checked>", ".bbbbb.mmmmmmm.");
    row("space before the >", "<a >t", ".b..k");
    row("two spaces before an attribute", "<a  b>", ".b..m.");
    row("unquoted and quoted values", R"(<img src=pic.gif alt="A b">)",
        ".bbb.mmmerrrrrrr.mmme.rrr.k");
    // Either kind of quote ends a value. Here r covers "it" at 10 and 11, the apostrophe and the s
    // stay untouched, and k starts at the closing double quote at 14.
    row("other quote inside a value", R"(<a title="it's">ok)", ".b.mmmmme.rr..kkkk");
    // Same start as the row above, but now the b after the later "=" gets r at position 18
    // although it stands outside the tag. Compare "= between tags", where a=b stays k.
    row("flag left set makes a later = a value", R"(<a title="it's">a=b)", ".b.mmmmme.rr..kkkkr");
    row("double quotes inside single quotes", R"(<a title='say "hi"'>)", ".b.mmmmme.rrrr..kkkk");
    // Differs from the worked example, where the same x in double quotes gets r; here it stays
    // untouched.
    row("one-character value in single quotes", "<a href='x'>", ".b.mmmme...k");
    row("empty value", R"(<a b="">)", ".b.me..k");
    // The value takes in the ">" that follows the "=" and runs up to the next one, so r covers the
    // eight characters from 5 to 12.
    row("> right after the =", "<a x=>text</a>", ".b.merrrrrrrr.");
    // Only a space ends a tag name. The tab and the c after it are coloured as part of the name,
    // and so is the line break in the next row.
    row("tab after a tag name", "<b\tc>z", ".bbb.k");
    row("line break after a tag name", "<b\r\nc>z", ".bbb.k");
    // Counting CR LF as two characters reaches one further here: the line
    // end itself joins the name.
    row("line end counts two at the end", "<ab\r\n", ".bbb");
    // With two characters CR LF, the closing test does not see the ">".
    row("line end counts two in the closing test", "<a b=c \r\n>x y", ".b.mer.m.kkk");
    row("selection starting on the LF", "<a \r\nx<b c", ".b..kkb..");
}

void TestHtmlScan::edgeCases() {
    QFETCH(QString, text);
    QFETCH(QString, letters);
    QFETCH(bool, preformatted);
    RichTextBox box;
    // Highlighted has to run first, since the checks below read the state it leaves in the box.
    QCOMPARE(Highlighted(text, preformatted, box), DumpFromLetters(letters, preformatted));
    // The caret ends at the end of the text with nothing selected.
    QCOMPARE(box.SelStart(), box.Text().size());
    QCOMPARE(box.SelLength(), qsizetype(0));
    QCOMPARE(box.Text(), text);
}

// Each line of the dump is start, length, colour, bold and italic, with "-" for a property that is
// not set. The "=" at 7 has a colour only, while the k runs also switch bold and italic off. The
// lengths add up to the 28 characters of the text.
void TestHtmlScan::workedExampleDump() {
    RichTextBox box;
    QCOMPARE(Highlighted(QStringLiteral(R"(<a href="x">t</a> <!-- c -->)"), false, box),
             QStringLiteral("0 1 - - -\n"
                            "1 1 0000FF 1 0\n"
                            "2 1 - - -\n"
                            "3 4 FF00FF 0 0\n"
                            "7 1 000000 - -\n"
                            "8 1 - - -\n"
                            "9 1 FF0000 0 0\n"
                            "10 1 - - -\n"
                            "11 3 000000 0 0\n"
                            "14 2 0000FF 1 0\n"
                            "16 1 - - -\n"
                            "17 2 000000 0 0\n"
                            "19 8 C0C0C0 0 1\n"
                            "27 1 000000 0 0\n"));
}

void TestHtmlScan::sameAsTheLiteralProcedureInTheView() {
    // The literal procedure styles selection by selection through the view;
    // the real run merges whole runs at once. Every character must end up
    // with the same complete format, whatever it had before.
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        const QString text = RandomHtml(rng, int(rng.bounded(1, 30)));
        // About one round in three starts from formatted text, which shows whether both ways leave
        // the same old properties in place.
        const bool preformatted = rng.bounded(3) == 0;
        RichTextBox literal;
        literal.SetText(text);
        RichTextBox fast;
        fast.SetText(text);
        if (preformatted) {
            Preformat(literal);
            Preformat(fast);
        }
        BoxLiteralView view(literal);
        LiteralHighlight(view);
        ScriptedDialogs dialogs;
        HighlightHtml(fast, dialogs, nullptr);
        // Percent-encoding keeps line breaks, tabs and quotes readable on one line of the failure
        // message.
        const QByteArray context = text.toUtf8().toPercentEncoding();
        QVERIFY2(CharFormats(*fast.document()) == CharFormats(*literal.document()),
                 context.constData());
        QCOMPARE(FormatRunsDump(*fast.document()), FormatRunsDump(*literal.document()));
        QCOMPARE(fast.textCursor().position(), literal.textCursor().position());
        QVERIFY(!fast.textCursor().hasSelection());
    }
}

void TestHtmlScan::richTextRecordKeepsItsOwnFormatting() {
    // A record read from rich text brings fonts, sizes and colours; what the
    // colouring does not select keeps them, and what it selects keeps all
    // but the styles it sets.
    TestProgramFolder folder;
    const QString file = folder.writeFile(
        QStringLiteral("Data/page.rtf"),
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
        "{\\colortbl;\\red0\\green128\\blue0;}"
        "\\f0\\fs28\\cf1\\b <a href=\"x\">t</a>\\b0  \\f1\\ul <!-- c -->\\ul0\\par "
        "\\i <p class=x>a=b</p>\\i0\\par}");
    RichTextBox literal;
    RichTextBox fast;
    QVERIFY(LoadRecordInto(literal, file).ok());
    QVERIFY(LoadRecordInto(fast, file).ok());
    // Checked before any index is used: positions 0, 7 and 20 below stand for the first "<", the
    // "=" and the first "-" of the comment only if the text loaded exactly like this.
    QCOMPARE(fast.Text(),
             QStringLiteral("<a href=\"x\">t</a> <!-- c -->\r\n<p class=x>a=b</p>\r\n"));
    // Has to be taken before the colouring, as the later checks compare against it.
    const QList<QTextCharFormat> before = CharFormats(*fast.document());
    BoxLiteralView view(literal);
    LiteralHighlight(view);
    ScriptedDialogs dialogs;
    HighlightHtml(fast, dialogs, nullptr);
    const QList<QTextCharFormat> after = CharFormats(*fast.document());
    QVERIFY(after == CharFormats(*literal.document()));
    // The first "<" is never selected; the "=" keeps its bold.
    QCOMPARE(after[0], before[0]);
    QVERIFY(after[0].fontUnderline() == false && after[0].fontWeight() == QFont::Bold);
    QCOMPARE(after[7].foreground().color(), QColor(0, 0, 0));
    QCOMPARE(after[7].fontWeight(), int(QFont::Bold));
    QCOMPARE(after[7].fontPointSize(), before[7].fontPointSize());
    // The underline came from the file. The colouring sets colour, bold and italic only, so it
    // outlasts the comment style.
    QVERIFY(after[20].fontUnderline());
}

// Long inputs, full of repeats and unclosed tags, comments and quotes, that go through the scan
// and the literal procedure without a view.
void TestHtmlScan::sameStepsAsTheLiteralProcedure_data() {
    QTest::addColumn<QString>("text");
    const QString spaces(3000, QLatin1Char(' '));
    QTest::newRow("thousands of spaces in a tag")
        << QStringLiteral("<a") + spaces + QStringLiteral("b=c") + spaces + QStringLiteral(">t");
    QTest::newRow("spaces and no > at all") << QStringLiteral("<a") + spaces + QStringLiteral("b");
    // 600 repeats of 26 characters after the 5 of "<html" make one open tag of 15605 characters.
    QString open = QStringLiteral("<html");
    for (int i = 0; i < 600; ++i)
        open += QStringLiteral(" name=value other=\"q\" flag");
    QTest::newRow("a long tag without >") << open;
    QString stepped;
    for (int i = 0; i < 200; ++i)
        stepped += QStringLiteral("<a title=\"it's\">stepped_one_by_one\r\n");
    QTest::newRow("one character at a time") << stepped;
    QTest::newRow("comments never closed") << QString(QStringLiteral("<!-- x ")).repeated(500);
    QTest::newRow("spaces before many >") << QString(QStringLiteral("<a     >t ")).repeated(400);
    QTest::newRow("= and quotes without end")
        << QString(QStringLiteral("<a b=\"c d='e ")).repeated(400);
    QRandomGenerator rng(11);
    for (int i = 0; i < 20; ++i) {
        const QByteArray name = "random " + QByteArray::number(i);
        QTest::newRow(name.constData()) << RandomHtml(rng, 400);
    }
}

void TestHtmlScan::sameStepsAsTheLiteralProcedure() {
    QFETCH(QString, text);
    RecordingLiteralView literal(text);
    LiteralHighlight(literal);
    RecordingSink scan;
    QVERIFY(ScanHtml(text, scan));
    // A failed comparison leaves the function, so the loop below can index both lists up to the
    // same size.
    QCOMPARE(scan.ops.size(), literal.sink.ops.size());
    for (qsizetype i = 0; i < scan.ops.size(); ++i) {
        if (scan.ops[i] != literal.sink.ops[i])
            QFAIL(qPrintable(QStringLiteral("operation %1: %2, expected %3")
                                 .arg(i)
                                 .arg(scan.ops[i], literal.sink.ops[i])));
    }
}

// The moc include has to stay below the class, because a Q_OBJECT class declared in a .cpp file
// needs its generated code compiled in here.
NOTELODE_TEST_MAIN(TestHtmlScan)
#include "test_html_scan.moc"
