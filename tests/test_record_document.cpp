#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(TextEncoding)

// The record document on its own view: what reaches the disk when a record
// is opened and saved.
class TestRecordDocument : public QObject {
    Q_OBJECT
private slots:
    void openAndSaveKeepsBytes_data();
    void openAndSaveKeepsBytes();
    void largeRecordRoundTrips();
    void linkedRecordWritesTarget();
    void saveRefusesRecordReplacedByFifo();
    void saveKeepsPermissions();
};

namespace {

struct Doc {
    RichTextBox view;
    ScriptedDialogs dialogs;
    RecordDocument doc{view, dialogs, {}, nullptr};

    void Open(const QString& path) { doc.Open(path); }
    bool SaveAnsweringYes() {
        dialogs.messageAnswers.push_back(MsgResult::Yes);
        return doc.Save();
    }
};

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
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            every1252.append(char(b));
    }
    every1252 += "\r\n";

    // Records that end with CR LF come back byte for byte.
    QTest::newRow("utf-8 with crlf")
        << QByteArray("Hello\r\nW\xC3\xB6rld\r\n") << QByteArray("Hello\r\nW\xC3\xB6rld\r\n")
        << TextEncoding::Utf8;
    QTest::newRow("utf-8 with bom")
        << QByteArray("\xEF\xBB\xBFz\xC3\xBC\r\n") << QByteArray("\xEF\xBB\xBFz\xC3\xBC\r\n")
        << TextEncoding::Utf8Bom;
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n")
                                  << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n")
                                  << TextEncoding::Windows1252;
    QTest::newRow("invalid utf-8")
        << QByteArray("a\xC3\r\n\xFF\xFE\xC0\xAF\r\n")
        << QByteArray("a\xC3\r\n\xFF\xFE\xC0\xAF\r\n") << TextEncoding::Windows1252;
    QTest::newRow("bom then invalid utf-8")
        << QByteArray("\xEF\xBB\xBF\xE9\r\n") << QByteArray("\xEF\xBB\xBF\xE9\r\n")
        << TextEncoding::Windows1252;
    QTest::newRow("every windows-1252 byte but nul")
        << every1252 << every1252 << TextEncoding::Windows1252;
    QTest::newRow("blank last line")
        << QByteArray("a\r\n\r\n") << QByteArray("a\r\n\r\n") << TextEncoding::Utf8;
    QTest::newRow("only a line end")
        << QByteArray("\r\n") << QByteArray("\r\n") << TextEncoding::Utf8;
    // Save always ends the text with CR LF and writes CR LF line ends.
    QTest::newRow("no final line end")
        << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n") << TextEncoding::Utf8;
    QTest::newRow("lf line ends") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n")
                                  << TextEncoding::Utf8;
    QTest::newRow("cr line ends") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n")
                                  << TextEncoding::Utf8;
    QTest::newRow("empty record") << QByteArray() << QByteArray("\r\n") << TextEncoding::Utf8;
}

void TestRecordDocument::openAndSaveKeepsBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(TextEncoding, encoding);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), file);
    Doc d;
    d.Open(path);
    QCOMPARE(d.doc.OpenedFile(), path);
    QCOMPARE(d.doc.SaveEncoding(), encoding);
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), saved);
    // A second round changes nothing more: no growth on each save.
    d.Open(path);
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
    QCOMPARE(d.view.Text().size(), file.size() - 2);
    QVERIFY(d.SaveAnsweringYes());
    QVERIFY(folder.readFile(QStringLiteral("Data/big.txt")) == file);
}

void TestRecordDocument::linkedRecordWritesTarget() {
    TestProgramFolder folder;
    const QString target = folder.writeFile(QStringLiteral("elsewhere/t.txt"), "old\r\n");
    const QString link = folder.dataPath() + QStringLiteral("/link.txt");
    QVERIFY(QFile::link(target, link));
    Doc d;
    d.Open(link);
    QCOMPARE(d.view.Text(), QStringLiteral("old"));
    d.view.SetText(QStringLiteral("new"));
    QVERIFY(d.SaveAnsweringYes());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/t.txt")), QByteArray("new\r\n"));
}

void TestRecordDocument::saveRefusesRecordReplacedByFifo() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "text\r\n");
    Doc d;
    d.Open(path);
    d.doc.EditTracking();
    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!d.SaveAnsweringYes());
    QCOMPARE(d.dialogs.asked.size(), 2);
    // The FIFO is someone else's change: asked about, and not written into.
    QCOMPARE(d.dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(d.dialogs.asked[1].text,
             QStringLiteral("An error occurred while saving the file:\r\n\r\nNumber: 75\r\n"
                            "Error: Path/File access error (not a regular file): ") +
                 path);
    QVERIFY(d.doc.IsModified());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestRecordDocument::saveKeepsPermissions() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), "text\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    Doc d;
    d.Open(path);
    d.view.SetText(QStringLiteral("changed"));
    QVERIFY(d.SaveAnsweringYes());
    QCOMPARE(folder.readFile(QStringLiteral("Data/r.txt")), QByteArray("changed\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

NOTELODE_TEST_MAIN(TestRecordDocument)
#include "test_record_document.moc"
