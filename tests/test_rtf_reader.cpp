/*
 * Feeds short RTF byte strings to ReadRtf and compares the resulting QTextDocument with the text,
 * character formats and block formats expected. Table-driven tests come in pairs: a slot ending in
 * _data fills rows, and QtTest runs the slot of the same name once per row. Text is compared
 * either as it lies in the document, through TextOf, or as the view gives it, through ViewText,
 * where the blocks of one long paragraph join again. Further tests bound what the document may
 * hold for very large input, and compare ReadRtfEnd with a reading of the whole.
 */
#include "platform/text_offsets.h"
#include "rtf/rtf_reader.h"
#include "support/test_env.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// The document's text with paragraph ends as '\n'; a line break stays
// U+2028 so the two can be told apart.
QString TextOf(const QTextDocument& doc) {
    // toRawText keeps U+2029 between blocks, U+2028 and U+00A0 as they are, where toPlainText
    // would turn the first two into '\n' and the last into a space. Rows that expect a no-break
    // space or a line break depend on this.
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The text as the view gives it: CR LF line ends, the separators between the
// pieces of a long paragraph left out.
QString ViewText(const QTextDocument& doc) {
    // Offsets of the separators that stand for no line end. They are gathered in document order,
    // so they ascend.
    std::vector<qsizetype> wraps;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A block that carries the property goes on with the paragraph of the block before it. The
        // separator lies one position ahead of the block: after a first block "ab" the next one
        // starts at 3, so offset 2 is recorded.
        if (b.blockFormat().boolProperty(kWrapsLineProperty))
            wraps.push_back(b.position() - 1);
    }
    return ToCrLfText(doc.toRawText(), wraps);
}

// Reads into a new document each time, so no content or format of an earlier row can reach the
// next one.
QString Read(const QByteArray& rtf) {
    QTextDocument doc;
    ReadRtf(rtf, doc);
    return TextOf(doc);
}

// The character format of the first character of `needle`.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& needle) {
    // The first match counts, so a needle must not appear earlier in the text as part of another
    // word. An absent needle gives an empty format with no property set.
    const qsizetype at = doc.toRawText().indexOf(needle);
    if (at < 0)
        return {};
    // QTextCursor takes only a non-const document; the cursor is used for reading, so the document
    // stays as it was.
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    // charFormat() describes the character before the cursor, hence the position after the first
    // character of the needle. At `at` itself it would give the format of the preceding run.
    cursor.setPosition(static_cast<int>(at + 1));
    return cursor.charFormat();
}

QByteArray Repeated(const QByteArray& piece, int times) {
    return piece.repeated(times);
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void isRichText_data();
    void isRichText();
    void text_data();
    void text();
    void codePages_data();
    void codePages();
    void robustness_data();
    void robustness();
    void largeTables_data();
    void largeTables();
    void longParagraphOfLineBreaks();
    void longParagraphWrapsInBlocks_data();
    void longParagraphWrapsInBlocks();
    void hostileInputHasBoundedWork_data();
    void hostileInputHasBoundedWork();
    void newFormatsWithoutEndAreBounded();
    void characterFormats();
    void paragraphFormats();
    void documentHoldsOnlyTextBlocks();
    void replacesContentAndLeavesNoUndoStep();
    void endReadsAsTheWholeEnds_data();
    void endReadsAsTheWholeEnds();
};

// The test for rich text is an exact, case-sensitive match of the bytes "{\rtf" at offset 0. A
// version digit is not required, but a space or a byte order mark in front already makes the data
// plain text.
void TestRtfReader::isRichText_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rich");
    QTest::newRow("rtf1 header") << QByteArray("{\\rtf1\\ansi hi}") << true;
    QTest::newRow("bare {\\rtf") << QByteArray("{\\rtf") << true;
    QTest::newRow("space before") << QByteArray(" {\\rtf1 hi}") << false;
    QTest::newRow("byte order mark before") << QByteArray("\xEF\xBB\xBF{\\rtf1 hi}") << false;
    QTest::newRow("upper case") << QByteArray("{\\RTF1 hi}") << false;
    QTest::newRow("cut short") << QByteArray("{\\rt") << false;
    QTest::newRow("plain text") << QByteArray("rtf notes") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRtfReader::isRichText() {
    QFETCH(QByteArray, data);
    QFETCH(bool, rich);
    QCOMPARE(IsRichText(data), rich);
}

// Each row is a whole RTF source and the text TextOf gives for it, so '\n' in the expectation is a
// paragraph end and U+2028 a line break. The values of a row must follow the order of the
// addColumn calls.
void TestRtfReader::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // In "\b0  two" the first space ends the control word and belongs to it; the second is text.
    // Taking both would give "boldtwo".
    QTest::newRow("delimiting space taken, others kept")
        << QByteArray("{\\rtf1 \\b bold\\b0  two}") << QStringLiteral("bold two");
    QTest::newRow("line ends in the source are nothing")
        << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringLiteral("abcd");
    // A backslash directly before a line end counts as \par. Before CR LF it takes both bytes, so
    // "d" and "e" are one paragraph end apart, not two.
    QTest::newRow("par, sect and a backslash before a line end")
        << QByteArray("{\\rtf1 a\\par b\\sect c\\\nd\\\r\ne}") << QStringLiteral("a\nb\nc\nd\ne");
    QTest::newRow("line break is U+2028")
        << QByteArray("{\\rtf1 a\\line b}") << QStringLiteral(u"a\u2028b");
    QTest::newRow("tab word and tab byte")
        << QByteArray("{\\rtf1 a\\tab b\tc}") << QStringLiteral("a\tb\tc");
    QTest::newRow("special symbols")
        << QByteArray("{\\rtf1 \\~\\-\\_\\{\\}\\\\}") << QStringLiteral(u"\u00A0\u00AD\u2011{}\\");
    QTest::newRow("dashes, quotes, bullet")
        << QByteArray("{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}")
        << QStringLiteral(u"\u2014\u2013\u2018\u2019\u201C\u201D\u2022");
    QTest::newRow("unknown words and symbols are nothing")
        << QByteArray("{\\rtf1 a\\foo12 b\\|c\\:d}") << QStringLiteral("abcd");
    QTest::newRow("\\u skips one fallback byte by default")
        << QByteArray("{\\rtf1 \\u228?x}") << QStringLiteral(u"\u00E4x");
    // The escape \'93 is four bytes in the source but counts as one fallback character, so only
    // the "x" is left.
    QTest::newRow("\\u fallback as \\'hh")
        << QByteArray("{\\rtf1 \\u8220\\'93x}") << QStringLiteral(u"\u201Cx");
    QTest::newRow("\\uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0 \\u228 x}") << QStringLiteral(u"\u00E4x");
    QTest::newRow("\\uc is restored at the group's end")
        << QByteArray("{\\rtf1 {\\uc2\\u228??}\\u246?y}") << QStringLiteral(u"\u00E4\u00F6y");
    // Three fallback characters are announced but only one comes before the brace. The brace must
    // end the skipping and still close its group.
    QTest::newRow("fallback ends at a group boundary")
        << QByteArray("{\\rtf1\\uc3 \\u228?}") << QStringLiteral(u"\u00E4");
    QTest::newRow("negative \\u is unsigned 16-bit")
        << QByteArray("{\\rtf1 \\u-3913?}") << QStringLiteral(u"\uF0B7");
    // -10179 becomes 0xD83D and -8704 becomes 0xDE00, which together form U+1F600. The fallback
    // "?" between the two halves must not part them.
    QTest::newRow("surrogate pair joined")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral(u"\U0001F600");
    QTest::newRow("lone high surrogate")
        << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral(u"\uFFFDx");
    QTest::newRow("lone low surrogate")
        << QByteArray("{\\rtf1 a\\u-8704?b}") << QStringLiteral(u"a\uFFFDb");
    // The second high surrogate shows that the first has no partner, so the first becomes U+FFFD.
    // The second still waits for its low half and pairs with it.
    QTest::newRow("two high surrogates") << QByteArray("{\\rtf1 \\u-10179?\\u-10179?\\u-8704?}")
                                         << QStringLiteral(u"\uFFFD\U0001F600");
    QTest::newRow("\\u out of range")
        << QByteArray("{\\rtf1 \\u70000?\\u-40000?}") << QStringLiteral(u"\uFFFD\uFFFD");
    QTest::newRow("\\u right after \\u is no fallback")
        << QByteArray("{\\rtf1 \\u26580\\u36947}") << QStringLiteral(u"\u67D4\u9053");
    QTest::newRow("\\u for an object or a paragraph mark")
        << QByteArray("{\\rtf1 a\\u65532?b\\u8233?c\\u10?d}") << QStringLiteral(u"a\uFFFDb\ncd");
    QTest::newRow("font, colour and style tables are no text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                      "{\\stylesheet{\\s0 Normal;}}x}")
        << QStringLiteral("x");
    QTest::newRow("info, header, footer, picture, object skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}"
                      "{\\pict\\wmetafile8 0102}{\\object{\\*\\objdata 01}{\\result R}}x}")
        << QStringLiteral("x");
    QTest::newRow("unknown ignorable destination skipped, nested groups too")
        << QByteArray("{\\rtf1 a{\\*\\foo b{c}d}e}") << QStringLiteral("ae");
    QTest::newRow("known destination behind \\* kept apart from unknown")
        << QByteArray("{\\rtf1 a{\\*\\fldinst x}{\\*\\generator y;}b}") << QStringLiteral("ab");
    QTest::newRow("generator without \\* skipped")
        << QByteArray("{\\rtf1{\\generator Writer 1.0;}x}") << QStringLiteral("x");
    // Only \* allows a reader to drop a group it does not know. Without it the unknown word is
    // ignored and the group's content stays in the text.
    QTest::newRow("unknown group without \\* is text")
        << QByteArray("{\\rtf1 a{\\foo b}c}") << QStringLiteral("abc");
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray(
               "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt{here}}}.}")
        << QStringLiteral("see here.");
    // \listtext and \pntext hold the marker as it was written, so they stay as text with their
    // tab. The list table and \pn only describe the numbering and are skipped.
    QTest::newRow("list text kept, numbering definition skipped")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\leveltext \\'01\\u8226 ;}}}"
                      "{\\listtext\\'b7\\tab}one\\par{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody}two}")
        << QStringLiteral(u"\u00B7\tone\n2.\ttwo");
    QTest::newRow("hidden text left out")
        << QByteArray("{\\rtf1 a{\\v secret}b\\v c\\v0 d}") << QStringLiteral("abd");
    // The last cell has its tab too, so a row of two cells reads "a\tb\t" and then the paragraph
    // end from \row.
    QTest::newRow("table: cell ends with tab, row with paragraph")
        << QByteArray("{\\rtf1\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row\\pard c}")
        << QStringLiteral("a\tb\t\nc");
    // \nestrow ends the inner row although it stands in a group marked \*. The \par in
    // \nonesttables is meant for readers without nested tables; reading it too would add an empty
    // line.
    QTest::newRow("nested table rows")
        << QByteArray(
               "{\\rtf1 \\intbl\\itap2 a\\nestcell b\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}{\\nonesttables\\par}c\\cell\\row}")
        << QStringLiteral("a\tb\t\nc\t\n");
    // The four bytes after "\bin4 " are "}{\\", which must not be read as braces or as an escape.
    // The brace after them closes the picture; in the same way "x{}" is skipped before "c".
    QTest::newRow("binary data skipped whole")
        << QByteArray("{\\rtf1 a{\\pict\\bin4 }{\\\\}b\\bin3 x{}c}") << QStringLiteral("abc");
    QTest::newRow("upr shows its Unicode half")
        << QByteArray("{\\rtf1 {\\upr{\\'3f}{\\*\\ud{\\u1046?}}}!}") << QStringLiteral(u"\u0416!");
    QTest::newRow("text after the outermost group is no part of it")
        << QByteArray("{\\rtf1 a}} b {\\rtf1 c}") << QStringLiteral("a");
    QTest::newRow("missing closing braces keep the text")
        << QByteArray("{\\rtf1 a{\\b b{\\i c\\par d") << QStringLiteral("abc\nd");
    QTest::newRow("text before the first group ignored")
        << QByteArray("junk{\\rtf1 a}") << QStringLiteral("a");
    // The space after \'0d is text: a hex escape has a fixed length and takes no delimiter, unlike
    // a control word.
    QTest::newRow("control bytes dropped")
        << QByteArray("{\\rtf1 a\x01\x1f\\'00\\'0d b}") << QStringLiteral("a b");
    QTest::newRow("final paragraph mark ends the last line")
        << QByteArray("{\\rtf1 a\\par}") << QStringLiteral("a\n");
}

void TestRtfReader::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(Read(rtf), text);
}

// Checks which code page decodes a byte: the one of the current font where it names one, else the
// document's, else windows-1252. Bytes written as \'hh and bytes standing raw in the source must
// decode alike.
void TestRtfReader::codePages_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("windows-1252 without a code page")
        << QByteArray("{\\rtf1 caf\\'e9 \\'80 \x93q\x94}")
        << QStringLiteral(u"caf\u00E9 \u20AC \u201Cq\u201D");
    QTest::newRow("\\ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\xe8}")
                                   << QStringLiteral(u"\u041F\u0440\u0438");
    QTest::newRow("invalid \\ansicpg is windows-1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg0 \\'e9}") << QStringLiteral(u"\u00E9");
    QTest::newRow("\\mac is Mac Roman")
        << QByteArray("{\\rtf1\\mac \\'8a}") << QStringLiteral(u"\u00E4");
    // The same byte E9 reads as U+00E9 in \f0 and as U+0439 in \f1. Going back to \f0 must bring
    // back the document's code page.
    QTest::newRow("font charset wins over \\ansicpg")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 "
                      "Arial Cyr;}}\\f0\\'e9\\f1\\'e9\\f0\\'e9}")
        << QStringLiteral(u"\u00E9\u0439\u00E9");
    QTest::newRow("charset 0 follows \\ansicpg")
        << QByteArray("{\\rtf1\\ansicpg1253{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\'e1}")
        << QStringLiteral(u"\u03B1");
    QTest::newRow("font \\cpg wins over its charset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1250 Arial;}}\\f0\\'b9}")
        << QStringLiteral(u"\u0105");
    // Here the font entry stands directly in the \fonttbl group without braces of its own, so an
    // entry has to be recognised without a group around it.
    QTest::newRow("Thai charset 222")
        << QByteArray("{\\rtf1{\\fonttbl\\f1\\fnil\\fcharset222 Thonburi;}\\f1 \\'e0}")
        << QStringLiteral(u"\u0E40");
    QTest::newRow("GBK double bytes as two \\'hh")
        << QByteArray("{\\rtf1\\ansicpg1252{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1\\'b2\\'e2"
                      "\\'ca\\'d4}")
        << QStringLiteral(u"\u6D4B\u8BD5");
    // The lead byte 81 is an escape but its trail byte 5B is written as a plain "[". The two must
    // meet in one decoder to give U+30FC; otherwise the "[" would show up in the text.
    QTest::newRow("Shift_JIS trail byte written as a literal")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0\\'81[\\'82\\'a0}")
        << QStringLiteral(u"\u30FC\u3042");
    // A pending lead byte cannot take a control word as its trail byte. It becomes U+FFFD, and
    // \par still ends the paragraph.
    QTest::newRow("lead byte cut off by a control word")
        << QByteArray("{\\rtf1\\ansicpg936 a\\'b2\\par b}") << QStringLiteral(u"a\uFFFD\nb");
    QTest::newRow("unknown font keeps the document code page")
        << QByteArray("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0 A;}}\\f7\\'e9}")
        << QStringLiteral(u"\u0439");
    // One telling byte sequence for code pages as \ansicpg names them.
    const struct {
        int codePage;
        // RTF source with \'hh escapes, not the raw bytes themselves.
        const char* bytes;
        // UTF-16 ending in a null, as QString::fromUtf16 needs when it is given no length.
        const char16_t* text;
    } pages[] = {
        {437, "\\'82\\'e1", u"\u00E9\u00DF"},
        {850, "\\'82\\'d5", u"\u00E9\u0131"},
        {852, "\\'a5", u"\u0105"},
        {866, "\\'80\\'ef", u"\u0410\u044F"},
        {874, "\\'a1", u"\u0E01"},
        {932, "\\'93\\'fa\\'96\\'7b", u"\u65E5\u672C"},
        {936, "\\'d6\\'d0", u"\u4E2D"},
        {949, "\\'c7\\'d1", u"\uD55C"},
        {950, "\\'a4\\'a4", u"\u4E2D"},
        {1250, "\\'9a\\'b9", u"\u0161\u0105"},
        {1251, "\\'c6", u"\u0416"},
        {1253, "\\'c1", u"\u0391"},
        {1254, "\\'f0", u"\u011F"},
        {1255, "\\'e0", u"\u05D0"},
        {1256, "\\'c7", u"\u0627"},
        {1257, "\\'e0", u"\u0105"},
        {1258, "\\'d2", u"\u0309"},
        {10000, "\\'8a", u"\u00E4"},
        {10007, "\\'80", u"\u0410"},
        {20866, "\\'c1", u"\u0430"},
        {28592, "\\'b1", u"\u0105"},
        {28605, "\\'a4", u"\u20AC"},
        {54936, "\\'81\\'30\\'81\\'30", u"\u0080"},
        {65001, "\\'c3\\'a9", u"\u00E9"},
    };
    // The space appended after the number ends the \ansicpg parameter and is no part of the text.
    for (const auto& page : pages) {
        QTest::addRow("\\ansicpg%d", page.codePage)
            << QByteArray("{\\rtf1\\ansi\\ansicpg") + QByteArray::number(page.codePage) + ' ' +
                   page.bytes + '}'
            << QString::fromUtf16(page.text);
    }
    QTest::newRow("UTF-8 paragraph separator and object character")
        << QByteArray("{\\rtf1\\ansicpg65001 a\xe2\x80\xa9"
                      "b\xef\xbf\xbc}")
        << QStringLiteral(u"a\u2028b\uFFFD");
}

void TestRtfReader::codePages() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(Read(rtf), text);
}

// Broken or extreme input must still be read to an end and keep the text that can be told from it.
// The expected text also shows where reading goes on after each broken construct.
void TestRtfReader::robustness_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("100 000 nested groups, never closed")
        << QByteArray("{\\rtf1 a") + Repeated("{", 100000) + "b" << QStringLiteral("ab");
    // Every closing brace has to be matched with its opening one even this deep. If some went
    // uncounted, the outermost group would seem to end early and "c" would be lost.
    QTest::newRow("100 000 nested groups, closed")
        << QByteArray("{\\rtf1 a") + Repeated("{\\b ", 100000) + "b" + Repeated("}", 100000) + "c}"
        << QStringLiteral("abc");
    // Skipping a destination must also work 5000 groups down: "y" and "z" stay out, while "b" and
    // "c" after the skipped groups are still text.
    QTest::newRow("destination beyond the depth limit")
        << QByteArray("{\\rtf1 ") + Repeated("{", 5000) + "a{\\*\\x{{y}}}{\\info z}b" +
               Repeated("}", 5000) + "c}"
        << QStringLiteral("abc");
    QTest::newRow("100 000 groups inside a skipped destination")
        << QByteArray("{\\rtf1 {\\*\\x ") + Repeated("{", 100000) + Repeated("}", 100000) + "}a}"
        << QStringLiteral("a");
    QTest::newRow("more closing braces than opening")
        << QByteArray("}}}{\\rtf1 a}}}b") << QStringLiteral("a");
    // The length is far larger than what is left, so the skip has to stop at the end of the input.
    // The closing brace is swallowed as data, and "a" stays.
    QTest::newRow("\\bin longer than the file")
        << QByteArray("{\\rtf1 a\\bin999999999 bcd}") << QStringLiteral("a");
    QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    // 65 is "A". Letters, the hex escape and \par all count as fallback here, so there is no
    // paragraph end. The skipping stops at the brace, and "e" outside is kept.
    QTest::newRow("\\uc99999 skips to the group's end")
        << QByteArray("{\\rtf1 {\\uc99999\\u65 bcd\\'e9\\par}e}") << QStringLiteral("Ae");
    QTest::newRow("negative \\uc") << QByteArray("{\\rtf1\\uc-3 \\u65 b}") << QStringLiteral("Ab");
    // 300 digits do not fit any integer type, so the parameter must not wrap round to a valid
    // character. It counts as out of range, and its fallback "?" is still skipped.
    QTest::newRow("\\u with a huge parameter")
        << QByteArray("{\\rtf1 \\u") + Repeated("9", 300) + "?x}" << QStringLiteral(u"\uFFFDx");
    // With no hex digit after it, \' alone is dropped and "zz" stays. In \'4x the single digit
    // goes with the escape while "x" is kept, and a \' at the end of the input gives nothing.
    QTest::newRow("\\'zz and a truncated \\'")
        << QByteArray("{\\rtf1 a\\'zz\\'4x\\'") << QStringLiteral("azzx");
    QTest::newRow("control word of 5000 letters")
        << QByteArray("{\\rtf1 a\\") + Repeated("x", 5000) + "12 b}" << QStringLiteral("ab");
    QTest::newRow("parameters of 300 digits")
        << QByteArray("{\\rtf1\\fs") + Repeated("7", 300) + " a\\f-" + Repeated("8", 300) +
               " b\\cf" + Repeated("9", 300) + " c\\li" + Repeated("9", 300) + " d\\par}"
        << QStringLiteral("abcd\n");
    QTest::newRow("font and colour indices out of range")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red9;}\\f-1 a\\f2147483647 b"
                      "\\cf99 c\\cf-4 d\\highlight77 e}")
        << QStringLiteral("abcde");
    QTest::newRow("backslash at the very end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("only the header") << QByteArray("{\\rtf") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // The length is given because a QByteArray made from a bare literal would end at the first
    // NUL. The 14 bytes take in both NULs and the closing brace; a backslash before a NUL is an
    // unknown symbol and gives nothing.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b\\\0c}", 14) << QStringLiteral("abc");
}

void TestRtfReader::robustness() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(Read(rtf), text);
}

// Each row has one word in a font and colour that the tables supply and one word whose font and
// colour numbers yield nothing.
void TestRtfReader::largeTables_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("styled"); // a word in a font and colour of the tables
    QTest::addColumn<QString>("family");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("plain"); // a word in a font and colour they lack

    QByteArray rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 100000; ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fcharset" + QByteArray::number(i % 256) +
               " Font " + QByteArray::number(i) + ";}";
    // The ";" right after \colortbl is entry 0, the automatic colour, so \cf n names the colour
    // written for i = n - 1. For \cf99999 that is i = 99998, giving red 99998 % 256 = 158 and blue
    // 390 % 256 = 134.
    rtf += "}{\\colortbl;";
    for (int i = 0; i < 100000; ++i)
        rtf += "\\red" + QByteArray::number(i % 256) + "\\green0\\blue" +
               QByteArray::number(i / 256 % 256) + ';';
    // \f100000 and \cf100001 are the first numbers past each table. Two spaces follow: one ends
    // the control word, the other is the space in "last none".
    rtf += "}\\f99999\\cf99999 last\\f100000\\cf100001  none}";
    QTest::newRow("100 000 fonts and colours")
        << rtf << QStringLiteral("last none") << QStringLiteral("last")
        << QStringLiteral("Font 99999") << QColor(99998 % 256, 0, 99998 / 256 % 256)
        << QStringLiteral("none");

    // More entries than the reader keeps: those within the limit still apply.
    rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 300000; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
    // Entry 1 is the colour (1, 2, 3), the bare semicolons fill entries 2 to 300001, and \red4 is
    // entry 300002. So the colour and font of "past" do stand in the source but lie beyond what is
    // kept, and must read as missing.
    rtf += "}{\\colortbl;\\red1\\green2\\blue3;" + Repeated(";", 300000) + "\\red4;}";
    rtf += "\\f7\\cf1 in {\\f299999\\cf300002 past}}";
    QTest::newRow("300 000 entries, more than are kept")
        << rtf << QStringLiteral("in past") << QStringLiteral("in") << QStringLiteral("F7")
        << QColor(1, 2, 3) << QStringLiteral("past");

    // The family name is cut to 256 characters, and the font still applies under the shortened
    // name.
    QTest::newRow("font name longer than any system's")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 ") + Repeated("N", 1000) +
               ";}}{\\colortbl;\\red9;}\\f0\\cf1 long\\f1\\cf2  x}"
        << QStringLiteral("long x") << QStringLiteral("long") << QString(256, u'N')
        << QColor(9, 0, 0) << QStringLiteral("x");
}

void TestRtfReader::largeTables() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, styled);
    QFETCH(QString, family);
    QFETCH(QColor, color);
    QFETCH(QString, plain);
    QTextDocument doc;
    ReadRtf(rtf, doc);
    QCOMPARE(TextOf(doc), text);
    const QTextCharFormat in = FormatAt(doc, styled);
    QCOMPARE(in.fontFamilies().toStringList(), QStringList{family});
    QCOMPARE(in.foreground().color(), color);
    // Both properties must be absent, not merely set to a default. The word follows text in a
    // known font and colour, so a number without an entry has to clear them instead of letting the
    // earlier ones run on.
    const QTextCharFormat none = FormatAt(doc, plain);
    QVERIFY(!none.hasProperty(QTextFormat::FontFamilies));
    QVERIFY(!none.hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtfReader::longParagraphOfLineBreaks() {
    // A block is laid out whole at every change: a paragraph of 10 000 line
    // breaks goes on in further blocks, each holding a bounded number of
    // them, and still reads back with every line end where it was.
    constexpr int kBreaks = 10000;
    QTextDocument doc;
    ReadRtf("{\\rtf1\\fi500\\sb200 " + Repeated("ab\\line ", kBreaks) + "c\\par next}", doc);
    QString text = doc.toRawText();
    // Where the paragraph is cut, the block separator takes the place of a line break instead of
    // being added to it. With both mapped to U+2028, exactly one must follow each "ab"; the one
    // after "c" comes from \par.
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    QCOMPARE(text, QStringLiteral(u"ab\u2028").repeated(kBreaks) + QStringLiteral(u"c\u2028next"));
    int most = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        most = std::max(most, int(b.text().count(QChar::LineSeparator)));
    QVERIFY2(most <= 256, qPrintable(QString::number(most)));
    // The paragraph's first line is indented and spaced, its pieces are not.
    QVERIFY(doc.begin().blockFormat().textIndent() > 0);
    const QTextBlockFormat piece = doc.begin().next().blockFormat();
    QCOMPARE(piece.textIndent(), 0.0);
    QCOMPARE(piece.topMargin(), 0.0);
    // "next" is a paragraph of its own. With no \pard in between it takes over \fi500, so unlike
    // the continuation pieces it is indented.
    QVERIFY(doc.lastBlock().blockFormat().textIndent() > 0);
}

void TestRtfReader::longParagraphWrapsInBlocks_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("tabs") << "{\\rtf1 " + Repeated("ab\\tab ", 20000) + "}"
                          << QStringLiteral("ab\t").repeated(20000);
    QTest::newRow("alternating formats")
        << "{\\rtf1 " + Repeated("{\\b ab}{\\i cd}", 20000) + "\\par x}"
        << QStringLiteral("abcd").repeated(20000) + QStringLiteral("\r\nx");
    // The leading "a" puts every pair at an odd offset, so a cut after an even number of code
    // units would fall between the two halves of a pair.
    QTest::newRow("surrogate pairs at the cuts")
        << "{\\rtf1 a" + Repeated("\\u-10179?\\u-8704?", 9000) + "}"
        << QStringLiteral("a") + QStringLiteral(u"\U0001F600").repeated(9000);
}

void TestRtfReader::longParagraphWrapsInBlocks() {
    // One paragraph of 80 000 characters is one line, laid out in blocks of
    // a bounded size whose separators read as nothing.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    ReadRtf(rtf, doc);
    std::vector<qsizetype> wraps;
    int longest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // length() counts the block's separator as well, so 1 is taken off to get its characters.
        longest = std::max(longest, b.length() - 1);
        if (b.blockFormat().boolProperty(kWrapsLineProperty))
            wraps.push_back(b.position() - 1);
        // A block starting with a low surrogate would mean a pair was torn apart by a cut. The
        // check for an empty block comes first because front() needs at least one character.
        QVERIFY(!b.text().isEmpty() && !b.text().front().isLowSurrogate());
    }
    QVERIFY2(longest <= kMaxBlockChars, qPrintable(QString::number(longest)));
    // Without at least one wrap, the comparison below would say nothing about joined blocks.
    QVERIFY(!wraps.empty());
    QCOMPARE(ToCrLfText(doc.toRawText(), wraps), text);
}

// One construct over and over, the worst a writer could send. What the
// document holds bounds what it costs to build, to lay out and to edit: its
// blocks, their runs of one format and tabs, their line breaks and
// characters, and the formats it keeps. Each grows at most in proportion to the input, and
// no block holds more than a bounded share of it.
void TestRtfReader::hostileInputHasBoundedWork_data() {
    // The input is head, then unit many times over, then tail. The last two columns scale with the
    // number of units: 0.01 over 40000 units allows 400, so such a row must stay nearly
    // independent of its length.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("unitText"); // what one unit reads as
    QTest::addColumn<QString>("tailText");
    QTest::addColumn<double>("runsPerUnit");   // most runs of one format
    QTest::addColumn<double>("blocksPerUnit"); // most blocks
    const QByteArray start = "{\\rtf1 ";
    auto row = [&](const char* name, const QByteArray& head, const QByteArray& unit,
                   const QByteArray& tail, const QString& unitText, const QString& tailText,
                   double runs, double blocks) {
        QTest::newRow(name) << head << unit << tail << unitText << tailText << runs << blocks;
    };
    row("line breaks", start, "ab\\line ", "}", "ab\r\n", "", 0.01, 0.01);
    // Two runs per unit cannot be avoided, as bold and italic text cannot share one. At 256 runs
    // to a block, the 80000 runs need at least 313 blocks, which fits the limit of 400 plus a
    // small allowance.
    row("alternating formats", start, "{\\b ab}{\\i cd}", "}", "abcd", "", 2, 0.01);
    row("tabs", start, "ab\\tab ", "}", "ab\t", "", 0.01, 0.01);
    row("paragraphs", start, "ab\\par ", "}", "ab\r\n", "", 1, 1);
    row("alternating paragraph formats", start, "\\pard\\qc a\\par\\pard\\li99 b\\par ", "}",
        "a\r\nb\r\n", "", 2, 2);
    row("groups", start, "{ab}", "}", "ab", "", 0.01, 0.01);
    // The tail closes only one of the 40000 open groups, so the document has to be completed at
    // the end of the input.
    row("groups never closed", start, "{a", "}", "a", "", 0.01, 0.01);
    row("unicode escapes", start, "\\u8364?", "}", QStringLiteral(u"\u20AC"), "", 0.01, 0.01);
    row("hex escapes", start, "\\'e9", "}", QStringLiteral(u"\u00E9"), "", 0.01, 0.01);
    row("binary data", start, "{\\bin4 abcd}x", "}", "x", "", 0.01, 0.01);
    // Format changes with no text between them must leave no runs behind; only the "x" of the tail
    // makes one.
    row("formats without text", start, "\\b\\i\\ul\\b0\\i0\\ulnone ", "x}", "", "x", 0.01, 0.01);
    row("colour table", start + "{\\colortbl", "\\red1\\green2\\blue3;", "}x}", "", "x", 0.01,
        0.01);
    // The same font number is defined again in each unit. The first brace of the tail closes the
    // table, so "x" is the only text.
    row("font table", start + "{\\fonttbl", "{\\f1 A;}", "}x}", "", "x", 0.01, 0.01);
}

void TestRtfReader::hostileInputHasBoundedWork() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, tail);
    QFETCH(QString, unitText);
    QFETCH(QString, tailText);
    QFETCH(double, runsPerUnit);
    QFETCH(double, blocksPerUnit);
    constexpr int kUnits = 40000;
    QTextDocument doc;
    ReadRtf(head + unit.repeated(kUnits) + tail, doc);

    qsizetype runs = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        qsizetype blockRuns = 0;
        // The iterator steps from fragment to fragment, and each fragment is a run of characters
        // in one format.
        for (QTextBlock::iterator f = b.begin(); !f.atEnd(); ++f)
            ++blockRuns;
        runs += blockRuns;
        QVERIFY2(b.length() - 1 <= kMaxBlockChars, qPrintable(QString::number(b.length())));
        // Qt lays out each run and each tab as an item of its own.
        const qsizetype items = blockRuns + b.text().count(u'\t');
        QVERIFY2(items <= 256, qPrintable(QString::number(items)));
        QVERIFY(b.text().count(QChar::LineSeparator) <= 256);
    }
    QCOMPARE(ViewText(doc), unitText.repeated(kUnits) + tailText);
    // Allowance for a fixed number of extra blocks and runs. In the row "paragraphs", the 40000th
    // \par leaves an empty last block, so there are 40001 blocks against 40000 from the factor.
    const qsizetype most = 8;
    QVERIFY2(runs <= qsizetype(runsPerUnit * kUnits) + most, qPrintable(QString::number(runs)));
    QVERIFY2(doc.blockCount() <= qsizetype(blocksPerUnit * kUnits) + most,
             qPrintable(QString::number(doc.blockCount())));
    // A document stores equal formats once, so repeating the same few constructs must not make
    // this list grow with the input.
    QVERIFY2(doc.allFormats().size() <= 32, qPrintable(QString::number(doc.allFormats().size())));
}

void TestRtfReader::newFormatsWithoutEndAreBounded() {
    // Every run in a combination of colour and size of its own: the
    // document keeps a bounded number of formats, and runs past them keep
    // their bold and italics but no colour or size.
    QByteArray rtf = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < 100; ++i)
        rtf += "\\red" + QByteArray::number(i + 1) + "\\green0\\blue0;";
    rtf += "}";
    constexpr int kRuns = 10000;
    // Colour k % 100 + 1 and size k / 100 + 2 give 100 * 100 different pairs. The first run is
    // \cf1\fs2, which is red 1 at 1 point since \fs counts half points; the last is \cf100\fs101.
    for (int k = 0; k < kRuns; ++k)
        rtf += "{\\cf" + QByteArray::number(k % 100 + 1) + "\\fs" +
               QByteArray::number(k / 100 + 2) + " a}";
    rtf += "{\\b\\i\\cf5\\fs99 z}}";
    QTextDocument doc;
    ReadRtf(rtf, doc);
    QCOMPARE(ViewText(doc), QString(kRuns, u'a') + u'z');
    // 4096 is the bound on formats taken from the runs, and 8 leaves room for the few the document
    // has besides them.
    QVERIFY2(doc.allFormats().size() <= 4096 + 8,
             qPrintable(QString::number(doc.allFormats().size())));
    const QTextCharFormat first = FormatAt(doc, QStringLiteral("a"));
    QCOMPARE(first.foreground().color(), QColor(1, 0, 0));
    QCOMPARE(first.fontPointSize(), 1.0);
    const QTextCharFormat last = FormatAt(doc, QStringLiteral("z"));
    QCOMPARE(last.fontWeight(), int(QFont::Bold));
    QVERIFY(last.fontItalic());
    QVERIFY(!last.hasProperty(QTextFormat::ForegroundBrush));
    // The size falls back to the default of 12 points rather than to the 49.5 that \fs99 asks for.
    QCOMPARE(last.fontPointSize(), 12.0);
}

void TestRtfReader::characterFormats() {
    // Each word is set in the one format it is named after, so FormatAt can find it by its text.
    // Groups keep the formats apart, and \deff0 gives font 0 to all text that names no font.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
        "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "plain {\\b bold}{\\i italic}{\\ul under}{\\uldb double}{\\ulwave wave}"
        "{\\strike struck}{\\f1 arial}{\\f2 song}{\\fs30 large}{\\cf1 red}{\\cf0 auto}"
        "{\\highlight2 marked}{\\cb1 shaded}{\\super sup}{\\sub sub}"
        "{\\up6 raised}{\\scaps small}{\\caps capital}"
        "{\\b\\i\\ul\\cf2 mixed\\plain reset}{\\b heavy\\b0 light}"
        "{\\b grouped}after}";
    QTextDocument doc;
    ReadRtf(rtf, doc);

    const QTextCharFormat plain = FormatAt(doc, QStringLiteral("plain"));
    QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    QVERIFY(!plain.fontItalic());
    QCOMPARE(plain.fontPointSize(), 12.0); // \fs24 is the default
    QCOMPARE(plain.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    QVERIFY(!plain.hasProperty(QTextFormat::ForegroundBrush));

    QCOMPARE(FormatAt(doc, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
    QVERIFY(FormatAt(doc, QStringLiteral("italic")).fontItalic());
    QCOMPARE(FormatAt(doc, QStringLiteral("under")).underlineStyle(),
             QTextCharFormat::SingleUnderline);
    QCOMPARE(FormatAt(doc, QStringLiteral("double")).underlineStyle(),
             QTextCharFormat::SingleUnderline);
    QCOMPARE(FormatAt(doc, QStringLiteral("wave")).underlineStyle(),
             QTextCharFormat::WaveUnderline);
    QVERIFY(FormatAt(doc, QStringLiteral("struck")).fontStrikeOut());
    QCOMPARE(FormatAt(doc, QStringLiteral("arial")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Arial")});
    // A font name in the code page of its own charset.
    QCOMPARE(FormatAt(doc, QStringLiteral("song")).fontFamilies().toStringList(),
             QStringList{QStringLiteral(u"\u5B8B\u4F53")});
    QCOMPARE(FormatAt(doc, QStringLiteral("large")).fontPointSize(), 15.0);
    QCOMPARE(FormatAt(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    // \cf0 picks the empty first entry of the colour table. No brush may be set then, so that the
    // text follows the colour of the view.
    QVERIFY(!FormatAt(doc, QStringLiteral("auto")).hasProperty(QTextFormat::ForegroundBrush));
    // \highlight and \cb both index the colour table and both end up as the background: entry 2 is
    // blue, entry 1 red.
    QCOMPARE(FormatAt(doc, QStringLiteral("marked")).background().color(), QColor(0, 0, 255));
    QCOMPARE(FormatAt(doc, QStringLiteral("shaded")).background().color(), QColor(255, 0, 0));
    QCOMPARE(FormatAt(doc, QStringLiteral("sup")).verticalAlignment(),
             QTextCharFormat::AlignSuperScript);
    QCOMPARE(FormatAt(doc, QStringLiteral("sub")).verticalAlignment(),
             QTextCharFormat::AlignSubScript);
    QCOMPARE(FormatAt(doc, QStringLiteral("raised")).verticalAlignment(),
             QTextCharFormat::AlignSuperScript);
    QCOMPARE(FormatAt(doc, QStringLiteral("small")).fontCapitalization(), QFont::SmallCaps);
    QCOMPARE(FormatAt(doc, QStringLiteral("capital")).fontCapitalization(), QFont::AllUppercase);

    const QTextCharFormat mixed = FormatAt(doc, QStringLiteral("mixed"));
    QCOMPARE(mixed.fontWeight(), int(QFont::Bold));
    QVERIFY(mixed.fontItalic());
    QVERIFY(mixed.fontUnderline());
    QCOMPARE(mixed.foreground().color(), QColor(0, 0, 255));
    // \plain stands in the same group as "mixed", so it is the word itself and not a closing brace
    // that clears bold, italics, underline and colour.
    const QTextCharFormat reset = FormatAt(doc, QStringLiteral("reset"));
    QCOMPARE(reset.fontWeight(), int(QFont::Normal));
    QVERIFY(!reset.fontItalic());
    QVERIFY(!reset.fontUnderline());
    QVERIFY(!reset.hasProperty(QTextFormat::ForegroundBrush));

    QCOMPARE(FormatAt(doc, QStringLiteral("heavy")).fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatAt(doc, QStringLiteral("light")).fontWeight(), int(QFont::Normal));
    QCOMPARE(FormatAt(doc, QStringLiteral("grouped")).fontWeight(), int(QFont::Bold));
    // The brace after "grouped" restores the weight from before the group without any \b0.
    QCOMPARE(FormatAt(doc, QStringLiteral("after")).fontWeight(), int(QFont::Normal));
}

void TestRtfReader::paragraphFormats() {
    const QByteArray rtf = "{\\rtf1 \\pard\\qc centred\\par"
                           "\\pard\\qr right\\par"
                           "\\pard\\qj\\li720\\ri360\\fi-360\\sb240\\sa120 indented\\par"
                           "\\pard\\sl360\\slmult1 spaced\\par"
                           "\\pard\\sl-300 exact\\par"
                           "{\\pard\\qc grouped\\par}"
                           "\\pard left}";
    QTextDocument doc;
    ReadRtf(rtf, doc);
    // Six \par end six paragraphs, and the text after the last one makes the seventh block.
    QCOMPARE(doc.blockCount(), 7);

    auto block = [&doc](int n) { return doc.findBlockByNumber(n).blockFormat(); };
    QCOMPARE(doc.findBlockByNumber(0).text(), QStringLiteral("centred"));
    QCOMPARE(block(0).alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(block(1).alignment(), Qt::Alignment(Qt::AlignRight));
    const QTextBlockFormat indented = block(2);
    QCOMPARE(indented.alignment(), Qt::Alignment(Qt::AlignJustify));
    QCOMPARE(indented.leftMargin(), 48.0); // 720 twips, half an inch at 96 dpi
    // The other lengths convert like the one above, at 15 twips to a pixel: 360 gives 24, -360
    // gives -24 for a hanging first line, 240 gives 16 and 120 gives 8.
    QCOMPARE(indented.rightMargin(), 24.0);
    QCOMPARE(indented.textIndent(), -24.0);
    QCOMPARE(indented.topMargin(), 16.0);
    QCOMPARE(indented.bottomMargin(), 8.0);
    QCOMPARE(block(3).lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // With \slmult1 the value is a multiple of a single line of 240 twips: 360 / 240 = 150
    // percent.
    QCOMPARE(block(3).lineHeight(), 150.0);
    QCOMPARE(block(4).lineHeightType(), int(QTextBlockFormat::FixedHeight));
    // A negative \sl asks for an exact height: 300 twips / 15 = 20 pixels.
    QCOMPARE(block(4).lineHeight(), 20.0);
    QCOMPARE(block(5).alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(doc.findBlockByNumber(6).text(), QStringLiteral("left"));
    // \pard takes the alignment away altogether instead of setting it to left, so the block has no
    // such property.
    QVERIFY(!block(6).hasProperty(QTextFormat::BlockAlignment));
    QCOMPARE(block(6).leftMargin(), 0.0);
}

// The view maps offsets over plain blocks of text; no tables, frames, lists
// or object characters may appear, whatever the file holds.
void TestRtfReader::documentHoldsOnlyTextBlocks() {
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01\\u8226 ;}}\\listid1}}"
        "{\\listtext\\tab}\\ls1 item\\par"
        "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
        "{\\pict\\pngblip 89504e47}{\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict 00}}}"
        "{\\*\\shppict{\\pict\\jpegblip ffd8}}{\\nonshppict{\\pict\\wmetafile8 01}}"
        "\\u65532?\\u-560?\\u-559? end}";
    QTextDocument doc;
    ReadRtf(rtf, doc);
    // In a QTextDocument a table is a frame too, so an empty list rules out tables as well as
    // plain frames.
    QVERIFY(doc.rootFrame()->childFrames().isEmpty());
    const QString raw = doc.toRawText();
    QVERIFY(!raw.contains(QChar::ObjectReplacementCharacter));
    // Qt marks the start and end of a frame inside the text with U+FDD0 and U+FDD1. The source
    // asks for both: -560 + 65536 = 0xFDD0, and -559 is the one after it.
    QVERIFY(!raw.contains(QChar(0xFDD0)));
    QVERIFY(!raw.contains(QChar(0xFDD1)));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        QVERIFY(!b.textList());
    // The three U+FFFD replace the object character and the two frame marks, so each still takes
    // up one offset. Pictures and the object's result leave nothing at all.
    QCOMPARE(TextOf(doc), QStringLiteral(u"\titem\na\tb\t\n\uFFFD\uFFFD\uFFFD end"));
}

void TestRtfReader::replacesContentAndLeavesNoUndoStep() {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old\ntext"));
    // setPlainText clears the undo history, so a cursor edit is needed to have a step that ReadRtf
    // must remove.
    QTextCursor(&doc).insertText(QStringLiteral("typed"));
    QVERIFY(doc.isUndoAvailable());
    ReadRtf("{\\rtf1 new}", doc);
    QCOMPARE(TextOf(doc), QStringLiteral("new"));
    // Undo must be switched on again after the reading, or later typing could not be undone. Yet
    // there is nothing to undo, so the old content cannot come back.
    QVERIFY(doc.isUndoRedoEnabled());
    QVERIFY(!doc.isUndoAvailable());
}

void TestRtfReader::endReadsAsTheWholeEnds_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("percent"); // where the end starts, in the bytes
    QByteArray formats = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                         "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}";
    // Centred, indented and plain paragraphs take turns, so an end that starts one paragraph off
    // would show in the block formats as well as in the numbered text.
    for (int i = 0; i < 60; ++i) {
        const QByteArray n = QByteArray::number(i);
        formats += i % 3 == 0 ? "\\pard\\qc " : i % 3 == 1 ? "\\pard\\li720 " : "\\pard ";
        formats +=
            "{\\b bold " + n + "} plain {\\i\\cf1 red " + n + "} {\\f1\\fs28 mono}\\line x\\par\n";
    }
    formats += "}";
    QTest::newRow("paragraphs of formats, from the middle") << formats << 50;
    QTest::newRow("paragraphs of formats, near the end") << formats << 95;
    // A group open across the cut carries its format into the end.
    QByteArray open = "{\\rtf1\\ansi{\\colortbl;\\red0\\green128\\blue0;}";
    // No group closes until all 40 are open. At 60 percent of the bytes the cut falls among the
    // opening groups, so the colour and bold of the text after it depend on groups and a colour
    // table that lie before it.
    for (int i = 0; i < 40; ++i)
        open += "{\\cf1\\b green " + QByteArray::number(i) + "\\par ";
    for (int i = 0; i < 40; ++i)
        open += "}";
    open += "after\\par}";
    QTest::newRow("groups open across the cut") << open << 60;
    QByteArray table = "{\\rtf1\\ansi";
    for (int i = 0; i < 30; ++i)
        table += "\\trowd\\cellx1000\\cellx2000 a" + QByteArray::number(i) + "\\cell b\\cell\\row ";
    table += "}";
    QTest::newRow("table rows") << table << 70;
}

// The end of a rich text record read on its own is the whole reading's last
// paragraphs: their text, their paragraph formats and each run's format.
void TestRtfReader::endReadsAsTheWholeEnds() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, percent);
    QTextDocument whole;
    ReadRtf(rtf, whole);
    QTextDocument end;
    // The last argument is a byte offset into the source and may fall in the middle of a word or a
    // group; nothing here moves it to a paragraph start.
    ReadRtfEnd(rtf, end, rtf.size() * percent / 100);
    QVERIFY(end.blockCount() >= 1);
    // Fewer blocks than the whole show that only a part was read; two full readings would pass the
    // comparison below without testing anything.
    QVERIFY(end.blockCount() < whole.blockCount());
    QVERIFY(!end.toRawText().isEmpty());
    // Blocks are paired from the last one backwards, because the first block of the end lies at an
    // unknown place in the whole. Since that first block is compared in full too, the end has to
    // begin at the start of a paragraph.
    QTextBlock mine = end.lastBlock();
    QTextBlock theirs = whole.lastBlock();
    for (; mine.isValid(); mine = mine.previous(), theirs = theirs.previous()) {
        QVERIFY(theirs.isValid());
        QCOMPARE(mine.text(), theirs.text());
        QCOMPARE(mine.blockFormat(), theirs.blockFormat());
        QTextBlock::iterator a = mine.begin();
        QTextBlock::iterator b = theirs.begin();
        for (; !a.atEnd() && !b.atEnd(); ++a, ++b) {
            QCOMPARE(a.fragment().text(), b.fragment().text());
            QCOMPARE(a.fragment().charFormat(), b.fragment().charFormat());
        }
        // Both must run out together; otherwise one block has more runs than the other, which the
        // loop alone would not notice.
        QVERIFY(a.atEnd() && b.atEnd());
    }
    QVERIFY(theirs.isValid());
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it is
// included below, after the class.
NOTELODE_TEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
