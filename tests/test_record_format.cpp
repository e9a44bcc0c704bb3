/*
 * Puts records through ReadRecordFile, WriteRecordFile and CheckRecordFile on real files and
 * compares what comes out with bytes, encodings and states fixed in data rows. A read fills a
 * RecordContent; its lines, encoding and line end go into the next write, and the FileStamp from a
 * read or a write is what a later check holds against the file. Tests that touch the disk each
 * build a TestProgramFolder of their own, so they share no state and can run in any order.
 * Conflict names are worked out from strings alone.
 */
#include "document/record_file.h"
#include "platform/file_names.h"
#include "support/outside_change.h"
#include "support/test_env.h"

#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// QTest keeps the values of a data column by their meta type, so both enums are declared as such
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(RecordChange)

// A record's file read and written with no view in between: what is read is
// what the view is given, and what it gives back is written.
class TestRecordFormat : public QObject {
    Q_OBJECT
private slots:
    // QTest runs private slots as tests and takes the rows for a test from the slot of the same
    // name with _data added, so the two names must change together.
    void openAndSaveKeepsBytes_data();
    void openAndSaveKeepsBytes();
    void richTextBecomesADocument();
    void textTheViewCannotHold_data();
    void textTheViewCannotHold();
    void changeMadeElsewhere_data();
    void changeMadeElsewhere();
    void ownSaveIsNoChange_data();
    void ownSaveIsNoChange();
    void createOnlyNeverReplaces();
    void invalidUtf8NameKeepsItsBytes();
    void conflictFilePath_data();
    void conflictFilePath();
    void largeRecordReadsAsItsWholeBytesDecode_data();
    void largeRecordReadsAsItsWholeBytesDecode();
};

namespace {

// Puts the low byte of each unit first: U+20AC becomes AC 20. A surrogate pair is already two
// units here and goes through as such. The loop ends at the first zero unit, so text with a NUL in
// it has to be built from raw bytes. No byte order mark is added; the rows put one in front.
QByteArray Utf16LE(const char16_t* text) {
    QByteArray out;
    for (; *text; ++text)
        out += char(*text & 0xFF), out += char(*text >> 8);
    return out;
}

// The same units with the high byte first: U+20AC becomes 20 AC.
QByteArray Utf16BE(const char16_t* text) {
    QByteArray out;
    for (; *text; ++text)
        out += char(*text >> 8), out += char(*text & 0xFF);
    return out;
}

// Takes whole code points, so U+1F600 is one group of four bytes, 00 F6 01 00, and not a surrogate
// pair.
QByteArray Utf32LE(const char32_t* text) {
    QByteArray out;
    for (; *text; ++text) {
        for (int shift = 0; shift < 32; shift += 8)
            out += char((*text >> shift) & 0xFF);
    }
    return out;
}

// The shift runs from 24 down to 0, which puts the highest byte first: U+00E9 becomes 00 00 00 E9.
QByteArray Utf32BE(const char32_t* text) {
    QByteArray out;
    for (; *text; ++text) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((*text >> shift) & 0xFF);
    }
    return out;
}

// The lengths are given because the UTF-32 marks contain zero bytes, where a length taken from the
// C string would stop. The little-endian UTF-32 mark begins with the two bytes of the UTF-16 one,
// so a reader has to look at four bytes to tell them apart.
const QByteArray kLE16Mark("\xFF\xFE", 2);
const QByteArray kBE16Mark("\xFE\xFF", 2);
const QByteArray kLE32Mark("\xFF\xFE\x00\x00", 4);
const QByteArray kBE32Mark("\x00\x00\xFE\xFF", 4);

// The text as the view gives it back: CR LF line ends.
QString CrLf(QString lines) {
    // Expects lines parted by LF alone; a CR LF coming in would leave with two CRs. The parameter
    // is a copy, so the caller's text stays as it was read.
    return lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Reads, hands the text on as the view gives it back, writes.
FileError OpenAndSave(const QString& path, RecordContent& content) {
    // A failed read returns before the write, so the file is never overwritten with content that
    // was not read from it.
    const FileError read = ReadRecordFile(path, content);
    if (!read.ok())
        return read;
    // The text goes in with CR LF whatever the file had; the line end found by the read is passed
    // along so that a file of LF lines gets LF back. No stamp is asked for.
    return WriteRecordFile(path, CrLf(content.lines), content.encoding, nullptr,
                           WriteMode::FollowLink, content.lineEnd);
}

// The names in a folder as the system has them (QDir would mangle a name
// that is not valid UTF-8), hidden ones included.
QList<QByteArray> NativeNames(const QString& folder) {
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list, which a caller's comparison with
    // expected names then shows as a difference.
    DIR* dir = ::opendir(NativeFileName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
            names.append(entry->d_name);
    }
    ::closedir(dir);
    // readdir gives names in no fixed order. Sorting by bytes puts "Prog" before "caf" (50 before
    // 63), and C3 before E9 among the two accented names.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void TestRecordFormat::openAndSaveKeepsBytes_data() {
    // `file` is what lies on disk before the first round and `saved` what must lie there after it.
    // They differ where the text has no final line end, since the save adds one.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<TextEncoding>("encoding");

    QTest::newRow("utf-8") << QByteArray("Hello\r\nW\xC3\xB6rld\r\n")
                           << QByteArray("Hello\r\nW\xC3\xB6rld\r\n") << TextEncoding::Utf8;
    // Just the first mark counts as the mark of the encoding; the second is a character of the
    // text and has to come back with it.
    QTest::newRow("utf-8, two byte order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n") << TextEncoding::Utf8Bom;
    // E9 followed by a space is not valid UTF-8, so the bytes are expected to be taken as
    // windows-1252, where 80 is the euro sign.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80\r\n")
                                  << QByteArray("caf\xE9 \x80\r\n") << TextEncoding::Windows1252;

    const QByteArray le = Utf16LE(u"Gr\u00FC\u00DFe \u20AC\r\n\u65E5\u672C\r\n");
    QTest::newRow("utf-16 le with final line end")
        << kLE16Mark + le << kLE16Mark + le << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 le without final line end")
        << kLE16Mark + Utf16LE(u"a\r\nb") << kLE16Mark + Utf16LE(u"a\r\nb\r\n")
        << TextEncoding::Utf16LE;
    const QByteArray be = Utf16BE(u"Gr\u00FC\u00DFe \u20AC\r\n\u65E5\u672C\r\n");
    QTest::newRow("utf-16 be with final line end")
        << kBE16Mark + be << kBE16Mark + be << TextEncoding::Utf16BE;
    QTest::newRow("utf-16 be without final line end")
        << kBE16Mark + Utf16BE(u"a\r\nb") << kBE16Mark + Utf16BE(u"a\r\nb\r\n")
        << TextEncoding::Utf16BE;
    QTest::newRow("utf-16 le, a character beyond the basic plane")
        << kLE16Mark + Utf16LE(u"\U0001F600\r\n") << kLE16Mark + Utf16LE(u"\U0001F600\r\n")
        << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 le, a second mark is text")
        << kLE16Mark + Utf16LE(u"\uFEFFx\r\n") << kLE16Mark + Utf16LE(u"\uFEFFx\r\n")
        << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 le, lf line ends are kept")
        << kLE16Mark + Utf16LE(u"a\nb\n") << kLE16Mark + Utf16LE(u"a\nb\n")
        << TextEncoding::Utf16LE;
    // An empty text is still saved as one ended line: FF FE becomes FF FE 0D 00 0A 00.
    QTest::newRow("utf-16 le, only the mark")
        << kLE16Mark << kLE16Mark + Utf16LE(u"\r\n") << TextEncoding::Utf16LE;
    QTest::newRow("utf-32 le") << kLE32Mark + Utf32LE(U"x\u00E9\U0001F600\r\n")
                               << kLE32Mark + Utf32LE(U"x\u00E9\U0001F600\r\n")
                               << TextEncoding::Utf32LE;
    QTest::newRow("utf-32 be") << kBE32Mark + Utf32BE(U"x\u00E9\r\n")
                               << kBE32Mark + Utf32BE(U"x\u00E9\r\n") << TextEncoding::Utf32BE;
    // Not UTF-16 after all: kept byte for byte as windows-1252.
    QTest::newRow("utf-16 mark, odd length, no nul")
        << QByteArray("\xFF\xFE\x41\x42\x43") << QByteArray("\xFF\xFE\x41\x42\x43\r\n")
        << TextEncoding::Windows1252;
}

// The second round starts from the bytes the first one saved, so it shows that a final line end is
// added once and not on each save. It also reads into the content already filled: lines kept from
// the first read would turn up in the file.
void TestRecordFormat::openAndSaveKeepsBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(TextEncoding, encoding);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), file);
    RecordContent content;
    QVERIFY(OpenAndSave(path, content).ok());
    QCOMPARE(content.encoding, encoding);
    QVERIFY(content.cannotHold.isEmpty());
    QVERIFY(!content.rich);
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
    // A second round changes nothing more.
    QVERIFY(OpenAndSave(path, content).ok());
    QCOMPARE(content.encoding, encoding);
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
}

void TestRecordFormat::richTextBecomesADocument() {
    TestProgramFolder folder;
    const QString path =
        folder.writeFile(QStringLiteral("Data/m.rtf"), "{\\rtf1\\ansi {\\b bold} plain\\par}");
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    // A rich record arrives as a document in `rich` and leaves `lines` empty; for plain text
    // `rich` is null.
    QVERIFY(content.rich);
    // The closing \par can leave an empty paragraph at the end, which trimmed() takes off before
    // the comparison.
    QCOMPARE(content.rich->toPlainText().trimmed(), QStringLiteral("bold plain"));
    QVERIFY(content.lines.isEmpty());
    QCOMPARE(content.encoding, TextEncoding::Utf8);
}

void TestRecordFormat::textTheViewCannotHold_data() {
    QTest::addColumn<QByteArray>("file");
    // An empty string means that the view can hold the whole text; otherwise it is the wording
    // that names what was found.
    QTest::addColumn<QString>("found");
    QTest::newRow("plain text") << QByteArray("a\tb\x01\x7F\r\n") << QString();
    // Long texts are looked at a block at a time: a NUL in the middle of one.
    QTest::newRow("nul deep in a long record")
        << QByteArray(3000, 'a') + QByteArray(1, '\0') + QByteArray(3000, 'b')
        << QStringLiteral("NUL bytes");
    QTest::newRow("line separator deep in a long record")
        << QByteArray(3000, 'a') + "\xE2\x80\xA8" + QByteArray(3000, 'b')
        << QStringLiteral("the character U+2028");
    // 3000 characters of three bytes each make 9000 bytes, so a place counted in bytes and one
    // counted in characters are far apart here.
    QTest::newRow("long cjk record") << QByteArray("\xE6\x97\xA5").repeated(3000) << QString();
    QTest::newRow("separator in the last block of a cjk record")
        << QByteArray("\xE6\x97\xA5").repeated(3000) + "\xE2\x80\xA8"
        << QStringLiteral("the character U+2028");
    // The length is given because the literal has a NUL inside; without it the row would hold just
    // "a".
    QTest::newRow("nul in utf-8") << QByteArray("a\0b\xC3\xA9\r\n", 7)
                                  << QStringLiteral("NUL bytes");
    QTest::newRow("nul in windows-1252")
        << QByteArray("a\0b\xE9\r\n", 6) << QStringLiteral("NUL bytes");
    // Half the bytes of this text are zero, yet none of its characters is U+0000: the search has
    // to be made in the decoded text, not in the bytes.
    QTest::newRow("utf-16 le read as utf-16 has no nul")
        << kLE16Mark + Utf16LE(u"Hi\r\n") << QString();
    QTest::newRow("utf-16 le with a nul character")
        << kLE16Mark + QByteArray("H\0\0\0", 4) << QStringLiteral("NUL bytes");
    // Five bytes cannot be whole UTF-16 units, so the text is read a byte at a time and the 00
    // after H becomes a NUL character.
    QTest::newRow("utf-16 mark, odd length, nul")
        << QByteArray("\xFF\xFEH\0i", 5) << QStringLiteral("NUL bytes");
    // QTextDocument uses U+2028 for a line break inside a block and U+2029 between blocks, so
    // neither could be told from a real line end once in the view.
    QTest::newRow("line separator")
        << QByteArray("a\xE2\x80\xA8z") << QStringLiteral("the character U+2028");
    QTest::newRow("paragraph separator")
        << QByteArray("a\xE2\x80\xA9z") << QStringLiteral("the character U+2029");
    QTest::newRow("frame mark") << QByteArray("a\xEF\xB7\x90z")
                                << QStringLiteral("the character U+FDD0");
}

void TestRecordFormat::textTheViewCannotHold() {
    QFETCH(QByteArray, file);
    QFETCH(QString, found);
    TestProgramFolder folder;
    RecordContent content;
    // Text that the view cannot hold is no read error: the call succeeds and reports it in
    // `cannotHold`.
    QVERIFY(ReadRecordFile(folder.writeFile(QStringLiteral("Data/r.txt"), file), content).ok());
    QCOMPARE(content.cannotHold, found);
}

void TestRecordFormat::changeMadeElsewhere_data() {
    using namespace outsideChange;
    QTest::addColumn<QString>("how");
    QTest::addColumn<RecordChange>("change");
    // An empty `how` means that nothing is done to the file between the read and the check.
    QTest::newRow("nothing") << QString() << RecordChange::Unchanged;
    QTest::newRow(qPrintable(kTouch)) << kTouch << RecordChange::Unchanged;
    QTest::newRow(qPrintable(kSameContentInPlace))
        << kSameContentInPlace << RecordChange::Unchanged;
    // Rows that leave the content the same expect Unchanged even when the file was written anew,
    // while the same size and time with other content expects Changed: what counts is the content,
    // not the file's status.
    QTest::newRow(qPrintable(kSameContentViaRename))
        << kSameContentViaRename << RecordChange::Unchanged;
    QTest::newRow(qPrintable(kAppendInPlace)) << kAppendInPlace << RecordChange::Changed;
    QTest::newRow(qPrintable(kSameSizeSameTime)) << kSameSizeSameTime << RecordChange::Changed;
    QTest::newRow(qPrintable(kReplaceViaRename)) << kReplaceViaRename << RecordChange::Changed;
    QTest::newRow(qPrintable(kDelete)) << kDelete << RecordChange::Gone;
    QTest::newRow(qPrintable(kLinkToCopy)) << kLinkToCopy << RecordChange::Changed;
    QTest::newRow(qPrintable(kFolder)) << kFolder << RecordChange::Changed;
    // Opening a FIFO for reading can block until a writer comes, so this row also needs the check
    // to return without waiting for one. Gone is kept for a path where nothing is left; a thing of
    // another kind counts as Changed.
    QTest::newRow(qPrintable(kFifo)) << kFifo << RecordChange::Changed;
    QTest::newRow(qPrintable(kSocket)) << kSocket << RecordChange::Changed;
}

void TestRecordFormat::changeMadeElsewhere() {
    QFETCH(QString, how);
    QFETCH(RecordChange, change);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "xxxx\r\nxx\r\n");
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    // The change has to report success, or a row that expects Unchanged would pass without
    // anything having been done.
    if (!how.isEmpty())
        QVERIFY(outsideChange::ChangeFromOutside(how, path));
    QCOMPARE(CheckRecordFile(path, content.stamp), change);
}

void TestRecordFormat::ownSaveIsNoChange_data() {
    using namespace outsideChange;
    QTest::addColumn<QString>("how");
    QTest::addColumn<RecordChange>("change");
    QTest::newRow("nothing after the save") << QString() << RecordChange::Unchanged;
    QTest::newRow(qPrintable(kTouch)) << kTouch << RecordChange::Unchanged;
    QTest::newRow(qPrintable(kAppendInPlace)) << kAppendInPlace << RecordChange::Changed;
    QTest::newRow(qPrintable(kSameSizeSameTime)) << kSameSizeSameTime << RecordChange::Changed;
}

void TestRecordFormat::ownSaveIsNoChange() {
    QFETCH(QString, how);
    QFETCH(RecordChange, change);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "old\r\n");
    TextEncoding encoding = TextEncoding::Utf8;
    FileStamp stamp;
    // The write fills in the stamp, and no read follows. A stamp describing the "old" content
    // would make the row with no later change come out as Changed.
    QVERIFY(WriteRecordFile(path, u"new", encoding, &stamp).ok());
    // The stamp is of the file now in place, so checking it reads nothing.
    struct stat st {};
    QCOMPARE(::stat(NativeFileName(path).constData(), &st), 0);
    QVERIFY(StatusMatches(st, stamp));
    if (!how.isEmpty())
        QVERIFY(outsideChange::ChangeFromOutside(how, path));
    QCOMPARE(CheckRecordFile(path, stamp), change);
}

void TestRecordFormat::createOnlyNeverReplaces() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "keep\r\n");
    TextEncoding encoding = TextEncoding::Utf8;
    const FileError error = WriteRecordFile(path, u"new", encoding, nullptr, WriteMode::CreateOnly);
    // The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(error.number, int(kErrFileAlreadyExists));
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), QByteArray("keep\r\n"));
    const QString fresh = folder.dataPath() + QStringLiteral("/fresh.txt");
    // The same mode has to write where no file exists yet, so the refusal above comes from the
    // file in the way and not from the mode itself.
    QVERIFY(WriteRecordFile(fresh, u"new", encoding, nullptr, WriteMode::CreateOnly).ok());
    QCOMPARE(folder.readFile(QStringLiteral("Data/fresh.txt")), QByteArray("new\r\n"));
}

void TestRecordFormat::invalidUtf8NameKeepsItsBytes() {
    TestProgramFolder folder;
    const QByteArray latin1 = NativeFileName(folder.dataPath()) + "/caf\xE9.txt";
    // This name holds the same letter as C3 A9 where the other has the single byte E9. A path that
    // lost its raw byte on the way could land on this file, so its content is checked again at the
    // end.
    folder.writeFile(QStringLiteral("Data/caf\u00E9.txt"), "utf-8 name\r\n");
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    // QTemporaryDir cannot remove a name it cannot decode.
    const auto removeLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    // The guard is set before this check because a failing QCOMPARE returns at once. Being
    // declared after `folder`, it also runs first, while the folder still exists.
    QCOMPARE(::write(fd, "latin-1 name\r\n", 14), ssize_t(14));
    ::close(fd);

    const QString path = FileNameFromNative(latin1);
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    QCOMPARE(content.lines, QStringLiteral("latin-1 name"));
    // The stamp from the read is replaced by that of the saved file; with the old one the next
    // check would see the save as a change.
    QVERIFY(WriteRecordFile(path, u"saved", content.encoding, &content.stamp).ok());
    QCOMPARE(CheckRecordFile(path, content.stamp), RecordChange::Unchanged);
    RecordContent again;
    QVERIFY(ReadRecordFile(path, again).ok());
    QCOMPARE(again.lines, QStringLiteral("saved"));
    QCOMPARE(folder.readFile(QStringLiteral("Data/caf\u00E9.txt")), QByteArray("utf-8 name\r\n"));
    // Nothing else appeared: no temporary under a mangled name.
    QCOMPARE(NativeNames(folder.dataPath()),
             (QList<QByteArray>{"Prog", "caf\xC3\xA9.txt", "caf\xE9.txt"}));
}

void TestRecordFormat::conflictFilePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("copy");
    QTest::newRow("name and extension")
        << QStringLiteral("/d/Notes.txt") << 1
        << QStringLiteral("/d/Notes (conflict 2026-03-04 0507).txt");
    // The stem runs up to the last dot, so "a.tar.gz" gets its mark between "a.tar" and ".gz".
    QTest::newRow("only the last extension moves")
        << QStringLiteral("/d/a.tar.gz") << 1
        << QStringLiteral("/d/a.tar (conflict 2026-03-04 0507).gz");
    QTest::newRow("no extension") << QStringLiteral("/d/README") << 1
                                  << QStringLiteral("/d/README (conflict 2026-03-04 0507)");
    QTest::newRow("a dot in the folder is no extension")
        << QStringLiteral("/d.x/README") << 1
        << QStringLiteral("/d.x/README (conflict 2026-03-04 0507)");
    QTest::newRow("second copy in the same minute")
        << QStringLiteral("/d/Notes.txt") << 2
        << QStringLiteral("/d/Notes (conflict 2026-03-04 0507, 2).txt");

    // A name near the limit of 255 bytes loses the end of its stem, by whole
    // characters, so that stem, mark and extension fit: the mark and ".txt"
    // take 31 bytes, leaving 224.
    const QString mark = QStringLiteral(" (conflict 2026-03-04 0507)");
    // Builds the expected path from the stem that should be kept. For a number above 1 the closing
    // bracket is taken off the mark and the number put in before a new one: "0507)" becomes "0507,
    // 2)".
    const auto row = [&mark](const char* name, const QString& stem, const QString& ext,
                             const QString& kept, int number = 1) {
        const QString numbered =
            number == 1 ? mark : mark.chopped(1) + QStringLiteral(", %1)").arg(number);
        QTest::newRow(name) << QStringLiteral("/d/") + stem + ext << number
                            << QStringLiteral("/d/") + kept + numbered + ext;
    };
    const QString txt = QStringLiteral(".txt");
    row("ascii, 240 and .txt", QString(240, u'a'), txt, QString(240, u'a').left(224));
    row("ascii that just fits", QString(224, u'a'), txt, QString(224, u'a'));
    // ", 2" takes three bytes more, leaving 221 of the 224; ", 100" in the next row takes five,
    // leaving 219.
    row("ascii, second copy", QString(240, u'a'), txt, QString(221, u'a'), 2);
    row("ascii, copy 100", QString(240, u'a'), txt, QString(219, u'a'), 100);
    row("two-byte characters", QString(120, u'\u00E9'), txt, QString(112, u'\u00E9'));
    // 74 characters take 222 bytes and a 75th would need 225, so two of the 224 stay unused.
    row("three-byte characters are never split", QString(80, u'\u65E5'), txt,
        QString(74, u'\u65E5'));
    row("one byte off a three-byte boundary", QStringLiteral("a") + QString(80, u'\u65E5'), txt,
        QStringLiteral("a") + QString(74, u'\u65E5'));
    const QString emoji = QStringLiteral("\U0001F600");
    // Each of these is four bytes in the file name but two units in the QString: 224 / 4 = 56 are
    // kept.
    row("four-byte characters", emoji.repeated(60), txt, emoji.repeated(56));
    // Bytes of a name that is not UTF-8 are one byte each.
    const QString latin1 = FileNameFromNative(QByteArray(240, '\xE9'));
    row("bytes that are not utf-8", latin1, txt, latin1.left(224));
    // The extension takes 41 bytes with its dot and the mark 27, which leaves 255 - 68 = 187 for
    // the stem.
    row("a long extension is kept", QString(200, u'a'), QStringLiteral(".") + QString(40, u'x'),
        QString(187, u'a'));
    // What follows the last dot cannot leave room for the mark: the name is
    // cut as a whole, the mark at its end.
    QTest::newRow("an extension too long to be one")
        << QStringLiteral("/d/a.") + QString(250, u'x') << 1
        << QStringLiteral("/d/a.") + QString(226, u'x') + mark;
}

void TestRecordFormat::conflictFilePath() {
    QFETCH(QString, path);
    QFETCH(int, number);
    QFETCH(QString, copy);
    // The mark shows 0507 for 05:07:59: the seconds are dropped, not rounded up.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 7, 59));
    QCOMPARE(ConflictFilePath(path, when, number), copy);
    // The limit is one of bytes, so the name is measured in its native form; the QString's own
    // size would be too small for accented or CJK names.
    QVERIFY(NativeFileName(LastPathPart(copy)).size() <= 255);
}

NOTELODE_TEST_MAIN(TestRecordFormat)
// A record of megabytes is decoded a piece at a time, its bytes let go behind;
// the text, encoding, line end and stamp are those of its bytes decoded whole.
void TestRecordFormat::largeRecordReadsAsItsWholeBytesDecode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    // The rows place their critical bytes around this size. They hit a cut between two pieces just
    // as long as it agrees with the size the reader works in.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    // Lines of UTF-8 up to `size` bytes, then `tail`.
    const auto utf8 = [](qsizetype size, const QByteArray& lineEnd, const QByteArray& tail) {
        QByteArray out;
        // The literal is in two parts because "e" is a hex digit and would otherwise be read into
        // the escape before it.
        for (int i = 0; out.size() < size; ++i)
            out += "Gr\xC3\xBC\xC3\x9F"
                   "e " +
                   QByteArray::number(i) + lineEnd;
        // Cuts to the exact size, so that `tail` begins at byte offset `size`.
        out.truncate(size);
        return out + tail;
    };
    const auto wide = [](const QString& text, QStringConverter::Encoding codec, const char* mark,
                         qsizetype markSize) {
        // The encoder writes no byte order mark by default, so the mark is put in front by hand,
        // with its size given for the one that contains zero bytes.
        QStringEncoder encode(codec);
        return QByteArray(mark, markSize) + QByteArray(encode(text));
    };
    QString text;
    // Counts UTF-16 units, so the text takes at least two pieces once encoded. The growing number
    // changes the length of the lines, which moves their characters to different offsets.
    for (int i = 0; text.size() < kPiece; ++i)
        text += QStringLiteral(u"z\u00FC\U0001F600 %1\r\n").arg(i);
    QTest::newRow("utf-8, CR LF") << utf8(3 * kPiece / 2, "\r\n", "end") << TextEncoding::Utf8;
    QTest::newRow("utf-8 with a mark, LF")
        << "\xEF\xBB\xBF" + utf8(3 * kPiece / 2, "\n", "end\n") << TextEncoding::Utf8Bom;
    QTest::newRow("utf-8, CR alone") << utf8(3 * kPiece / 2, "\r", "") << TextEncoding::Utf8;
    // The first byte of the euro sign, E2, is the last of the first piece; 82 AC open the second.
    QTest::newRow("utf-8, a character cut between two pieces")
        << utf8(kPiece - 1, "\r\n", "\xE2\x82\xAC and on\r\n") << TextEncoding::Utf8;
    // The CR ends the first piece and the LF starts the second. Taken as two line ends, they would
    // give one line too many.
    QTest::newRow("a CR LF cut between two pieces")
        << utf8(kPiece - 1, "\n", "\r\nx") << TextEncoding::Utf8;
    // The first piece alone is good UTF-8; the E9 in the second means that the text already
    // decoded has to be done over as windows-1252.
    QTest::newRow("not utf-8 only in the second piece: windows-1252")
        << utf8(kPiece + 100, "\r\n", "caf\xE9\r\n") << TextEncoding::Windows1252;
    QTest::newRow("a character the view cannot hold")
        << utf8(kPiece + 10, "\r\n", QByteArray("a\0b", 3)) << TextEncoding::Utf8;
    QTest::newRow("utf-16 le") << wide(text, QStringConverter::Utf16LE, "\xFF\xFE", 2)
                               << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 be") << wide(text, QStringConverter::Utf16BE, "\xFE\xFF", 2)
                               << TextEncoding::Utf16BE;
    QTest::newRow("utf-32 le") << wide(text, QStringConverter::Utf32LE, "\xFF\xFE\0\0", 4)
                               << TextEncoding::Utf32LE;
    // 2 + 1048576 + 1 bytes is an odd number, so the record cannot be UTF-16 in spite of its mark,
    // and FF is no UTF-8 either.
    QTest::newRow("a utf-16 mark before bytes that are none: windows-1252")
        << QByteArray("\xFF\xFE", 2) + utf8(kPiece, "\r\n", "x") << TextEncoding::Windows1252;
}

void TestRecordFormat::largeRecordReadsAsItsWholeBytesDecode() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    // Decoding all the bytes in one call gives the reference. Its encoding is checked against the
    // row first, so that both ways being wrong alike does not pass.
    const DecodedText whole = DecodeText(bytes);
    QCOMPARE(whole.encoding, encoding);
    LineEnd lineEnd = LineEnd::CrLf;
    const QString lines = SplitRecordLines(whole.text, &lineEnd);
    QCOMPARE(content.encoding, encoding);
    // The sizes are compared before the text because a failure then shows two numbers, where the
    // QVERIFY says just that the texts differ.
    QCOMPARE(content.lines.size(), lines.size());
    QVERIFY(content.lines == lines);
    QCOMPARE(content.lineEnd, lineEnd);
    QCOMPARE(content.cannotHold, TextViewCannotHold(lines));
    // Size and hash are those of the raw file, mark and line ends included, not of the decoded
    // text.
    QCOMPARE(content.stamp.size, bytes.size());
    QCOMPARE(content.stamp.hash, ContentHash(bytes));
    // The stamp is the file's: a look at it now finds nothing changed.
    QCOMPARE(CheckRecordFile(path, content.stamp), RecordChange::Unchanged);
}

#include "test_record_format.moc"
