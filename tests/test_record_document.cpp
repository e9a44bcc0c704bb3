/*
 * Opens records in a real view, changes and saves them, and compares what is then on the disk:
 * bytes, line ends, names, mode and owner. Doc ties the view, a dialog script and the document
 * together under a fixed clock. A test writes a file, opens it, queues its answers and only then
 * calls Save, because the questions are answered from that queue while Save runs. The tests of
 * outside changes alter the file between opening and saving, or while a question waits, and then
 * check both the question asked and what each path holds. The last tests replace the script with
 * real message boxes, whose buttons are pressed through the event loop.
 */
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "platform/file_names.h"
#include "support/outside_change.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// These enums are used as columns of test tables, which store their values in QVariant. The
// declarations have to stand outside any namespace and before the first use as a column.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(MsgResult)
Q_DECLARE_METATYPE(LineEnd)

// The record document on its own view: what reaches the disk when a record
// is opened and saved.
class TestRecordDocument : public QObject {
    Q_OBJECT
private slots:
    void openAndSaveKeepsBytes_data();
    void openAndSaveKeepsBytes();
    void largeRecordRoundTrips();
    void lineEndsAreKept_data();
    void lineEndsAreKept();
    void linkedRecordWritesTarget();
    void saveRefusesRecordReplacedByFifo();
    void saveKeepsPermissions();
    void everyByteRoundTripsOrBlocksSaving_data();
    void everyByteRoundTripsOrBlocksSaving();
    void unsavableRecordOpensReadOnly();
    void changedElsewhereAsks_data();
    void changedElsewhereAsks();
    void conflictCopyNeverReplacesAFile();
    void changedWhileAsked_data();
    void changedWhileAsked();
    void newFileTakesTheRecordsMode_data();
    void newFileTakesTheRecordsMode();
    void conflictCopyOfALongName();
    void linkPutInPlaceIsReplacedNotFollowed();
    void saveOntoInvalidUtf8Name();
    void saveKeepsOwnerForRoot();
    void modifiedChangedIsSignalled();
    void realConflictBoxOffersThreeWays_data();
    void realConflictBoxOffersThreeWays();
    void realSaveQuestionIsLeftOnlyByItsButtons_data();
    void realSaveQuestionIsLeftOnlyByItsButtons();
};

namespace {

// The half minute is there on purpose for the name below: 09:41:30 becomes "0941", as a copy's
// name carries hours and minutes but no seconds.
const QDateTime kConflictTime(QDate(2026, 12, 22), QTime(9, 41, 30));
const QString kCopyName = QStringLiteral("r (conflict 2026-12-22 0941).txt");

struct Doc {
    // The document is given references to the view and the dialogs, so both are declared before it
    // and outlive it.
    RichTextBox view;
    ScriptedDialogs dialogs;
    RecordDocument doc{view, dialogs, {}, nullptr};

    Doc() {
        // Without the fixed clock the name of a conflict copy would change from minute to minute
        // and could not be compared.
        doc.SetClock([] { return kConflictTime; });
    }

    void Open(const QString& path) { doc.Open(path); }
    // Writes the record r.txt into the folder and opens it.
    QString OpenRecord(const TestProgramFolder& folder, const QByteArray& bytes) {
        const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
        doc.Open(path);
        return path;
    }
    // Queues one Yes and saves. Save writes even when nothing was edited, which the round-trip
    // tests rely on: they open a record and save it straight away.
    bool SaveAnsweringYes() {
        dialogs.messageAnswers.push_back(MsgResult::Yes);
        return doc.Save();
    }
};

// Repeats whole lines until at least totalBytes are reached, so the result may be longer by up to
// one line less a byte; the reserve allows for that. The line must not be empty, or the loop would
// never end.
QByteArray Repeat(const QByteArray& line, qsizetype totalBytes) {
    QByteArray out;
    out.reserve(totalBytes + line.size());
    while (out.size() < totalBytes)
        out += line;
    return out;
}

} // namespace

void TestRecordDocument::openAndSaveKeepsBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<TextEncoding>("encoding");

    // NUL is the one byte the view cannot give back; see everyByteRoundTripsOrBlocksSaving.
    QByteArray every1252;
    // CR and LF are left out because they would count as line ends of their own. The remaining 253
    // values run upwards, so 80 follows 7F directly, which is not valid UTF-8 and makes the record
    // windows-1252.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            every1252.append(char(b));
    }
    every1252 += "\r\n";

    // Records that end with CR LF come back byte for byte.
    QTest::newRow("utf-8 with crlf")
        << QByteArray("Hello\r\nW\xC3\xB6rld\r\n") << QByteArray("Hello\r\nW\xC3\xB6rld\r\n")
        << TextEncoding::Utf8;
    // The mark is not part of the text but is remembered with the encoding, and is written again
    // on saving.
    QTest::newRow("utf-8 with bom")
        << QByteArray("\xEF\xBB\xBFz\xC3\xBC\r\n") << QByteArray("\xEF\xBB\xBFz\xC3\xBC\r\n")
        << TextEncoding::Utf8Bom;
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n")
                                  << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n")
                                  << TextEncoding::Windows1252;
    // C3 announces a second byte and gets a CR, which is enough to rule out UTF-8. FF FE stands in
    // the middle of the file here, so it is no byte order mark.
    QTest::newRow("invalid utf-8")
        << QByteArray("a\xC3\r\n\xFF\xFE\xC0\xAF\r\n")
        << QByteArray("a\xC3\r\n\xFF\xFE\xC0\xAF\r\n") << TextEncoding::Windows1252;
    // The mark promises UTF-8, but E9 before a CR breaks it. The whole file is then taken as
    // windows-1252, and the mark's three bytes have to come back as ordinary characters.
    QTest::newRow("bom then invalid utf-8")
        << QByteArray("\xEF\xBB\xBF\xE9\r\n") << QByteArray("\xEF\xBB\xBF\xE9\r\n")
        << TextEncoding::Windows1252;
    QTest::newRow("every windows-1252 byte but nul")
        << every1252 << every1252 << TextEncoding::Windows1252;
    // Only the last line end is taken off on opening. Taking off both would lose the blank line on
    // the next save.
    QTest::newRow("blank last line")
        << QByteArray("a\r\n\r\n") << QByteArray("a\r\n\r\n") << TextEncoding::Utf8;
    QTest::newRow("only a line end")
        << QByteArray("\r\n") << QByteArray("\r\n") << TextEncoding::Utf8;
    // Save keeps the record's line ends and always ends the text with one;
    // see lineEndsAreKept.
    QTest::newRow("no final line end")
        << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n") << TextEncoding::Utf8;
    QTest::newRow("lf line ends") << QByteArray("a\nb\n") << QByteArray("a\nb\n")
                                  << TextEncoding::Utf8;
    QTest::newRow("cr line ends") << QByteArray("a\rb\r") << QByteArray("a\rb\r")
                                  << TextEncoding::Utf8;
    // An empty file and one with nothing but a line end both show an empty text, so both are saved
    // as one CR LF.
    QTest::newRow("empty record") << QByteArray() << QByteArray("\r\n") << TextEncoding::Utf8;
}

void TestRecordDocument::openAndSaveKeepsBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(TextEncoding, encoding);
    TestProgramFolder folder;
    Doc d;
    const QString path = d.OpenRecord(folder, file);
    QCOMPARE(d.doc.OpenedFile(), path);
    // The encoding is settled on opening, before anything is saved, and Save uses the one found
    // here.
    QCOMPARE(d.doc.SaveEncoding(), encoding);
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
    // A second round changes nothing more: no growth on each save.
    d.Open(path);
    // A record without a final line end gains one on the first save, so "a\\r\\nb" becomes
    // "a\\r\\nb\\r\\n". Adding one each time would show up here.
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
}

void TestRecordDocument::largeRecordRoundTrips() {
    TestProgramFolder folder;
    // 50 MB of windows-1252 text, so both the fallback decoder and the
    // encoder run over the whole record.
    const QByteArray file =
        Repeat("Zeile mit Umlauten \xE4\xF6\xFC und einem Euro \x80 am Ende\r\n", 50 << 20);
    const QString path = folder.writeFile(QStringLiteral("Data/big.txt"), file);
    Doc d;
    d.Open(path);
    QCOMPARE(d.doc.OpenedFile(), path);
    QCOMPARE(d.doc.SaveEncoding(), TextEncoding::Windows1252);
    // In windows-1252 one byte is one character, and Text() gives the line ends inside the text as
    // CR LF, two characters each. Only the final line end is missing, hence the 2.
    QCOMPARE(d.view.Text().size(), file.size() - 2);
    QVERIFY(d.SaveAnsweringYes());
    QVERIFY(folder.readFile(QStringLiteral("Data/big.txt")) == file);
}

namespace {

// The text's bytes as a file in that encoding holds them, with its mark.
QByteArray Encoded(const QString& text, TextEncoding encoding) {
    // The encoder writes no byte order mark by default, so the mark is put in front by hand.
    const auto in = [&text](QStringConverter::Encoding e, QByteArray mark) {
        QStringEncoder encoder(e);
        return mark + QByteArray(encoder(text));
    };
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Windows1252:
        // The text is Latin-1, which windows-1252 writes the same.
        return text.toLatin1();
    case TextEncoding::Utf16LE:
        return in(QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2));
    case TextEncoding::Utf16BE:
        return in(QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2));
    case TextEncoding::Utf32LE:
        // The length is needed because the mark contains zero bytes. Read as a plain C string it
        // would end after FF FE, and the big-endian one below would be empty.
        return in(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\x00\x00", 4));
    case TextEncoding::Utf32BE:
        return in(QStringConverter::Utf32BE, QByteArray("\x00\x00\xFE\xFF", 4));
    }
    return {};
}

} // namespace

void TestRecordDocument::lineEndsAreKept_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<LineEnd>("kept");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("background");
    // Each file's first line is "Gr\u00FC\u00DFe", which every encoding
    // here holds and which is no valid UTF-8 in windows-1252.
    const QString g = QStringLiteral("Gr\u00FC\u00DFe");
    // The most frequent line end in the file is kept for the whole record. A tie, or a file
    // without any line end, gives CR LF. In the row "mixed, mostly cr lf" there are two CR LF
    // against one LF and one CR; in "lf and cr tie" there is one of each and no CR LF at all, and
    // still CR LF is the result.
    const QList<std::tuple<const char*, QString, LineEnd>> kinds = {
        {"lf", g + QStringLiteral("\nb\nc\n"), LineEnd::Lf},
        {"cr lf", g + QStringLiteral("\r\nb\r\nc\r\n"), LineEnd::CrLf},
        {"cr", g + QStringLiteral("\rb\rc\r"), LineEnd::Cr},
        {"mixed, mostly lf", g + QStringLiteral("\nb\r\nc\n"), LineEnd::Lf},
        {"mixed, mostly cr", g + QStringLiteral("\rb\rc\r\n"), LineEnd::Cr},
        {"mixed, mostly cr lf", g + QStringLiteral("\r\nb\nc\r\nd\r"), LineEnd::CrLf},
        {"lf and cr lf tie", g + QStringLiteral("\nb\r\n"), LineEnd::CrLf},
        {"lf and cr tie", g + QStringLiteral("\nb\r"), LineEnd::CrLf},
        {"lf, none at the end", g + QStringLiteral("\nb"), LineEnd::Lf},
        {"cr, none at the end", g + QStringLiteral("\rb"), LineEnd::Cr},
        {"no line end", g, LineEnd::CrLf},
    };
    const QList<std::pair<const char*, TextEncoding>> encodings = {
        {"utf-8", TextEncoding::Utf8},
        {"utf-8 bom", TextEncoding::Utf8Bom},
        {"utf-16 le", TextEncoding::Utf16LE},
        {"utf-16 be", TextEncoding::Utf16BE},
        {"utf-32 le", TextEncoding::Utf32LE},
        {"utf-32 be", TextEncoding::Utf32BE},
        {"windows-1252", TextEncoding::Windows1252},
    };
    // Crosses 11 kinds of file with 7 encodings and both ways of loading, 154 rows in all, since
    // the line ends have to be counted alike however the bytes were decoded and loaded.
    for (const auto& [kind, file, kept] : kinds) {
        for (const auto& [name, encoding] : encodings) {
            for (const bool background : {false, true}) {
                QTest::addRow("%s, %s, %s", kind, name, background ? "background" : "at once")
                    << file << kept << encoding << background;
            }
        }
    }
}

void TestRecordDocument::lineEndsAreKept() {
    QFETCH(QString, file);
    QFETCH(LineEnd, kept);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, background);
    TestProgramFolder folder;
    Doc d;
    if (background)
        d.doc.SetBackgroundLoad({1, 8});
    d.OpenRecord(folder, Encoded(file, encoding));
    // Makes sure that the settings above really bring about a background load for so small a file;
    // otherwise half of the rows would test the same thing twice.
    QCOMPARE(d.view.IsLoading(), background);
    // Has to come before the text is read or edited below, as the view may hold only part of the
    // record until then.
    d.view.FinishLoading();
    QCOMPARE(d.doc.SaveEncoding(), encoding);
    // A line typed after the first one gets the record's line end too.
    const QString text = d.view.Text();
    // Text() separates lines with CR LF whatever the file had, so the first break is looked for in
    // that form. A record of one line has none, and the new line goes to its end.
    const qsizetype firstEnd =
        text.contains(QStringLiteral("\r\n")) ? text.indexOf(QStringLiteral("\r\n")) : text.size();
    QTextCursor c(d.view.document());
    // Text() counts a line break as two characters and the view's document counts it as one, so a
    // position has to be converted before the cursor can use it.
    c.setPosition(int(d.view.Offsets().ToDoc(firstEnd)));
    c.insertBlock();
    c.insertText(QStringLiteral("new"));
    // Tells the document that the text was edited, so that it counts as modified.
    d.doc.EditTracking();
    QVERIFY(d.SaveAnsweringYes());

    // Builds the expected file from its lines. For "mixed, mostly lf" they are the first line,
    // "new", "b" and "c", each now ended with LF, including "b", whose own line end was CR LF.
    QStringList lines = SplitRecordLines(file).split(QLatin1Char('\n'));
    lines.insert(1, QStringLiteral("new"));
    const QString end = LineEndText(kept).toString();
    const QByteArray saved = Encoded(lines.join(end) + end, encoding);
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
    // Read again, the record is as it was saved: the next save keeps it.
    const QString path = folder.dataPath() + QStringLiteral("/r.txt");
    // The file now has one kind of line end throughout, so even a record that began as a tie has
    // to be recognised by its majority from here on.
    d.Open(path);
    d.view.FinishLoading();
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
    // A copy kept beside a record changed elsewhere is written the same way.
    QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kReplaceViaRename, path));
    // No in the changed-elsewhere question means to save the text as a new record beside the old
    // one.
    d.dialogs.messageAnswers.push_back(MsgResult::No);
    QVERIFY(d.doc.Save());
    // The copy has to use the encoding, mark and line ends found on opening, not the defaults for
    // a new file.
    QCOMPARE(folder.readFile(QStringLiteral("Data/") + kCopyName), saved);
}

void TestRecordDocument::linkedRecordWritesTarget() {
    TestProgramFolder folder;
    const QString target = folder.writeFile(QStringLiteral("elsewhere/t.txt"), "old\r\n");
    const QString link = folder.dataPath() + QStringLiteral("/link.txt");
    // The link is there before the record is opened, so it is part of the record. A link put in
    // place later is treated differently, see linkPutInPlaceIsReplacedNotFollowed.
    QVERIFY(QFile::link(target, link));
    Doc d;
    d.Open(link);
    QCOMPARE(d.view.Text(), QStringLiteral("old"));
    d.view.SetText(QStringLiteral("new"));
    QVERIFY(d.SaveAnsweringYes());
    // Writing a new file over the path would have turned the link into a file and left the target
    // with its old text, so both are checked.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/t.txt")), QByteArray("new\r\n"));
}

void TestRecordDocument::saveRefusesRecordReplacedByFifo() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "text\r\n");
    Doc d;
    d.Open(path);
    d.doc.EditTracking();
    // The record is exchanged for a pipe after it was opened, so Save meets something that it did
    // not read.
    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe for writing can block until someone reads from it, so Save has to find out
    // what is there before it opens it.
    QVERIFY(!d.SaveAnsweringYes());
    QCOMPARE(d.dialogs.asked.size(), 2);
    // The FIFO is someone else's change: asked about, and not written into.
    QCOMPARE(d.dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(d.dialogs.asked[1].text,
             QStringLiteral("An error occurred while saving the file:\r\n\r\nNumber: 75\r\n"
                            "Error: Path/File access error (not a regular file): ") +
                 path);
    // After a failed save the text exists only in the view, so it must still count as modified.
    QVERIFY(d.doc.IsModified());
    struct stat st {};
    // lstat looks at the path itself. It has to be a pipe still, neither replaced by a file nor
    // removed.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestRecordDocument::saveKeepsPermissions() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "text\r\n");
    // Set by chmod and not at creation, so that the process's umask has no say in the mode the
    // test starts from.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    Doc d;
    d.Open(path);
    d.view.SetText(QStringLiteral("changed"));
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), QByteArray("changed\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the file type and leaves the permission bits together with the set-id and
    // sticky bits.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

// Every byte value inside a record either comes back from Open and Save as
// it was (a lone CR or LF ties with the record's CR LF, so it is written CR
// LF), or the record cannot be saved at all; NUL is the one byte that blocks.
void TestRecordDocument::everyByteRoundTripsOrBlocksSaving_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("blocks");
    // Two rows for each of the 256 values, 512 in all.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const bool lineEnd = c == '\r' || c == '\n';
        const QByteArray name = QByteArray::number(b, 16).rightJustified(2, '0');
        // Alone among ASCII, where the byte decides the encoding, and beside
        // a byte that makes the record windows-1252.
        for (const QByteArray& before : {QByteArray("a"), QByteArray("\xE9")}) {
            // E9 opens a three-byte sequence in UTF-8, but the "z" after the tested byte cannot
            // continue one, so the file beginning with E9 is windows-1252 for each value.
            const QByteArray file = before + c + "z\r\n";
            // With a lone CR the file is "a", CR, "z", CR LF: one CR against one CR LF, a tie that
            // goes to CR LF. The lone one is therefore written as CR LF, and the other bytes stay.
            const QByteArray saved = lineEnd ? before + "\r\nz\r\n" : file;
            QTest::addRow("byte %s after %s", name.constData(),
                          before == "a" ? "ascii" : "windows-1252")
                << file << saved << (b == 0);
        }
    }
}

void TestRecordDocument::everyByteRoundTripsOrBlocksSaving() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(bool, blocks);
    TestProgramFolder folder;
    Doc d;
    QCOMPARE(d.doc.OpenedFile(), QString());
    d.OpenRecord(folder, file);
    // Read-only is settled on opening, so a person learns of it before typing anything and not at
    // the save.
    QCOMPARE(d.doc.IsReadOnly(), blocks);
    // Saved as it is, or refused with the error box; never written otherwise.
    QCOMPARE(d.SaveAnsweringYes(), !blocks);
    // A refused save has to leave the old bytes in place, not an empty or half-written file.
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), blocks ? file : saved);
}

void TestRecordDocument::unsavableRecordOpensReadOnly() {
    TestProgramFolder folder;
    // The length 11 is 4 + 1 + 4 + 2. Without it the array would end at the zero byte and hold
    // only "head".
    const QByteArray file("head\0tail\r\n", 11);
    const QString path = folder.writeFile(QStringLiteral("Data/bin.dat"), file);
    Doc d;
    d.Open(path);
    // The notice comes with opening, before any attempt to save.
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked[0].text,
             QStringLiteral("The record \"bin.dat\" holds NUL bytes, which Notelode cannot show "
                            "exactly.\r\n\r\nIt is open read-only: it cannot be saved from here, "
                            "so its file stays as it is."));
    QCOMPARE(d.dialogs.asked[0].title, QStringLiteral("Notelode"));
    QCOMPARE(d.dialogs.asked[0].buttons, MsgButtons::Ok);
    QVERIFY(d.view.isReadOnly());
    // Keys change nothing that could be saved.
    d.doc.EditTracking();
    // The document ignores the edit report for a read-only record, so it does not become modified.
    QVERIFY(!d.doc.IsModified());
    QVERIFY(!d.SaveAnsweringYes());
    // The notice on opening and the error below are the only two boxes: Save refuses before it
    // puts its usual question, since no answer to it could be carried out.
    QCOMPARE(d.dialogs.asked.size(), 2);
    QCOMPARE(d.dialogs.asked[1].text,
             QStringLiteral("An error occurred while saving the file:\r\n\r\nNumber: 70\r\n"
                            "Error: Permission denied (the record holds NUL bytes and is open "
                            "read-only): ") +
                 path);
    QCOMPARE(d.dialogs.asked[1].title, QStringLiteral("error"));
    QCOMPARE(folder.readFile(QStringLiteral("Data/bin.dat")), file);

    // The next record is an ordinary one again.
    d.Open(folder.writeFile(QStringLiteral("Data/t.txt"), "text\r\n"));
    // Read-only belongs to the record and not to the view, so opening another one has to lift it
    // without a further box.
    QVERIFY(!d.view.isReadOnly());
    QVERIFY(!d.doc.IsReadOnly());
    QCOMPARE(d.dialogs.asked.size(), 2);
}

namespace {

// Ends with CR LF, so the text "mine" put in its place is expected as "mine" with CR LF in the
// tests below.
const QByteArray kOriginal("xxxx\r\nxx\r\n");

} // namespace

void TestRecordDocument::changedElsewhereAsks_data() {
    using namespace outsideChange;
    QTest::addColumn<QString>("how");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("conflict");
    // What the record's path holds afterwards; empty: no file there.
    QTest::addColumn<QByteArray>("recordAfter");
    QTest::addColumn<bool>("copyWritten");
    QTest::addColumn<int>("error");

    const QByteArray mine("mine\r\n");
    // Four ways of changing the file behind the document's back, each crossed with the three
    // answers. One of them keeps size and time as they were, so comparing these two alone would
    // miss it.
    for (const QString& how : {kAppendInPlace, kReplaceViaRename, kSameSizeSameTime, kDelete}) {
        // A deleted file leaves nothing for the answers No and Cancel to preserve, so the expected
        // content is empty, which the table reads as no file.
        const QByteArray theirs = how == kDelete ? QByteArray() : ContentAfter(how, kOriginal);
        const QByteArray row = how.toUtf8();
        // Also for the deleted file: Yes writes it anew at its old path.
        QTest::addRow("%s, overwrite", row.constData())
            << how << MsgResult::Yes << true << mine << false << 0;
        QTest::addRow("%s, keep as a new record", row.constData())
            << how << MsgResult::No << true << theirs << true << 0;
        QTest::addRow("%s, cancel", row.constData())
            << how << MsgResult::Cancel << true << theirs << false << 0;
    }
    // Only the usual question: nothing would be lost.
    QTest::newRow("touch without change, yes")
        << kTouch << MsgResult::Yes << false << mine << false << 0;
    // The usual question answered No writes nothing, so the original bytes stay.
    QTest::newRow("touch without change, no")
        << kTouch << MsgResult::No << false << kOriginal << false << 0;
    // Another file now stands at the path but with the bytes that were opened. What counts is the
    // content, not which file holds it.
    QTest::newRow("same content via rename, yes")
        << kSameContentViaRename << MsgResult::Yes << false << mine << false << 0;
    // Something that is not a file in the record's place is never written.
    for (const QString& how : {kFolder, kFifo, kSocket, kDevice}) {
        const QByteArray row = how.toUtf8();
        QTest::addRow("%s, overwrite is refused", row.constData())
            << how << MsgResult::Yes << true << QByteArray() << false << int(kErrPathFileAccess);
        // Keeping a copy works even here, as it does not touch the record's own path. An empty
        // recordAfter means that no regular file is there; the object itself is left alone.
        QTest::addRow("%s, keep as a new record", row.constData())
            << how << MsgResult::No << true << QByteArray() << true << 0;
    }
}

void TestRecordDocument::changedElsewhereAsks() {
    QFETCH(QString, how);
    QFETCH(MsgResult, answer);
    QFETCH(bool, conflict);
    QFETCH(QByteArray, recordAfter);
    QFETCH(bool, copyWritten);
    QFETCH(int, error);
    TestProgramFolder folder;
    Doc d;
    const QString path = d.OpenRecord(folder, kOriginal);
    d.view.SetText(QStringLiteral("mine"));
    d.doc.EditTracking();
    // Some of these objects, a device above all, need rights that the user running the test may
    // not have. Such a row is skipped, not failed.
    if (!outsideChange::ChangeFromOutside(how, path))
        QSKIP("this system or user cannot make that here");

    d.dialogs.messageAnswers.push_back(answer);
    // Save returns false only for an error. Cancel, and No to the usual question, give true as
    // well although nothing was written, so the return value must not be read as "saved";
    // IsModified() tells that.
    QCOMPARE(d.doc.Save(), error == 0);
    // value(0) gives an empty question when none was asked, so the comparisons below fail with a
    // message and do not read past the end of the list.
    const ScriptedDialogs::Question& asked = d.dialogs.asked.value(0);
    if (conflict) {
        const QString gone = how == outsideChange::kDelete
                                 ? QStringLiteral(": its file is gone.")
                                 : QStringLiteral(" since it was opened.");
        // The question names the copy before it exists, so the name is chosen first and has to be
        // the one used if the answer is No.
        QCOMPARE(asked.text,
                 QStringLiteral("The record \"r.txt\" was changed outside Notelode") + gone +
                     QStringLiteral("\r\n\r\nYes: replace it with your text.\r\n"
                                    "No: save your text as the new record \"") +
                     kCopyName + QStringLiteral("\" beside it.\r\nCancel: save nothing."));
        QCOMPARE(asked.buttons, MsgButtons::YesNoCancel);
    } else {
        QCOMPARE(asked.text, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(asked.buttons, MsgButtons::YesNo);
    }
    QCOMPARE(asked.title, QStringLiteral("sure?"));
    QCOMPARE(asked.icon, MsgIcon::Warning);
    if (error) {
        QCOMPARE(d.dialogs.asked.size(), 2);
        QVERIFY2(d.dialogs.asked[1].text.contains(QStringLiteral("Number: %1\r\n").arg(error)),
                 qPrintable(d.dialogs.asked[1].text));
    } else {
        QCOMPARE(d.dialogs.asked.size(), 1);
    }

    struct stat st {};
    // lstat does not follow links, so a link in the record's place does not count as a file here.
    const bool isFile = ::lstat(NativeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    QCOMPARE(isFile, !recordAfter.isEmpty());
    if (isFile)
        QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), recordAfter);
    const QString copy = folder.dataPath() + QLatin1Char('/') + kCopyName;
    QCOMPARE(QFileInfo::exists(copy), copyWritten);
    if (copyWritten) {
        QCOMPARE(folder.readFile(QStringLiteral("Data/") + kCopyName), QByteArray("mine\r\n"));
        // The text now lives in the copy; the next save goes there.
        QCOMPARE(d.doc.OpenedFile(), copy);
    } else {
        QCOMPARE(d.doc.OpenedFile(), path);
    }
    // Yes writes the record and No writes only where a copy was offered. In the other cases the
    // text is still unsaved and the document has to stay modified.
    const bool written =
        error == 0 && (answer == MsgResult::Yes || (conflict && answer == MsgResult::No));
    QCOMPARE(d.doc.IsModified(), !written);
}

void TestRecordDocument::conflictCopyNeverReplacesAFile() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), kOriginal);
    const QByteArray earlier("an earlier conflict\r\n");
    // Takes the name that the copy would get, as an earlier conflict within the same minute would
    // have done.
    folder.writeFile(QStringLiteral("Data/") + kCopyName, earlier);
    Doc d;
    d.Open(path);
    d.view.SetText(QStringLiteral("mine"));
    d.doc.EditTracking();
    QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kAppendInPlace, path));
    d.dialogs.messageAnswers.push_back(MsgResult::No);
    QVERIFY(d.doc.Save());
    QCOMPARE(folder.readFile(QStringLiteral("Data/") + kCopyName), earlier);
    // A taken name gets a counter inside the brackets, beginning with 2, and the file that was
    // there first keeps both its name and its bytes.
    QCOMPARE(folder.readFile(QStringLiteral("Data/r (conflict 2026-12-22 0941, 2).txt")),
             QByteArray("mine\r\n"));
}

namespace {

// The hidden temporaries of the program's writes in a folder.
QStringList Temporaries(const QString& folder) {
    // The names begin with a dot, so they are listed only with QDir::Hidden; without it the check
    // for leftovers would pass whatever was there.
    return QDir(folder).entryList({QStringLiteral(".notelode-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

void TestRecordDocument::changedWhileAsked_data() {
    using namespace outsideChange;
    // A change made before Save, if any; then one made by another process
    // while the first question waits.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("during");
    QTest::addColumn<MsgResult>("first");
    QTest::addColumn<MsgResult>("second");
    // The questions asked in turn: s the save question, c the
    // changed-elsewhere question, g that question for a file that is gone.
    QTest::addColumn<QString>("questions");
    // What the record's path holds afterwards; empty: no file there.
    QTest::addColumn<QByteArray>("recordAfter");
    QTest::addColumn<bool>("copyWritten");

    const QByteArray mine("mine\r\n");
    // The file is unchanged when Save begins, so the usual question comes first. The change made
    // while it waits must be noticed before writing, which leads to a second question: "sc", or
    // "sg" when the file has gone.
    for (const QString& how : {kAppendInPlace, kReplaceViaRename, kSameSizeSameTime, kDelete}) {
        const QByteArray theirs = how == kDelete ? QByteArray() : ContentAfter(how, kOriginal);
        const QString asked = how == kDelete ? QStringLiteral("sg") : QStringLiteral("sc");
        const QByteArray row = how.toUtf8();
        QTest::addRow("%s while the save question waits, then overwrite", row.constData())
            << QString() << how << MsgResult::Yes << MsgResult::Yes << asked << mine << false;
        QTest::addRow("%s while the save question waits, then keep as new", row.constData())
            << QString() << how << MsgResult::Yes << MsgResult::No << asked << theirs << true;
        QTest::addRow("%s while the save question waits, then cancel", row.constData())
            << QString() << how << MsgResult::Yes << MsgResult::Cancel << asked << theirs << false;
    }
    // Answering No ends the save at once. Nothing is to be written, so the outside change needs no
    // question, and the second answer stays unused.
    QTest::newRow("append while the save question waits, answered no")
        << QString() << kAppendInPlace << MsgResult::No << MsgResult::Yes << QStringLiteral("s")
        << ContentAfter(kAppendInPlace, kOriginal) << false;
    // No change of the text: nothing to ask about.
    for (const QString& how : {kTouch, kSameContentViaRename}) {
        QTest::addRow("%s while the save question waits", how.toUtf8().constData())
            << QString() << how << MsgResult::Yes << MsgResult::Yes << QStringLiteral("s") << mine
            << false;
    }

    // Yes replaces what the user was told about, not a later version.
    const QByteArray replaced = ContentAfter(kReplaceViaRename, kOriginal);
    // The first Yes was given for the appended version. By then another one is there, so the
    // question comes again, and only the second Yes, given for the newest version, lets the text
    // be written.
    QTest::newRow("changed again while the changed-elsewhere question waits, then overwrite")
        << kAppendInPlace << kReplaceViaRename << MsgResult::Yes << MsgResult::Yes
        << QStringLiteral("cc") << mine << false;
    QTest::newRow("changed again while the changed-elsewhere question waits, then cancel")
        << kAppendInPlace << kReplaceViaRename << MsgResult::Yes << MsgResult::Cancel
        << QStringLiteral("cc") << replaced << false;
    // The second question has to tell the new state, a file that is gone, and not repeat the
    // first. No then makes the copy and leaves the record's path empty.
    QTest::newRow("deleted while the changed-elsewhere question waits")
        << kAppendInPlace << kDelete << MsgResult::Yes << MsgResult::No << QStringLiteral("cg")
        << QByteArray() << true;
    QTest::newRow("gone, then made again while the question waits")
        << kDelete << kReplaceViaRename << MsgResult::Yes << MsgResult::Cancel
        << QStringLiteral("gc") << replaced << false;
    // The copy is made where nothing is, whatever happens to the record.
    QTest::newRow("changed again while asked, keep as new")
        << kAppendInPlace << kReplaceViaRename << MsgResult::No << MsgResult::Yes
        << QStringLiteral("c") << replaced << true;
}

void TestRecordDocument::changedWhileAsked() {
    QFETCH(QString, before);
    QFETCH(QString, during);
    QFETCH(MsgResult, first);
    QFETCH(MsgResult, second);
    QFETCH(QString, questions);
    QFETCH(QByteArray, recordAfter);
    QFETCH(bool, copyWritten);
    TestProgramFolder folder;
    Doc d;
    const QString path = d.OpenRecord(folder, kOriginal);
    d.view.SetText(QStringLiteral("mine"));
    d.doc.EditTracking();
    if (!before.isEmpty())
        QVERIFY(outsideChange::ChangeFromOutside(before, path));
    bool changed = false;
    // Runs while the first question is open, between Save's look at the file and its write, the
    // stretch of time that these rows are about.
    d.dialogs.whileNextMessage = [&] {
        // The change is made by a helper program whose path the build supplies, so it comes from
        // another process as it would in real use.
        changed = outsideChange::ChangeFromAnotherProcess(QStringLiteral(OUTSIDE_CHANGE_HELPER),
                                                          during, path);
    };
    // Both answers are queued in each row, even where only one question is expected; the number of
    // questions is checked further down.
    d.dialogs.messageAnswers = {first, second};
    QVERIFY(d.doc.Save());
    // If the helper could not make its change, Save would have had nothing to notice and the row
    // would prove nothing.
    QVERIFY(changed);

    // Each letter stands for one question, so the length of the string is the number of boxes
    // expected.
    QCOMPARE(d.dialogs.asked.size(), questions.size());
    const QString conflict = QStringLiteral("The record \"r.txt\" was changed outside Notelode");
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const QString& text = d.dialogs.asked[i].text;
        if (questions[i] == u's') {
            QCOMPARE(text, QStringLiteral("Do you want to save changes?"));
        } else {
            const QString how = questions[i] == u'g' ? QStringLiteral(": its file is gone.")
                                                     : QStringLiteral(" since it was opened.");
            QVERIFY2(text.startsWith(conflict + how), qPrintable(text));
        }
    }
    struct stat st {};
    const bool isFile = ::lstat(NativeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    QCOMPARE(isFile, !recordAfter.isEmpty());
    if (isFile)
        QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), recordAfter);
    QCOMPARE(QFileInfo::exists(folder.dataPath() + QLatin1Char('/') + kCopyName), copyWritten);
    if (copyWritten)
        QCOMPARE(folder.readFile(QStringLiteral("Data/") + kCopyName), QByteArray("mine\r\n"));
    // A write that found the file changed leaves nothing of itself behind.
    QCOMPARE(Temporaries(folder.dataPath()), QStringList());
    // The document is up to date when its text reached either the record or the copy. A cancelled
    // save, or one answered No, leaves it modified.
    const bool written = recordAfter == "mine\r\n" || copyWritten;
    QCOMPARE(d.doc.IsModified(), !written);
}

void TestRecordDocument::newFileTakesTheRecordsMode_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    // The copy beside a record changed elsewhere, and the record written
    // anew after its file was deleted.
    for (const QString& how : {outsideChange::kAppendInPlace, outsideChange::kDelete}) {
        const QByteArray route = how.toUtf8();
        // Each row is mode, umask and expected mode, where the expected one is the record's mode
        // without the bits in the umask: 0664 with 022 gives 0644, and 0620 with 077 gives 0600. A
        // record private to its owner stays so in the new file.
        const QList<std::tuple<int, int, int>> modes = {
            {0600, 022, 0600}, {0640, 022, 0640}, {0644, 022, 0644}, {0664, 022, 0644},
            {0664, 002, 0664}, {0660, 007, 0660}, {0604, 022, 0604}, {0666, 0, 0666},
            {0755, 022, 0755}, {0620, 077, 0600},
        };
        for (const auto& [mode, mask, expected] : modes) {
            QTest::addRow("%s, %04o, umask %03o", route.constData(), mode, mask)
                << how << mode << mask << expected;
        }
    }
}

void TestRecordDocument::newFileTakesTheRecordsMode() {
    QFETCH(QString, how);
    QFETCH(int, mode);
    QFETCH(int, mask);
    QFETCH(int, expected);
    // The umask belongs to the whole process and umask() returns the previous one. The guard puts
    // it back even when a check below leaves the function early, so that later tests do not run
    // with it.
    const mode_t saved = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([saved] { ::umask(saved); });
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), kOriginal);
    // chmod is not limited by the umask, so the record gets exactly the mode in the table.
    QCOMPARE(::chmod(NativeFileName(path).constData(), mode_t(mode)), 0);
    Doc d;
    d.Open(path);
    d.view.SetText(QStringLiteral("mine"));
    d.doc.EditTracking();
    QVERIFY(outsideChange::ChangeFromOutside(how, path));
    // No keeps a copy; Yes writes the deleted record anew.
    const bool copy = how != outsideChange::kDelete;
    d.dialogs.messageAnswers.push_back(copy ? MsgResult::No : MsgResult::Yes);
    QVERIFY(d.doc.Save());
    const QString made = copy ? folder.dataPath() + QLatin1Char('/') + kCopyName : path;
    QCOMPARE(d.doc.OpenedFile(), made);
    struct stat st {};
    QCOMPARE(::stat(NativeFileName(made).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), expected);
    // readFile takes a path relative to the program folder, so the folder's path and the slash
    // after it are cut off.
    QCOMPARE(folder.readFile(made.mid(folder.path().size() + 1)), QByteArray("mine\r\n"));
}

void TestRecordDocument::conflictCopyOfALongName() {
    TestProgramFolder folder;
    // The longest names the file systems here hold, in UTF-8 and in bytes
    // that are not UTF-8.
    const QList<QByteArray> names = {QByteArray(240, 'n') + ".txt",
                                     QByteArray("\xE6\x97\xA5").repeated(83) + ".text",
                                     QByteArray(250, '\xE9') + ".txt"};
    // These names have 244, 254 and 254 bytes. The mark " (conflict 2026-12-22 0941)" adds 27,
    // which goes past the 255 checked below, so the part before the extension has to be shortened.
    // In the second name 255 - 27 - 5 leaves 223 bytes, room for 74 characters of 3 bytes and not
    // for a part of the next.
    for (const QByteArray& name : names) {
        // Written by its bytes, since the last name is not valid UTF-8 and must reach the disk
        // exactly as it is.
        const QString path = folder.writeFileByBytes("Data/" + name, kOriginal);
        Doc d;
        d.Open(path);
        d.view.SetText(QStringLiteral("mine"));
        d.doc.EditTracking();
        QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kAppendInPlace, path));
        d.dialogs.messageAnswers.push_back(MsgResult::No);
        QVERIFY2(d.doc.Save(), name.constData());
        const QString copy = d.doc.OpenedFile();
        // The limit applies to the bytes on the disk and not to the characters of the QString, so
        // the size is taken from the native name.
        const QByteArray copyName = NativeFileName(LastPathPart(copy));
        QVERIFY(copyName.size() <= 255);
        // The shortening takes from the stem only: the extension and the whole mark have to
        // survive.
        QVERIFY(copyName.endsWith(name.mid(name.lastIndexOf('.'))));
        QVERIFY(copyName.contains(" (conflict 2026-12-22 0941)."));
        // Only whole characters of the name are left before the mark.
        QCOMPARE(FileNameFromNative(copyName), LastPathPart(copy));
        // The question has to show the shortened name, the one that the file really gets.
        QVERIFY(d.dialogs.asked[0].text.contains(ShownFileName(LastPathPart(copy))));
        QByteArray bytes;
        QVERIFY(ReadRegularFile(copy, bytes).ok());
        QCOMPARE(bytes, QByteArray("mine\r\n"));
    }
}

void TestRecordDocument::linkPutInPlaceIsReplacedNotFollowed() {
    TestProgramFolder folder;
    Doc d;
    const QString path = d.OpenRecord(folder, kOriginal);
    d.view.SetText(QStringLiteral("mine"));
    d.doc.EditTracking();
    // The link leads to a file with the bytes that were opened, so comparing contents alone would
    // see no change. It still counts as one, and the question with three answers comes.
    QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kLinkToCopy, path));
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(d.dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    // The file outside the folder keeps its bytes; the record is a file again.
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere-copy")), kOriginal);
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), QByteArray("mine\r\n"));
}

void TestRecordDocument::saveOntoInvalidUtf8Name() {
    TestProgramFolder folder;
    // A second file whose name looks the same but is written in UTF-8, as C3 A9 where the other
    // has E9. Converting the name carelessly would open or overwrite this one.
    folder.writeFile(QStringLiteral("Data/caf\u00E9.txt"), "utf-8 name\r\n");
    const QByteArray latin1 = NativeFileName(folder.dataPath()) + "/caf\xE9.txt";
    // Made with the system call and raw bytes, as the name is not valid UTF-8. O_EXCL makes the
    // call fail if such a file is already there.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
    QVERIFY(fd >= 0);
    // Removes the file by its bytes. The guard is declared after the folder, so it runs before the
    // folder is cleaned up.
    const auto removeLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    QCOMPARE(::write(fd, "old\r\n", 5), ssize_t(5));
    ::close(fd);

    Doc d;
    // Turns the bytes into a QString from which the same bytes can be had again; the stat on the
    // raw name further down depends on that.
    const QString path = FileNameFromNative(latin1);
    d.Open(path);
    QCOMPARE(d.view.Text(), QStringLiteral("old"));
    d.view.SetText(QStringLiteral("new"));
    d.doc.EditTracking();
    QVERIFY(d.SaveAnsweringYes());
    // A single, usual question: the file is recognised under its odd name and not reported as gone
    // or changed.
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked[0].text, QStringLiteral("Do you want to save changes?"));
    QByteArray bytes;
    QVERIFY(ReadRegularFile(path, bytes).ok());
    QCOMPARE(bytes, QByteArray("new\r\n"));
    struct stat st {};
    QCOMPARE(::stat(latin1.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // The file with the look-alike name must not have been touched.
    QCOMPARE(folder.readFile(QStringLiteral("Data/caf\u00E9.txt")), QByteArray("utf-8 name\r\n"));
}

void TestRecordDocument::saveKeepsOwnerForRoot() {
    // chown to another user needs root's rights, so for other users there is nothing to test.
    if (::geteuid() != 0)
        QSKIP("only an administrator can give a file to another user");
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "old\r\n");
    QCOMPARE(::chown(NativeFileName(path).constData(), 65534, 65534), 0);
    Doc d;
    d.Open(path);
    d.view.SetText(QStringLiteral("new"));
    QVERIFY(d.SaveAnsweringYes());
    struct stat st {};
    QCOMPARE(::stat(NativeFileName(path).constData(), &st), 0);
    // The process runs as root, so a file newly made by Save would belong to root unless the owner
    // and group are carried over.
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), QByteArray("new\r\n"));
}

void TestRecordDocument::modifiedChangedIsSignalled() {
    TestProgramFolder folder;
    Doc d;
    // Connected before anything is opened, so a signal sent by Open itself would be counted too.
    QSignalSpy spy(&d.doc, &RecordDocument::modifiedChanged);
    d.doc.EditTracking(); // nothing open: nothing to mark
    QCOMPARE(spy.size(), 0);
    d.Open(folder.writeFile(QStringLiteral("Data/r.txt"), "text\r\n"));
    d.doc.EditTracking();
    d.doc.EditTracking();
    // Two edits give one signal: it tells a change of the state and not each edit.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toBool(), true);
    QVERIFY(d.SaveAnsweringYes());
    // Saving turns the state back, which is the second change and again gives exactly one signal.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[1][0].toBool(), false);
}

namespace {

// Once the real box is open: its buttons, then the given one pressed (or
// Escape typed when none is given). With `stayed`, Escape and a close
// request come first, and the button is pressed only when the box is still
// open after them (`stayed` says whether it was). Comes back through the
// event loop until the box is there, never by time.
void AnswerRealBox(QMessageBox::StandardButton press, QStringList& buttons,
                   bool* stayed = nullptr) {
    // The box blocks its caller until it is answered, so the press has to be queued beforehand.
    // The box's own event loop then runs this function. The list and the flag are used by
    // reference and belong to the caller, which is still waiting inside the box at that time.
    QMetaObject::invokeMethod(
        qApp,
        [press, &buttons, stayed] {
            // This is null while no modal box is up. The function then queues itself again and
            // returns, so the event loop can go on and open the box.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                AnswerRealBox(press, buttons, stayed);
                return;
            }
            // The "&" only marks the letter for the keyboard shortcut and is not part of the label
            // that a person sees.
            for (QAbstractButton* b : box->buttons())
                buttons.append(b->text().remove(QLatin1Char('&')));
            // Both ways out are tried before the flag is set: the box must still be visible, and
            // no button may count as clicked.
            if (stayed) {
                QTest::keyClick(box, Qt::Key_Escape);
                box->close();
                *stayed = box->isVisible() && !box->clickedButton();
                // If the box gave way, it is already closing and must not be pressed again. The
                // caller sees the false flag and fails.
                if (!*stayed)
                    return;
            }
            // NoButton stands for the Escape key here. Any other value has to be a button that the
            // box really has, since the pointer from button() is used unchecked.
            if (press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press)->click();
        },
        Qt::QueuedConnection);
}

} // namespace

void TestRecordDocument::realConflictBoxOffersThreeWays_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<MsgResult>("result");
    QTest::newRow("yes") << int(QMessageBox::Yes) << MsgResult::Yes;
    QTest::newRow("no") << int(QMessageBox::No) << MsgResult::No;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << MsgResult::Cancel;
    // Escape must come out as Cancel. As Yes it would overwrite the other version, and as No it
    // would make a copy that nobody asked for.
    QTest::newRow("escape writes nothing") << int(QMessageBox::NoButton) << MsgResult::Cancel;
}

void TestRecordDocument::realConflictBoxOffersThreeWays() {
    QFETCH(int, press);
    QFETCH(MsgResult, result);
    QtDialogs dialogs;
    QStringList buttons;
    // Has to come before the call to MessageBox, which does not return until a button has been
    // pressed.
    AnswerRealBox(QMessageBox::StandardButton(press), buttons);
    QCOMPARE(dialogs.MessageBox(nullptr, QStringLiteral("changed elsewhere"),
                                QStringLiteral("sure?"), MsgIcon::Warning, MsgButtons::YesNoCancel),
             result);
    // Platforms place their buttons in different orders, so only the set of labels is compared.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "No", "Yes"}));
}

void TestRecordDocument::realSaveQuestionIsLeftOnlyByItsButtons_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<MsgResult>("result");
    QTest::newRow("yes after Escape and close") << int(QMessageBox::Yes) << MsgResult::Yes;
    QTest::newRow("no after Escape and close") << int(QMessageBox::No) << MsgResult::No;
}

// A question of two answers has no way out but them: Escape or closing the
// box would otherwise answer No, and No to "Do you want to save changes?"
// drops the changes of a person who only meant to go back.
void TestRecordDocument::realSaveQuestionIsLeftOnlyByItsButtons() {
    QFETCH(int, press);
    QFETCH(MsgResult, result);
    QtDialogs dialogs;
    QStringList buttons;
    bool stayed = false;
    // Passing the flag switches on the attempts with Escape and close before the button is
    // pressed.
    AnswerRealBox(QMessageBox::StandardButton(press), buttons, &stayed);
    QCOMPARE(dialogs.MessageBox(nullptr, QStringLiteral("Do you want to save changes?"),
                                QStringLiteral("sure?"), MsgIcon::Question, MsgButtons::YesNo),
             result);
    // The result alone would not show it for No: a box that closed on Escape could have returned
    // the same answer.
    QVERIFY(stayed);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"No", "Yes"}));
}

// The moc output for the class above is included after this line because the class is defined in
// this source file and not in a header.
NOTELODE_TEST_MAIN(TestRecordDocument)
#include "test_record_document.moc"
