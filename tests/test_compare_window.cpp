// The Compare window with scripted questions: the marks, the keys, taking
// sides and typing, Save merged and what it refuses, and the list's entry.
#include "compare/frm_compare.h"
#include "platform/contrast.h"
#include "support/main_window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two bytes of mark, then each character as its low byte and a zero. The length has to be given,
// because a QByteArray built from the bare literal would stop at the first zero, after three
// bytes. The sum is 2 + 10 + 10 + 14 = 36 for the mark and the lines "one", "two" and "three" with
// their CR LF, so a change to the text needs a new length.
const QByteArray kRecord("\xFF\xFE"
                         "o\0n\0e\0\r\0\n\0t\0w\0o\0\r\0\n\0t\0h\0r\0e\0e\0\r\0\n\0",
                         36);
// Differs from kRecord in two places: "2" stands for "two", and "four" has no counterpart. The
// bytes are plain 8-bit text without a mark, so a save that took the copy's encoding would show.
const QByteArray kCopy("one\r\n2\r\nthree\r\nfour\r\n");
const char kCopyName[] = "Data/a (conflict 2027-01-02 1703).txt";

// The bytes of a UTF-16 LE record with its mark.
QByteArray Utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        // Low byte first, so "o" (0x006F) becomes 6F 00. A character outside the basic plane is
        // two QChars and comes out as its surrogate pair.
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// Whether a file with these bytes lies in the desktop's trash (the test's
// own home, see PrepareTestEnvironment).
bool InTrash(const QByteArray& bytes) {
    // Looks at content and not at names, since a trash may rename a file whose name is already
    // taken. A missing folder lists nothing and gives false.
    QDir files(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"));
    for (const QString& name : files.entryList(QDir::Files)) {
        QFile file(files.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
            return true;
    }
    return false;
}

// The order of the members matters: record and copy are written through folder, so folder must be
// built before them. The window is last and so destroyed first, while the dialogs it refers to and
// the list its trash function appends to still exist.
struct CompareFixture {
    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    QStringList trashed;
    QString record = folder.writeFile("Data/a.txt", kRecord);
    QString copy = folder.writeFile(kCopyName, kCopy);
    std::unique_ptr<frmCompare> window;

    // The desktop's trash, each file it is given noted; with `noTrash`, one
    // that cannot take any.
    frmCompare& Open(bool noTrash = false, CompareLimits limits = {}) {
        // The path is noted before the outcome is known, so trashed counts refused attempts as
        // well as files really moved.
        frmCompare::TrashFn trash = [this, noTrash](const QString& path) {
            trashed.append(path);
            if (noTrash)
                return TrashResult{TrashOutcome::NoTrash,
                                   {kErrPermissionDenied, QStringLiteral("No trash here")},
                                   {}};
            return MoveToTrash(path);
        };
        // The files are read from disk only once a window is opened, so a test that needs other
        // contents rewrites them before Open. The fixture keeps ownership; the reference returned
        // is good until the next Open or the fixture's end.
        window = std::make_unique<frmCompare>(dialogs, record, copy, trash, nullptr, limits);
        window->show();
        window->Start();
        return *window;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the one it is named after. A new test must be declared here to run. Q_OBJECT in a
// .cpp file also needs the .moc include at the end.
class TestCompareWindow : public QObject {
    Q_OBJECT
private slots:
    void marksTheDifferencesAndSteps();
    void takesSidesAndSavesInTheRecordsEncoding();
    void typedTextIsSaved();
    void keepsTheRecordsLineEnds();
    void sidesScrollTogether();
    void formattedOriginalGoesToTheTrash();
    void recordChangedMeanwhileIsAsked_data();
    void recordChangedMeanwhileIsAsked();
    void closingChangesNothing();
    void noTrashAsksBeforeDeleting_data();
    void noTrashAsksBeforeDeleting();
    void tooLargeIsSaid_data();
    void tooLargeIsSaid();
    void listEntryFollowsTheSelection();
    void marksReadOnLightAndDark_data();
    void marksReadOnLightAndDark();
};

void TestCompareWindow::marksTheDifferencesAndSteps() {
    CompareFixture f;
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    // The line end after "three" gives no empty fourth line in the side panes, whereas txtMerged
    // does keep its final line end.
    QCOMPARE(w.txtLeft->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(w.txtRight->toPlainText(), QStringLiteral("one\n2\nthree\nfour"));
    QVERIFY(!w.txtLeft->LineChanged(0));
    QVERIFY(w.txtLeft->LineChanged(1));
    QVERIFY(w.txtRight->LineChanged(1));
    QVERIFY(w.txtRight->LineChanged(3));
    QVERIFY(!w.txtRight->LineChanged(2));
    QVERIFY(w.lblLeft->text().startsWith(QStringLiteral("a.txt\nmodified ")));
    QVERIFY(w.lblRight->text().startsWith(QStringLiteral("a (conflict 2027-01-02 1703).txt\n")));
    QCOMPARE(w.CurrentDifference(), 0);
    QCOMPARE(w.txtRight->Current().first, 1);
    QTest::keyClick(w.txtMerged, Qt::Key_F8);
    QCOMPARE(w.CurrentDifference(), 1);
    QCOMPARE(w.txtRight->Current().first, 3);
    QTest::keyClick(w.txtLeft, Qt::Key_F8); // stays on the last
    QCOMPARE(w.CurrentDifference(), 1);
    QTest::keyClick(w.txtMerged, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(w.CurrentDifference(), 0);
    QVERIFY(f.dialogs.asked.isEmpty());
}

void TestCompareWindow::takesSidesAndSavesInTheRecordsEncoding() {
    CompareFixture f;
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    QCOMPARE(w.cmdLeft->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
    QCOMPARE(w.cmdRight->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
    QCOMPARE(w.cmdBoth->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    // Both puts the record's lines first and the copy's after them, within the current difference
    // only. "four" is the second difference and stays out until it is taken.
    w.cmdBoth->click(); // "2" after "two"
    QCOMPARE(w.txtMerged->toPlainText(), QStringLiteral("one\ntwo\n2\nthree\n"));
    // Taking a side leaves the current difference where it was, so the step to "four" has to be
    // made before Right is clicked.
    QTest::keyClick(&w, Qt::Key_F8);
    w.cmdRight->click(); // "four" added
    QCOMPARE(w.txtMerged->toPlainText(), QStringLiteral("one\ntwo\n2\nthree\nfour\n"));
    QSignalSpy merged(&w, &frmCompare::merged);
    w.cmdSave->click();
    QCOMPARE(merged.count(), 1);
    QVERIFY(f.dialogs.asked.isEmpty());
    // The copy's 8-bit "2" and "four" are written as UTF-16 with the record's mark.
    QCOMPARE(f.folder.readFile("Data/a.txt"), Utf16("one\r\ntwo\r\n2\r\nthree\r\nfour\r\n"));
    QCOMPARE(f.trashed, QStringList{f.copy});
    QVERIFY(!QFile::exists(f.copy));
    QVERIFY(InTrash(kCopy));
    QVERIFY(!w.isVisible());
}

void TestCompareWindow::typedTextIsSaved() {
    CompareFixture f;
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    // The caret is at the first difference; the typed word goes into it.
    QTest::keyClicks(w.txtMerged, "X");
    QCOMPARE(w.txtMerged->toPlainText(), QStringLiteral("one\nXtwo\nthree\n"));
    // Differences() holds indexes into Pieces(), which also has the equal stretches, so the first
    // difference is reached through its index. Typing in it turns its take to Edited. "four" is
    // missing from the saved text because an untouched difference keeps the record's side.
    const MergeText::Piece& piece = w.Merge().Pieces()[size_t(w.Merge().Differences()[0])];
    QCOMPARE(int(piece.take), int(Take::Edited));
    w.cmdSave->click();
    QCOMPARE(f.folder.readFile("Data/a.txt"), Utf16("one\r\nXtwo\r\nthree\r\n"));
}

void TestCompareWindow::sidesScrollTogether() {
    CompareFixture f;
    QByteArray left;
    QByteArray right;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = "line " + QByteArray::number(i) + "\r\n";
        left += line;
        right += line;
        if (i == 10) {
            for (int extra = 0; extra < 50; ++extra)
                right += "added " + QByteArray::number(extra) + "\r\n";
        }
    }
    f.folder.writeFile("Data/a.txt", left);
    f.folder.writeFile(kCopyName, right);
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    w.txtLeft->verticalScrollBar()->setValue(100);
    QCOMPARE(w.txtRight->verticalScrollBar()->value(), 150);
    w.txtRight->verticalScrollBar()->setValue(30); // inside the added lines
    QCOMPARE(w.txtLeft->verticalScrollBar()->value(), 11);
}

void TestCompareWindow::keepsTheRecordsLineEnds() {
    CompareFixture f;
    // Bare line feeds here against CR LF in the copy; the line taken from the copy must end as the
    // record's lines do.
    f.folder.writeFile("Data/a.txt", "one\ntwo\nthree\n");
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    // One click takes only the first difference, so "2" replaces "two" and "four" is still left
    // out.
    w.cmdRight->click();
    QVERIFY(w.SaveMerged());
    QCOMPARE(f.folder.readFile("Data/a.txt"), QByteArray("one\n2\nthree\n"));
}

void TestCompareWindow::formattedOriginalGoesToTheTrash() {
    CompareFixture f;
    const QByteArray rich("{\\rtf1\\ansi one\\par {\\b two}\\par three\\par}");
    f.folder.writeFile("Data/a.txt", rich);
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    // Rich text is compared as its text.
    QCOMPARE(w.txtLeft->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    w.cmdRight->click();
    QVERIFY(w.SaveMerged());
    QVERIFY(f.dialogs.asked.isEmpty());
    // Saved as its plain text, as Save saves it, the formatting kept in the trash.
    QCOMPARE(f.folder.readFile("Data/a.txt"), QByteArray("one\r\n2\r\nthree\r\n"));
    QVERIFY(InTrash(rich));
}

void TestCompareWindow::recordChangedMeanwhileIsAsked_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes writes") << int(MsgResult::Yes) << true;
    QTest::newRow("no keeps the other text") << int(MsgResult::No) << false;
}

void TestCompareWindow::recordChangedMeanwhileIsAsked() {
    QFETCH(int, answer);
    QFETCH(bool, written);
    CompareFixture f;
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    // Written after the comparison is done, so the window holds the old text while the disk has
    // the new. Any earlier, and the new text could simply have been compared.
    f.folder.writeFile("Data/a.txt", "changed elsewhere\r\n");
    // The answer is queued before the save, which asks its question while it runs.
    f.dialogs.messageAnswers.push_back(MsgResult(answer));
    w.cmdRight->click();
    QCOMPARE(w.SaveMerged(), written);
    QCOMPARE(f.dialogs.asked.size(), 1);
    QVERIFY(f.dialogs.asked[0].text.contains(QStringLiteral("changed outside Notelode")));
    QCOMPARE(f.dialogs.asked[0].buttons, MsgButtons::YesNo);
    // After a Yes the file is UTF-16 again, although the text it replaces was 8-bit: the encoding
    // is the one found when the record was read for comparing.
    QCOMPARE(f.folder.readFile("Data/a.txt"),
             written ? Utf16("one\r\n2\r\nthree\r\n") : QByteArray("changed elsewhere\r\n"));
    QCOMPARE(f.trashed.size(), written ? 1 : 0);
    // The version replaced is kept in the trash, as Save keeps it.
    if (written)
        QVERIFY(InTrash("changed elsewhere\r\n"));
    // A refused save leaves the window open with the merged text; a completed one closes it.
    QCOMPARE(w.isVisible(), !written);
}

void TestCompareWindow::closingChangesNothing() {
    CompareFixture f;
    frmCompare& w = f.Open();
    QTRY_VERIFY(w.IsCompared());
    w.cmdRight->click();
    QTest::keyClicks(w.txtMerged, "typed");
    w.cmdClose->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.folder.readFile("Data/a.txt"), kRecord);
    QCOMPARE(f.folder.readFile(kCopyName), kCopy);
    QVERIFY(f.trashed.isEmpty());
    QVERIFY(f.dialogs.asked.isEmpty());
}

void TestCompareWindow::noTrashAsksBeforeDeleting_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("no keeps the copy") << int(MsgResult::No);
    QTest::newRow("yes deletes it") << int(MsgResult::Yes);
}

void TestCompareWindow::noTrashAsksBeforeDeleting() {
    QFETCH(int, answer);
    CompareFixture f;
    frmCompare& w = f.Open(true);
    QTRY_VERIFY(w.IsCompared());
    f.dialogs.messageAnswers.push_back(MsgResult(answer));
    // True for both answers: the question is only about the copy, and a No there does not undo the
    // save.
    QVERIFY(w.SaveMerged());
    QCOMPARE(f.dialogs.asked.size(), 1);
    const QString asked = f.dialogs.asked[0].text;
    QVERIFY2(asked.contains(QStringLiteral("The copy \"a (conflict 2027-01-02 1703).txt\"")) &&
                 asked.contains(QStringLiteral("Delete it for good?")),
             qPrintable(asked));
    QCOMPARE(QFile::exists(f.copy), answer == int(MsgResult::No));
    // The record is written either way.
    QCOMPARE(f.folder.readFile("Data/a.txt"), kRecord);
}

void TestCompareWindow::tooLargeIsSaid_data() {
    QTest::addColumn<qint64>("maxFileBytes");
    QTest::addColumn<int>("maxLineLength");
    QTest::addColumn<QString>("said");
    // The record has 36 bytes and the copy 21, so a limit of 30 stops only the record. Each row
    // leaves the other limit at its default, so that one cause is tested at a time.
    QTest::newRow("file") << qint64(30) << CompareLimits::kMaxLineLength
                          << "\"a.txt\" is too large to compare";
    // "three" has 5 characters and stands in both files, yet the message names the record.
    QTest::newRow("line") << CompareLimits::kMaxFileBytes << 4
                          << "\"a.txt\" has a line too long to compare: it has 5 characters, "
                             "and Compare shows lines of up to 4.";
}

void TestCompareWindow::tooLargeIsSaid() {
    QFETCH(qint64, maxFileBytes);
    QFETCH(int, maxLineLength);
    QFETCH(QString, said);
    CompareFixture f;
    CompareLimits limits;
    limits.maxFileBytes = maxFileBytes;
    limits.maxLineLength = maxLineLength;
    frmCompare& w = f.Open(false, limits);
    // Open has shown the window, so its being hidden means the refusal closed it.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(f.dialogs.asked.size(), 1);
    QVERIFY2(f.dialogs.asked[0].text.contains(said), qPrintable(f.dialogs.asked[0].text));
    QVERIFY(!w.IsCompared());
    QCOMPARE(f.folder.readFile("Data/a.txt"), kRecord);
}

void TestCompareWindow::listEntryFollowsTheSelection() {
    MainWindowFixture f;
    f.folder.writeFile("Data/a.txt", "one\r\n");
    f.folder.writeFile(kCopyName, "two\r\n");
    f.folder.writeFile("Data/b.txt", "three\r\n");
    frmMain& w = f.Create();
    w.Form_Load();
    const auto enabledOn = [&](const QString& file) {
        w.Records().Select(w.Records().RowOfFile(file));
        // Queued before the right click, so that it fires in the menu's own event loop and closes
        // it. Queued afterwards, it would come too late to end a call that waits for the menu.
        QTimer::singleShot(0, w.mnuList, [&] { w.mnuList->close(); });
        w.List1_MouseDown(Qt::RightButton, QPoint(10, 10));
        return w.mnuCompare->isEnabled();
    };
    QVERIFY(enabledOn(QStringLiteral("a.txt")));
    QVERIFY(enabledOn(QStringLiteral("a (conflict 2027-01-02 1703).txt")));
    QVERIFY(!enabledOn(QStringLiteral("b.txt")));
    // Called for its selection alone: the check before it left "b.txt" selected, and the entry
    // acts on the selected record.
    enabledOn(QStringLiteral("a.txt"));
    w.mnuCompare->trigger();
    // The window is found as a child of the main window.
    auto* compare = w.findChild<frmCompare*>();
    QVERIFY(compare);
    QTRY_VERIFY(compare->IsCompared());
    QCOMPARE(compare->txtRight->toPlainText(), QStringLiteral("two"));
    compare->cmdClose->click();
}

void TestCompareWindow::marksReadOnLightAndDark_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xee, 0xee, 0xee);
}

void TestCompareWindow::marksReadOnLightAndDark() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    // The marks are drawn behind the text, so each is checked against the text colour for reading
    // and against the base for being seen at all.
    for (Mark mark :
         {Mark::LeftLine, Mark::LeftWord, Mark::RightLine, Mark::RightWord, Mark::Current}) {
        const QColor colour = MarkColour(mark, base);
        QVERIFY2(ContrastRatio(text, colour) >= kMinimumContrast, qPrintable(colour.name()));
        // A mark that is the background itself marks nothing.
        QVERIFY2(colour != base, qPrintable(colour.name()));
    }
}

NOTELODE_TEST_MAIN(TestCompareWindow)
#include "test_compare_window.moc"
