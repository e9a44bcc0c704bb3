/*
 * Checks the layer between the program's text and the disk: bytes turned into text and back, line
 * splitting, file reads and replacing writes, stored settings, file names and error messages. Most
 * tests are table driven: a slot ending in _data fills rows, and Qt Test runs the slot without
 * that ending once per row, fetching the columns by name. Conversions are checked in both
 * directions, because text or a name that does not turn back into the same bytes would damage a
 * record or lose a file. Tests that touch the disk make their own TestProgramFolder, so they share
 * no files.
 */
#include "platform/file_names.h"
#include "platform/safe_file.h"
#include "platform/settings_store.h"
#include "platform/text_codec.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// addColumn and QFETCH carry values through Qt's metatype system, so this enum can be a column
// only once it is declared to it.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// The system's wording depends on the C library and the locale, so expected messages are built
// from it at run time. The bytes come in the locale's encoding, hence fromLocal8Bit.
QString Strerror(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

// Qt Test finds tests through the meta-object: a private slot is a test, unless its name ends in
// _data, which makes it the row source of the slot it is named after. A new test must be declared
// here to be run.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void decodeText_data();
    void decodeText();
    void windows1252EveryByteRoundTrips();
    void encodeText_data();
    void encodeText();
    void splitRecordLines_data();
    void splitRecordLines();
    void readRegularFileRefusesNonFiles();
    void readRegularFileTooLargeForMemoryClosesIt();
    void writeSafelyReplacesWholeAndFollowsLinks();
    void writeSafelyFailureLeavesFileAlone();
    void settingsStoreRoundTrip();
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void shownFileName_data();
    void shownFileName();
    void lastPathPart_data();
    void lastPathPart();
    void errorDescriptions_data();
    void errorDescriptions();
};

// The rows follow the choice DecodeText has to make: a byte order mark decides first, then valid
// UTF-8, and Windows-1252 takes what fits neither. The text column never holds the mark itself;
// the encoding column is what remembers it for writing.
void TestPlatform::decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("ascii is utf-8")
        << QByteArray("abc") << QStringLiteral("abc") << TextEncoding::Utf8;
    QTest::newRow("utf-8 umlaut") << QByteArray("\xC3\xA4") << QStringLiteral(u"\u00E4")
                                  << TextEncoding::Utf8;
    QTest::newRow("bom kept as encoding")
        << QByteArray("\xEF\xBB\xBFhi") << QStringLiteral("hi") << TextEncoding::Utf8Bom;
    // E9 opens a three-byte sequence in UTF-8, but nothing follows it here, so the bytes are not
    // UTF-8 and E9 is read as one character.
    QTest::newRow("lone latin-1 byte is 1252")
        << QByteArray("caf\xE9") << QStringLiteral(u"caf\u00E9") << TextEncoding::Windows1252;
    QTest::newRow("euro sign in 1252")
        << QByteArray("\x80") << QStringLiteral(u"\u20AC") << TextEncoding::Windows1252;
    // C3 needs a second byte. One broken sequence at the very end is enough to make the whole text
    // Windows-1252, where C3 is U+00C3.
    QTest::newRow("truncated utf-8")
        << QByteArray("a\xC3") << QStringLiteral(u"a\u00C3") << TextEncoding::Windows1252;
    QTest::newRow("empty") << QByteArray() << QString() << TextEncoding::Utf8;
    // The length is given because the bytes contain NUL, at which the constructor without a length
    // would stop. After the mark, 68 00 is U+0068 and E9 00 is U+00E9.
    QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFEh\0\xE9\0", 6)
                                    << QStringLiteral(u"h\u00E9") << TextEncoding::Utf16LE;
    QTest::newRow("utf-16 be mark") << QByteArray("\xFE\xFF\0h\x20\xAC", 6)
                                    << QStringLiteral(u"h\u20AC") << TextEncoding::Utf16BE;
    // FF FE 00 00 also begins with the UTF-16 mark FF FE, so the longer mark has to be tried
    // first. Read as UTF-16, the same bytes would give NUL, h, NUL.
    QTest::newRow("utf-32 le mark, not utf-16 le")
        << QByteArray("\xFF\xFE\0\0h\0\0\0", 8) << QStringLiteral("h") << TextEncoding::Utf32LE;
    QTest::newRow("utf-32 be mark")
        << QByteArray("\0\0\xFE\xFF\0\0\0h", 8) << QStringLiteral("h") << TextEncoding::Utf32BE;
    // A last byte no UTF-16 character can use: not UTF-16 at all.
    QTest::newRow("utf-16 mark, odd length")
        << QByteArray("\xFF\xFEh\0i", 5) << QStringLiteral(u"\u00FF\u00FEh") + QChar(0) + u'i'
        << TextEncoding::Windows1252;
    // Not UTF-32, but the mark begins with UTF-16's, and that reads it exactly.
    QTest::newRow("utf-32 mark, value past the last character, is utf-16")
        << QByteArray("\xFF\xFE\0\0\0\0\x11\0", 8) << QString(2, QChar(0)) + QChar(0x11)
        << TextEncoding::Utf16LE;
}

// Besides decoding, each row is encoded again with the encoding just found and must give the
// original bytes, so opening a file loses nothing.
void TestPlatform::decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    const DecodedText d = DecodeText(bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(d.encoding, encoding);
    // EncodeText takes the encoding by reference and changes it when the text does not fit. It
    // gets a copy, and the last comparison shows that decoded text never needed such a change.
    TextEncoding enc = d.encoding;
    QCOMPARE(EncodeText(d.text, enc), bytes);
    QCOMPARE(enc, encoding);
}

// Windows-1252 leaves a few byte values undefined, 0x81 among them. They still need a character of
// their own, or a file holding them could not be written back.
void TestPlatform::windows1252EveryByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    // One character per byte: a dropped byte or one turned into a surrogate pair would change this
    // count.
    QCOMPARE(text.size(), 256);
    QByteArray back;
    QVERIFY(EncodeWindows1252(text, back));
    QCOMPARE(back, all);
}

// The requested and written columns differ where the text has a character that the requested
// encoding cannot hold.
void TestPlatform::encodeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("requested");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("written");
    // One character outside Windows-1252 moves the whole text to UTF-8. The U+00E9 before it would
    // have been the byte E9 but becomes C3 A9, so the output never mixes two encodings.
    QTest::newRow("cjk does not fit 1252: utf-8")
        << QStringLiteral(u"caf\u00E9 \u65E5") << TextEncoding::Windows1252
        << QByteArray("caf\xC3\xA9 \xE6\x97\xA5") << TextEncoding::Utf8;
    // The string holds this character as two surrogates; they have to be joined into one four-byte
    // sequence, not written as two separate ones.
    QTest::newRow("emoji does not fit 1252: utf-8")
        << QStringLiteral(u"a\U0001F600") << TextEncoding::Windows1252
        << QByteArray("a\xF0\x9F\x98\x80") << TextEncoding::Utf8;
    QTest::newRow("1252 punctuation stays 1252")
        << QStringLiteral(u"\u20AC caf\u00E9 \u201Cq\u201D") << TextEncoding::Windows1252
        << QByteArray("\x80 caf\xE9 \x93q\x94") << TextEncoding::Windows1252;
    QTest::newRow("undefined 1252 byte read back stays 1252")
        << QStringLiteral(u"\u0081") << TextEncoding::Windows1252 << QByteArray("\x81")
        << TextEncoding::Windows1252;
    QTest::newRow("bom kept") << QStringLiteral(u"\u65E5") << TextEncoding::Utf8Bom
                              << QByteArray("\xEF\xBB\xBF\xE6\x97\xA5") << TextEncoding::Utf8Bom;
    QTest::newRow("utf-8 without bom") << QStringLiteral(u"\u00E9") << TextEncoding::Utf8
                                       << QByteArray("\xC3\xA9") << TextEncoding::Utf8;
}

void TestPlatform::encodeText() {
    QFETCH(QString, text);
    QFETCH(TextEncoding, requested);
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, written);
    TextEncoding enc = requested;
    const QByteArray out = EncodeText(text, enc);
    QCOMPARE(out, bytes);
    QCOMPARE(enc, written);
    // A question mark is the usual substitute for a character a converter cannot write. No row has
    // one in its text, so finding one here means that text was lost.
    QVERIFY(!out.contains('?'));
}

// The result is one string with LF between the lines. CR LF, CR and LF each end a line, and the
// last line end only closes the final line, so it adds no empty one.
void TestPlatform::splitRecordLines_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("lines");
    QTest::newRow("final crlf is a terminator")
        << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb");
    QTest::newRow("no final line end") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    // Two line ends: the first closes "a", the second closes an empty line. One separator is
    // therefore left.
    QTest::newRow("empty last line kept") << QStringLiteral("a\r\n\r\n") << QStringLiteral("a\n");
    QTest::newRow("lone cr and lf") << QStringLiteral("a\rb\nc") << QStringLiteral("a\nb\nc");
    QTest::newRow("only a line end") << QStringLiteral("\r\n") << QString();
    // The first CR stands alone and the second belongs to the LF. That makes two line ends, not
    // three, so the result is "a" and one empty line.
    QTest::newRow("cr before crlf") << QStringLiteral("a\r\r\n") << QStringLiteral("a\n");
    QTest::newRow("final lone cr") << QStringLiteral("a\r") << QStringLiteral("a");
    QTest::newRow("two lf") << QStringLiteral("a\n\n") << QStringLiteral("a\n");
    QTest::newRow("empty") << QString() << QString();
}

void TestPlatform::splitRecordLines() {
    QFETCH(QString, input);
    QFETCH(QString, lines);
    QCOMPARE(SplitRecordLines(input), lines);
}

void TestPlatform::readRegularFileRefusesNonFiles() {
    TestProgramFolder folder;
    const QString fifo = folder.dataPath() + QStringLiteral("/pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray data;
    // A FIFO with no writer would block a plain open(); ours must return.
    QCOMPARE(ReadRegularFile(fifo, data).number, int(kErrPathFileAccess));
    // A folder gets the same error number as the FIFO, while a path with nothing there is told
    // apart as not found.
    QCOMPARE(ReadRegularFile(folder.progPath(), data).number, int(kErrPathFileAccess));
    QCOMPARE(ReadRegularFile(folder.dataPath() + QStringLiteral("/none"), data).number,
             int(kErrFileNotFound));
    const QString file = folder.writeFile(QStringLiteral("Data/a.txt"), "hello");
    // The buffer has been through three refused reads by now; a good read must leave exactly the
    // file's bytes in it.
    QVERIFY(ReadRegularFile(file, data).ok());
    QCOMPARE(data, QByteArray("hello"));
}

// Open descriptors of this process.
int OpenFileCount() {
    // The entries are links, many to pipes or sockets, which are listed only with QDir::System.
    // Listing the folder takes a descriptor itself, so the number means something only when
    // compared with another call's.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// A file too large for the memory left fails to read with bad_alloc, which
// its callers report; the file read must not stay open behind it.
void TestPlatform::readRegularFileTooLargeForMemoryClosesIt() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer stops the program at an allocation this large instead
    // of failing it; the plain build runs this test.
    QSKIP("AddressSanitizer refuses allocations this large by stopping");
#endif
    // A system that grants any allocation would read terabytes of zeros.
    QFile overcommit(QStringLiteral("/proc/sys/vm/overcommit_memory"));
    // In mode 1 the kernel refuses no allocation, so bad_alloc would not come. If the setting
    // cannot be read, the test goes on.
    if (overcommit.open(QIODevice::ReadOnly) && overcommit.readAll().trimmed() == "1")
        QSKIP("this system grants every allocation");
    TestProgramFolder folder;
    // The file starts as one byte and is then stretched to 1 << 42 bytes, which is 4 TiB. The
    // shift needs off_t, since it would overflow an int.
    const QString file = folder.writeFile(QStringLiteral("Data/huge.txt"), "x");
    // Sparse: it takes no room on the disk.
    if (::truncate(NativeFileName(file).constData(), off_t(1) << 42) != 0)
        QSKIP("this file system holds no file that large");
    const int before = OpenFileCount();
    QByteArray data;
    bool failed = false;
    try {
        ReadRegularFile(file, data);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // Without this check the descriptor count alone would also pass for a read that returned
    // normally and closed its file.
    QVERIFY(failed);
    QCOMPARE(OpenFileCount(), before);
}

void TestPlatform::writeSafelyReplacesWholeAndFollowsLinks() {
    TestProgramFolder folder;
    const QString target = folder.writeFile(QStringLiteral("elsewhere/t.txt"), "old");
    const QString link = folder.dataPath() + QStringLiteral("/link.txt");
    QVERIFY(QFile::link(target, link));
    QVERIFY(WriteFileSafely(link, "new content").ok());
    // Renaming a new file onto the link's own path would make it a plain file and leave "old" in
    // the target. This check and the next one together rule that out.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/t.txt")), QByteArray("new content"));
}

void TestPlatform::writeSafelyFailureLeavesFileAlone() {
    TestProgramFolder folder;
    // A path below a regular file can never be created.
    const QString file = folder.writeFile(QStringLiteral("Data/a.txt"), "keep");
    // The path treats a.txt as a folder. The system refuses that even for root, unlike a write
    // that only permission bits forbid.
    const FileError e = WriteFileSafely(file + QStringLiteral("/sub"), "x");
    QVERIFY(!e.ok());
    QVERIFY(!e.description.isEmpty());
    QCOMPARE(folder.readFile(QStringLiteral("Data/a.txt")), QByteArray("keep"));
}

void TestPlatform::settingsStoreRoundTrip() {
    TestProgramFolder folder;
    auto store = QtSettingsStore::FromFile(folder.path() + QStringLiteral("/s.ini"));
    // Nothing is stored yet, so the default comes back.
    QCOMPARE(store->GetSetting("Options", "Show Tips at Startup", "1"), QStringLiteral("1"));
    store->SaveSetting("Options", "Show Tips at Startup", "0");
    auto again = QtSettingsStore::FromFile(folder.path() + QStringLiteral("/s.ini"));
    // The default is again "1", so a value that was not kept would show up here as "1" instead of
    // "0".
    QCOMPARE(again->GetSetting("Options", "Show Tips at Startup", "1"), QStringLiteral("0"));
    // The user's own store must resolve inside the test's home, never the real one.
    QtSettingsStore user(QStringLiteral("Notelode"));
    QVERIFY(user.FileName().startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
}

// A name has two forms: the native bytes, which must come back exactly, and a visible form in
// which a byte that is not UTF-8 appears as a backslash, x and two hex digits.
void TestPlatform::fileNamesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<QString>("visible");
    QTest::newRow("ascii") << QByteArray("notes.txt") << QStringLiteral("notes.txt");
    QTest::newRow("valid utf-8") << QByteArray("caf\xc3\xa9.txt")
                                 << QStringLiteral("caf\u00e9.txt");
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("truncated sequence at end") << QByteArray("a\xc3") << QStringLiteral("a\\xC3");
    // C0 AF is an overlong spelling of the slash, 2F. Accepting it would turn part of a name into
    // a path separator, so both bytes stay separate.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xC0\\xAF");
    // ED B2 80 would decode to DC80, a lone surrogate, which UTF-8 does not allow. Each of the
    // three bytes is therefore kept and shown by itself.
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xb2\x80") << QStringLiteral("\\xED\\xB2\\x80");
    // U+10480's low surrogate is DC80: a real character, not a kept byte.
    QTest::newRow("supplementary character")
        << QByteArray("\xf0\x90\x92\x80") << QString::fromUcs4(U"\U00010480");
    QTest::newRow("every high byte")
        << QByteArray("\x80\xff\xfe") << QStringLiteral("\\x80\\xFF\\xFE");
}

void TestPlatform::fileNamesKeepTheirBytes() {
    QFETCH(QByteArray, native);
    QFETCH(QString, visible);
    const QString name = FileNameFromNative(native);
    // If this did not hold, a name taken from a folder listing could no longer open its own file.
    QCOMPARE(NativeFileName(name), native);
    QCOMPARE(VisibleFileName(name), visible);
}

void TestPlatform::shownFileName_data() {
    QTest::addColumn<QByteArray>("name"); // as the folder holds it
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain name") << QByteArray("Notes.txt") << QStringLiteral("Notes.txt");
    QTest::newRow("accents and other scripts stay")
        << QStringLiteral(u"Caf\u00E9 \u65E5\u672C \U0001F600.txt").toUtf8()
        << QStringLiteral(u"Caf\u00E9 \u65E5\u672C \U0001F600.txt");
    QTest::newRow("byte that is not UTF-8")
        << QByteArray("caf\xE9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("line break") << QByteArray("Shopping\nTaxes.txt")
                                << QStringLiteral("Shopping\\u000ATaxes.txt");
    QTest::newRow("tab, escape and delete")
        << QByteArray("a\tb\x1B[31mred\x7F") << QStringLiteral("a\\u0009b\\u001B[31mred\\u007F");
    // C2 85 is valid UTF-8 for the control character U+0085, while the lone 85 is just a byte.
    // Their escapes differ, so the two names do not look alike.
    QTest::newRow("C1 control as UTF-8 beside the same byte alone")
        << QByteArray("x\xC2\x85y\x85") << QStringLiteral("x\\u0085y\\x85");
    // Shown unescaped, the override would draw the rest from right to left, and "txt.exe" would
    // read as "exe.txt".
    QTest::newRow("right-to-left override")
        << QStringLiteral(u"\u202Etxt.exe").toUtf8() << QStringLiteral("\\u202Etxt.exe");
    QTest::newRow("zero width space")
        << QStringLiteral(u"a\u200Bb").toUtf8() << QStringLiteral("a\\u200Bb");
    QTest::newRow("format character past the first plane")
        << QStringLiteral(u"tag\U000E0041").toUtf8() << QStringLiteral("tag\\U000E0041");
}

void TestPlatform::shownFileName() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QCOMPARE(ShownFileName(FileNameFromNative(name)), shown);
}

void TestPlatform::lastPathPart_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("part");
    QTest::newRow("file in a folder") << QByteArray("/home/u/Notes.txt") << QByteArray("Notes.txt");
    QTest::newRow("no folder") << QByteArray("Notes.txt") << QByteArray("Notes.txt");
    // The part is what follows the last slash, so a path that ends in one gives an empty result,
    // not the folder's name.
    QTest::newRow("a folder's path ends with nothing") << QByteArray("/home/u/") << QByteArray();
    QTest::newRow("a byte that is not UTF-8 stays")
        << QByteArray("/d\xE9j\xE0/caf\xE9.txt") << QByteArray("caf\xE9.txt");
}

void TestPlatform::lastPathPart() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, part);
    // Compared as native bytes, which shows that cutting the path leaves bytes that are not UTF-8
    // as they were.
    QCOMPARE(NativeFileName(LastPathPart(FileNameFromNative(path))), part);
}

// A description is the program's words, then the system's in brackets, then a colon and the path.
// The brackets go when both say the same, and the colon and path go when no path is given.
void TestPlatform::errorDescriptions_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    const QString record = QStringLiteral("/home/u/Data/r.txt");
    QTest::newRow("the system's words are not repeated")
        << EACCES << record << int(kErrPermissionDenied)
        << QStringLiteral("Permission denied: /home/u/Data/r.txt");
    // A read-only file system shares its number with a refused permission, so only the words in
    // brackets tell the user which it was.
    QTest::newRow("the system's words when they say more")
        << EROFS << record << int(kErrPermissionDenied)
        << QStringLiteral("Permission denied (%1): /home/u/Data/r.txt").arg(Strerror(EROFS));
    QTest::newRow("full disk")
        << ENOSPC << record << int(kErrDiskFull)
        << QStringLiteral("Disk full (%1): /home/u/Data/r.txt").arg(Strerror(ENOSPC));
    QTest::newRow("no path given") << ENOENT << QString() << int(kErrFileNotFound)
                                   << QStringLiteral("File not found (%1)").arg(Strerror(ENOENT));
    QTest::newRow("a name that is not utf-8 shows its bytes")
        << EISDIR << FileNameFromNative("/d/caf\xE9.txt") << int(kErrPathFileAccess)
        << QStringLiteral("Path/File access error (%1): /d/caf\\xE9.txt").arg(Strerror(EISDIR));
    // A line break in the name would make the message show a second line
    // that looks like another file.
    QTest::newRow("a control character in the name shows escaped")
        << EACCES << QStringLiteral("/d/a\nb.txt") << int(kErrPermissionDenied)
        << QStringLiteral("Permission denied: /d/a\\u000Ab.txt");
}

void TestPlatform::errorDescriptions() {
    QFETCH(int, err);
    QFETCH(QString, path);
    QFETCH(int, number);
    QFETCH(QString, description);
    const FileError e = FileErrorFromErrno(err, path);
    QCOMPARE(e.number, number);
    QCOMPARE(e.description, description);
}

NOTELODE_TEST_MAIN(TestPlatform)
#include "test_platform.moc"
