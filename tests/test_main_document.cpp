/*
 * Drives the main window with clicks, key events and menu triggers, then checks the text in the
 * view, the bytes in the record files and the dialogs that were asked. Each test builds its own
 * fixture, which puts the records on disk before the window loads its list. Scripted answers are
 * queued before the action that raises a question, and questions take them in order. Tests with a
 * `_data` partner run once per row; in recordStillLoading a row even carries the step to perform
 * as a function. Popup menus run their own event loop, so UseViewMenu feeds them keys from timers.
 */
#include "support/main_window_fixture.h"
#include "support/outside_change.h"
#include "support/pdf_text.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

// Lets the answer type be a QTest column. The declaration has to stand at global scope, ahead of
// the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(MsgResult)

// The main window's record handling as a user drives it: the Open button,
// keys in the view, the document menu's Save, Print and Breakrows, and the
// ways out of the program.
class TestMainDocument : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test. A slot ending in `_data` is not a test
    // itself: it fills the rows for the slot that has the same name without the ending.
    void initTestCase();
    void openShowsSelectedRecord();
    void openWithoutSelectionLoadsNothing();
    void openWhileModified_data();
    void openWhileModified();
    void openStopsWhenSaveFails();
    void openFailureKeepsRecord_data();
    void openFailureKeepsRecord();
    void openReloadsRecordFromFile();
    void keysBeforeOpenAreNotSaved();
    void droppedTextMarksModified();
    void richTextShowsFormattedAndSavesPlainText();
    void saveAsksEveryTime_data();
    void saveAsksEveryTime();
    void saveEndsTextWithOneLineEnd();
    void saveRecreatesRemovedRecord();
    void typedTextChoosesEncoding_data();
    void typedTextChoosesEncoding();
    void printSendsPlainText();
    void printWithoutPrinterIsReported();
    void breakrowsSwitchesWrapping();
    void exitPath_data();
    void exitPath();
    void exitStaysOpenWhenSaveFails();
    void conflictCopyJoinsTheList();
    void changedWhileTheSaveQuestionWaits_data();
    void changedWhileTheSaveQuestionWaits();
    void openReadsTheSelectionAfterTheQuestion();
    void startRemovesStaleTemporaries();
    void recordStillLoading_data();
    void recordStillLoading();
    void keysThatMarkTheRecord_data();
    void keysThatMarkTheRecord();
    void colouringThenExit_data();
    void colouringThenExit();
};

namespace {

// Compared whole with the text the dialog was given, so a change of wording in the program has to
// be made here too.
const QString kSaveQuestion = QStringLiteral("Do you want to save changes?");
// Start of the error box for a failed Open. The tests append a blank line, then the number and the
// error text.
const QString kOpenIntro = QStringLiteral("An error occured while loading the selected file:");

// Takes the system's own wording for an errno value, so that expected messages also match where
// the C library words them differently or in another language. strerror returns bytes in the local
// encoding, hence fromLocal8Bit.
QString Strerror(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The shared main window over its own records, shown and loaded, with
// helpers to drive the record document as a user would.
struct MainFixture : MainWindowFixture {
    // Where printSendsPlainText reads the printout. The initialiser uses `folder` from the base
    // class, which is already constructed at this point.
    QString pdfPath = folder.path() + QStringLiteral("/printout.pdf");

    // usePrinter: instead of the PDF printer of the shared fixture.
    explicit MainFixture(const QList<QPair<QString, QByteArray>>& records,
                         Printer* usePrinter = nullptr) {
        // The files must exist before Form_Load runs below, because Row looks the records up in
        // the loaded list without asking for a refresh.
        for (const auto& [name, bytes] : records)
            folder.writeFile(QStringLiteral("Data/") + name, bytes);
        // A printer passed in stays the caller's. The test that does so declares it before the
        // fixture, so it is destroyed after the window that uses it.
        window = std::make_unique<frmMain>(frmMainServices{
            dialogs, *settings, usePrinter ? *usePrinter : printer, browser, sound, folder.data()});
        window->activatedOnce = true; // no tips window over the tests
        window->Form_Load();
        // Clicks, focus and popups need a window that is really on screen. A failed wait ends the
        // whole run with qFatal: QVERIFY would merely return from this constructor and let the
        // test go on with an unexposed window.
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("main window not exposed");
    }

    // The same full path that Document().OpenedFile() reports, so the two can be compared
    // directly.
    QString RecordPath(const QString& name) const {
        return folder.dataPath() + QLatin1Char('/') + name;
    }
    // Gives the raw bytes with no text conversion, so comparisons cover the encoding and the line
    // ends as well as the words.
    QByteArray Record(const QString& name) const {
        return folder.readFile(QStringLiteral("Data/") + name);
    }
    // Looks the entry up by file name, so tests do not depend on the order of the list. A missing
    // entry aborts through qFatal, which does not return; that is why no value follows the loop.
    int Row(const QString& fileName) {
        for (int i = 0; i < window->Records().Count(); ++i) {
            if (window->Records().EntryFileName(i) == fileName)
                return i;
        }
        qFatal("no entry for %s", qPrintable(fileName));
    }
    // The button acts on the selected entry, so the selection comes first. Questions are asked and
    // answered inside the click: queue answers before calling this, and check the results straight
    // after.
    void Open(const QString& fileName) {
        window->Records().Select(Row(fileName));
        QTest::mouseClick(window->cmdOpen, Qt::LeftButton);
    }
    // Opens the record and types "x" at its start.
    void OpenEdited(const QString& fileName) {
        // A freshly opened record has its caret at position 0 and nothing moves it in between, so
        // "first line" becomes "xfirst line". The key also marks the record modified.
        Open(fileName);
        Type(QStringLiteral("x"));
    }
    // Types text at the caret, as a keyboard would.
    void Type(const QString& text) {
        // Sends one press and release per UTF-16 unit. The character travels as the event's text
        // with an unknown key code, so signs that no keyboard layout offers, such as the euro sign
        // or a CJK character, can be typed too.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window->txtMain, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // For keys that act by their code and modifiers, such as Ctrl+End or Ctrl+S, where Type would
    // send text alone.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->txtMain, key, modifiers);
    }
    // Answers are used up in the order they were queued, one per message. A test may queue one
    // that no question takes, as exitPath does for its unchanged rows, and then has to check the
    // number of questions itself.
    void Answer(MsgResult answer) { dialogs.messageAnswers.push_back(answer); }
    // The check macros return from this helper alone when they fail. The failure is recorded, but
    // the calling test runs on with its next line.
    void VerifyMessage(qsizetype i, const QString& text, const QString& title, MsgIcon icon,
                       MsgButtons buttons) const {
        // Has to precede the indexing below: a dialog that never came up should fail the test, not
        // read past the end of the list.
        QVERIFY(i < dialogs.asked.size());
        const ScriptedDialogs::Question& q = dialogs.asked[i];
        QCOMPARE(q.kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(q.text, text);
        QCOMPARE(q.title, title);
        QCOMPARE(q.icon, icon);
        QCOMPARE(q.buttons, buttons);
    }
    // The plain save question offers Yes and No without Cancel, unlike the conflict question.
    void VerifySaveQuestion(qsizetype i) const {
        VerifyMessage(i, kSaveQuestion, QStringLiteral("sure?"), MsgIcon::Warning,
                      MsgButtons::YesNo);
    }
    // The question that replaces the save question when the record's file
    // was changed by someone else since it was opened.
    void VerifyConflictQuestion(qsizetype i, const QString& name, const QString& how) const {
        QVERIFY(i < dialogs.asked.size());
        const ScriptedDialogs::Question& q = dialogs.asked[i];
        // Compares just the start of the text. `how` continues the sentence: " since" for a file
        // that was changed or replaced, ": its file is gone." for one that was removed.
        QVERIFY2(q.text.startsWith(QStringLiteral("The record \"") + name +
                                   QStringLiteral("\" was changed outside Notelode") + how),
                 qPrintable(q.text));
        QCOMPARE(q.title, QStringLiteral("sure?"));
        QCOMPARE(q.icon, MsgIcon::Warning);
        // Three ways out, as the tests show: Yes writes over whatever is there now, No saves the
        // edits into a copy beside it, and Cancel leaves without saving.
        QCOMPARE(q.buttons, MsgButtons::YesNoCancel);
    }
    void VerifyErrorBox(qsizetype i, const QString& text) const {
        VerifyMessage(i, text, QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
    }
    // Puts a folder where the record file was, so writing it must fail.
    void BlockRecord(const QString& name) {
        // The file has to go first, as mkdir fails on a name that is taken. A folder stops the
        // write for root as well, which removing write permission would not. It also counts as an
        // outside change, so the conflict question comes before the error.
        QVERIFY(QFile::remove(RecordPath(name)));
        QVERIFY(QDir().mkdir(RecordPath(name)));
    }
};

// Both files end with a line end that the view does not show and that saving puts back. Alpha has
// to stay first: several data functions take element 0 as its unchanged bytes.
const QList<QPair<QString, QByteArray>> kTwoRecords = {
    {QStringLiteral("Alpha.txt"), QByteArray("first line\r\nsecond line\r\n")},
    {QStringLiteral("Beta.txt"), QByteArray("beta text\r\n")},
};

} // namespace

// Set before any test touches a printer, because the CUPS client library takes its server from the
// environment. A value that begins with a slash is used as the path of a local socket, and none is
// created there.
void TestMainDocument::initTestCase() {
    // No printer can be reached from the tests: a real printout must never
    // leave this machine, and the no-printer case must be what it says.
    qputenv("CUPS_SERVER", QFile::encodeName(QDir::tempPath() + QStringLiteral("/no-cups/sock")));
}

void TestMainDocument::openShowsSelectedRecord() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    // The line end between the lines stays CR LF, while the one that closes the file is left out
    // of the text.
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("first line\r\nsecond line"));
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Alpha.txt")));
    QVERIFY(!f.window->Document().IsModified());
    // One press of the button gives exactly one sound, played from the program folder.
    QCOMPARE(f.player.played, QStringList{f.folder.progPath() + QStringLiteral("/click.wav")});
    QVERIFY(f.dialogs.asked.isEmpty());

    // Any key marks the open record modified, an arrow key too.
    f.Key(Qt::Key_Right);
    QVERIFY(f.window->Document().IsModified());

    // Each press clicks at once; none waits for an earlier click.
    f.Answer(MsgResult::No);
    // The arrow key above made the record modified, so this Open asks, and the queued No lets Beta
    // load. The press after it finds an unmodified record and needs no answer.
    f.Open(QStringLiteral("Beta.txt"));
    QTest::mouseClick(f.window->cmdOpen, Qt::LeftButton);
    // One for Alpha, one for Beta, and one for the repeated press.
    QCOMPARE(f.player.played.size(), 3);
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("beta text"));
}

void TestMainDocument::droppedTextMarksModified() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    QVERIFY(!f.window->Document().IsModified());
    // A drop or a middle-button paste arrives as mime data, with no key.
    QMimeData data;
    data.setText(QStringLiteral("dropped "));
    // In a scroll area such as QTextEdit the viewport is the widget that receives drag events, so
    // they are sent there and not to the view itself.
    QWidget* target = f.window->txtMain->viewport();
    // A drop is preceded by enter and move, as in a real drag, in which the target first accepts
    // the data. The events hold just a pointer to `data`, which therefore has to live until the
    // last one is sent.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Where the text lands depends on which character lies under the point (5, 5), so the test
    // asks for its presence and not for a place.
    QVERIFY(f.window->txtMain->Text().contains(QStringLiteral("dropped ")));
    QVERIFY(f.window->Document().IsModified());
}

void TestMainDocument::richTextShowsFormattedAndSavesPlainText() {
    MainFixture f({{QStringLiteral("Memo.rtf"),
                    QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain \\b bold\\b0  "
                               "caf\\'e9\\par second}")}});
    f.Open(QStringLiteral("Memo.rtf"));
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral(u"Plain bold caf\u00E9\r\nsecond"));
    // Positions count from 0: "Plain " fills 0 to 5 and "bold" 6 to 9. charFormat describes the
    // character before the cursor, so position 8 reads the "o" at 7, and position 3 reads the "a"
    // at 2.
    QTextCursor probe(f.window->txtMain->document());
    probe.setPosition(8); // inside "bold"
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    probe.setPosition(3);
    QVERIFY(probe.charFormat().fontWeight() != int(QFont::Bold));
    // Applying the formatting while loading must not count as an edit, or every opened RTF record
    // would ask to be saved.
    QVERIFY(!f.window->Document().IsModified());

    // The expected file is the shown text with this x in front and a final line end added; the
    // accented letter takes two bytes in UTF-8. None of the RTF control words may remain.
    f.Type(QStringLiteral("x"));
    f.Answer(MsgResult::Yes);
    f.window->mnuSave->trigger();
    // After Save the record holds only its plain text.
    QCOMPARE(f.Record(QStringLiteral("Memo.rtf")),
             QStringLiteral(u"xPlain bold caf\u00E9\r\nsecond\r\n").toUtf8());
}

void TestMainDocument::openWithoutSelectionLoadsNothing() {
    MainFixture f(kTwoRecords);
    // Whatever the view holds at the start is remembered and compared later, so the test makes no
    // claim about that text.
    const QString start = f.window->txtMain->Text();
    QCOMPARE(f.window->Records().SelectedIndex(), -1);
    QTest::mouseClick(f.window->cmdOpen, Qt::LeftButton);
    QCOMPARE(f.player.played.size(), 1);
    QVERIFY(f.dialogs.asked.isEmpty());
    QCOMPARE(f.window->txtMain->Text(), start);
    QVERIFY(f.window->Document().OpenedFile().isEmpty());

    // A modified record is offered for saving first; still nothing loads.
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    // Takes the selection away while Alpha stays open and modified, so the next press has
    // something to save but nothing to load.
    f.window->Records().Select(-1);
    f.Answer(MsgResult::No);
    QTest::mouseClick(f.window->cmdOpen, Qt::LeftButton);
    QCOMPARE(f.dialogs.asked.size(), 1);
    f.VerifySaveQuestion(0);
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("xfirst line\r\nsecond line"));
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Alpha.txt")));
    // No gives the edits up only for the sake of the next record. As none is loaded, the text
    // stays in the view and still counts as modified.
    QVERIFY(f.window->Document().IsModified());
    // Two presses without a selection and one that opened Alpha; the sound does not depend on
    // whether anything loads.
    QCOMPARE(f.player.played.size(), 3);
}

void TestMainDocument::openWhileModified_data() {
    // The answer decides just what ends up in Alpha.txt. In both rows Beta is loaded and
    // unmodified afterwards, so the test checks that without a column.
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QByteArray>("alphaAfter");
    QTest::newRow("yes saves before loading")
        << MsgResult::Yes << QByteArray("xfirst line\r\nsecond line\r\n");
    QTest::newRow("no drops the edits") << MsgResult::No << kTwoRecords[0].second;
}

void TestMainDocument::openWhileModified() {
    QFETCH(MsgResult, answer);
    QFETCH(QByteArray, alphaAfter);
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    f.Answer(answer);
    f.Open(QStringLiteral("Beta.txt"));
    QCOMPARE(f.dialogs.asked.size(), 1);
    f.VerifySaveQuestion(0);
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")), alphaAfter);
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("beta text"));
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Beta.txt")));
    QVERIFY(!f.window->Document().IsModified());
}

void TestMainDocument::openStopsWhenSaveFails() {
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    f.BlockRecord(QStringLiteral("Alpha.txt"));
    // Answers the conflict question, which comes in place of the plain save question. Yes goes on
    // to write the file, and that write then fails on the folder.
    f.Answer(MsgResult::Yes);
    f.Open(QStringLiteral("Beta.txt"));
    QCOMPARE(f.dialogs.asked.size(), 2);
    // A folder in the record's place is a change made elsewhere: overwriting
    // it is asked about, and then refused.
    f.VerifyConflictQuestion(0, QStringLiteral("Alpha.txt"), QStringLiteral(" since"));
    // Here the failed save is reported under the Open button's own introduction. The same failure
    // on the way out of the program has a different one, see exitStaysOpenWhenSaveFails.
    f.VerifyErrorBox(1, kOpenIntro + QStringLiteral("\r\n\r\nNumber: 75\r\nError: ") +
                            QStringLiteral("Path/File access error (%1): %2")
                                .arg(Strerror(EISDIR), f.RecordPath(QStringLiteral("Alpha.txt"))));
    // Beta must not load after a failed save: it would replace the only copy of the edits.
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("xfirst line\r\nsecond line"));
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Alpha.txt")));
    QVERIFY(f.window->Document().IsModified());
}

void TestMainDocument::openFailureKeepsRecord_data() {
    // What the test puts where Beta.txt was. "nothing" matches neither branch there, so the file
    // is simply gone.
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("error");
    // Only this row carries the system's error text. The folder and the FIFO share one fixed
    // wording, since both are turned down for not being regular files.
    QTest::newRow("record vanished")
        << QStringLiteral("nothing")
        << QStringLiteral("Number: 53\r\nError: File not found (%1)").arg(Strerror(ENOENT));
    QTest::newRow("record became a folder")
        << QStringLiteral("folder")
        << QStringLiteral("Number: 75\r\nError: Path/File access error (not a regular file)");
    QTest::newRow("record became a fifo")
        << QStringLiteral("fifo")
        << QStringLiteral("Number: 75\r\nError: Path/File access error (not a regular file)");
}

void TestMainDocument::openFailureKeepsRecord() {
    QFETCH(QString, replacement);
    QFETCH(QString, error);
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    // Replaced between the listing and the Open; a FIFO must not hang it.
    const QString beta = f.RecordPath(QStringLiteral("Beta.txt"));
    QVERIFY(QFile::remove(beta));
    // Opening a FIFO for reading normally blocks until something opens it for writing. Mode 0600
    // lets the owner read it, so the refusal cannot come from missing permission.
    if (replacement == QStringLiteral("folder"))
        QVERIFY(QDir().mkdir(beta));
    else if (replacement == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(beta).constData(), 0600), 0);
    f.Answer(MsgResult::No);
    f.Open(QStringLiteral("Beta.txt"));
    QCOMPARE(f.dialogs.asked.size(), 2);
    f.VerifySaveQuestion(0);
    f.VerifyErrorBox(1, kOpenIntro + QStringLiteral("\r\n\r\n") + error);
    // The user has already answered No, yet the edits may go only once the new record has been
    // read. After a failed load the old text, its path and its modified mark are all still in
    // place.
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("xfirst line\r\nsecond line"));
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Alpha.txt")));
    QVERIFY(f.window->Document().IsModified());
}

void TestMainDocument::openReloadsRecordFromFile() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    f.folder.writeFile(QStringLiteral("Data/Alpha.txt"), "changed on disk\r\n");
    // Opening the record that is already open reads its file again and does not keep the shown
    // text. No key was pressed, so no answer is needed.
    f.Open(QStringLiteral("Alpha.txt"));
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("changed on disk"));
}

void TestMainDocument::keysBeforeOpenAreNotSaved() {
    MainFixture f(kTwoRecords);
    f.Type(QStringLiteral("typed"));
    // Keys mark an open record; with none open there is nothing they could modify.
    QVERIFY(!f.window->Document().IsModified());
    f.window->mnuSave->trigger();
    QCOMPARE(f.dialogs.asked.size(), 1);
    f.VerifyErrorBox(0, QStringLiteral("Can't save. No file was opened."));
    // Still just the two records: the refused save has created no file. The filter leaves folders
    // out of the count.
    QCOMPARE(QDir(f.folder.dataPath()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

void TestMainDocument::saveAsksEveryTime_data() {
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QByteArray>("alphaAfter");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("yes writes the text")
        << MsgResult::Yes << QByteArray("xfirst line\r\nsecond line\r\n") << false;
    // No at Save keeps the edits and their modified mark, so a later exit or Open would still ask
    // about them.
    QTest::newRow("no writes nothing") << MsgResult::No << kTwoRecords[0].second << true;
}

void TestMainDocument::saveAsksEveryTime() {
    QFETCH(MsgResult, answer);
    QFETCH(QByteArray, alphaAfter);
    QFETCH(bool, modifiedAfter);
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    f.Answer(answer);
    f.window->mnuSave->trigger();
    QCOMPARE(f.dialogs.asked.size(), 1);
    f.VerifySaveQuestion(0);
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")), alphaAfter);
    QCOMPARE(f.window->Document().IsModified(), modifiedAfter);
    // The question comes again, also with nothing changed since.
    f.window->mnuSave->trigger();
    // No answer is queued for this second question. The test checks that it was asked and nothing
    // beyond it.
    QCOMPARE(f.dialogs.asked.size(), 2);
    f.VerifySaveQuestion(1);
}

void TestMainDocument::saveEndsTextWithOneLineEnd() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    f.Key(Qt::Key_End, Qt::ControlModifier);
    f.Key(Qt::Key_Return);
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("first line\r\nsecond line\r\n"));
    f.Answer(MsgResult::Yes);
    f.window->mnuSave->trigger();
    // Saving adds its line end even where the text already ends with one: "second line" plus the
    // typed CR LF plus the added CR LF. Since opening hides one line end again, the empty last
    // line survives being saved and reopened.
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")),
             QByteArray("first line\r\nsecond line\r\n\r\n"));
}

void TestMainDocument::saveRecreatesRemovedRecord() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Beta.txt"));
    f.Type(QStringLiteral("y"));
    QVERIFY(QFile::remove(f.RecordPath(QStringLiteral("Beta.txt"))));
    f.Answer(MsgResult::Yes);
    f.window->mnuSave->trigger();
    QCOMPARE(f.dialogs.asked.size(), 1);
    // A file that has vanished counts as an outside change too, so this question replaces the
    // plain one. Yes then writes the record anew from the view.
    f.VerifyConflictQuestion(0, QStringLiteral("Beta.txt"), QStringLiteral(": its file is gone."));
    QCOMPARE(f.Record(QStringLiteral("Beta.txt")), QByteArray("ybeta text\r\n"));
}

void TestMainDocument::typedTextChoosesEncoding_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    // The lone byte E9 is not valid UTF-8, so the file is read as Windows-1252, where the euro
    // sign is byte 80. The literal is split after \x80 because a hex escape runs on through hex
    // digits, and "caf" would be taken as part of it.
    QTest::newRow("windows-1252 holds the euro sign")
        << QByteArray("caf\xE9\r\n") << QStringLiteral(u"\u20AC")
        << QByteArray("\x80"
                      "caf\xE9\r\n");
    // The whole record changes its encoding, not just the new character: E6 97 A5 is the typed
    // sign, and the old accented letter turns from E9 into C3 A9.
    QTest::newRow("windows-1252 cannot hold cjk: the record becomes utf-8")
        << QByteArray("caf\xE9\r\n") << QStringLiteral(u"\u65E5")
        << QByteArray("\xE6\x97\xA5"
                      "caf\xC3\xA9\r\n");
    // The three bytes EF BB BF are no part of the text. Typing at the start therefore puts C3 A9
    // after them and not in front.
    QTest::newRow("utf-8 with bom keeps its bom") << QByteArray("\xEF\xBB\xBF"
                                                                "a\r\n")
                                                  << QStringLiteral(u"\u00E9")
                                                  << QByteArray("\xEF\xBB\xBF\xC3\xA9"
                                                                "a\r\n");
    // Plain ASCII with no mark counts as UTF-8, so the accented letter is written as C3 A9 and not
    // as the single byte E9.
    QTest::newRow("utf-8 stays utf-8") << QByteArray("a\r\n") << QStringLiteral(u"\u00E9")
                                       << QByteArray("\xC3\xA9"
                                                     "a\r\n");
}

void TestMainDocument::typedTextChoosesEncoding() {
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    MainFixture f({{QStringLiteral("R.txt"), file}});
    f.Open(QStringLiteral("R.txt"));
    f.Type(typed);
    f.Answer(MsgResult::Yes);
    f.window->mnuSave->trigger();
    QCOMPARE(f.Record(QStringLiteral("R.txt")), saved);
    QVERIFY(!f.window->Document().IsModified());
    // Read back, the record shows exactly what was typed.
    f.Open(QStringLiteral("R.txt"));
    // Checks that opening chooses the same encoding the save used; a wrong choice would show other
    // characters here.
    QVERIFY(f.window->txtMain->Text().startsWith(typed));
}

void TestMainDocument::printSendsPlainText() {
    MainFixture f({{QStringLiteral("Print.txt"),
                    QByteArray("Printed line one\r\nZweite Zeile \xC3\xA4\xC3\xB6\xC3\xBC\r\n")}});
    f.Open(QStringLiteral("Print.txt"));
    f.window->mnuPrint->trigger();
    QVERIFY(f.dialogs.asked.isEmpty());
    QFile pdf(f.pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QString printed = ExtractPdfText(pdf.readAll());
    // A PDF places its text by position, so spaces and line breaks may come back from the
    // extraction differently. Removing them all leaves the letters to compare, which is why the
    // expected strings have no spaces.
    printed.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(printed.contains(QStringLiteral("Printedlineone")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral(u"ZweiteZeile\u00E4\u00F6\u00FC")),
             qPrintable(printed));
}

void TestMainDocument::printWithoutPrinterIsReported() {
    // Takes the place of the PDF printer and looks for the system's default printer, which
    // initTestCase has put out of reach.
    QtPrinter defaultPrinter;
    MainFixture f(kTwoRecords, &defaultPrinter);
    // No record is open here. Unlike Save, Print is not turned down for that, so the printer's own
    // error is what comes up.
    f.window->mnuPrint->trigger();
    QCOMPARE(f.dialogs.asked.size(), 1);
    f.VerifyErrorBox(0, QStringLiteral("An error occurred while printing:\r\n\r\nNumber: 482\r\n"
                                       "Error: No default printer is installed."));
}

void TestMainDocument::breakrowsSwitchesWrapping() {
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    QVERIFY(!f.window->mnuBreaks->isChecked());
    QCOMPARE(f.window->txtMain->lineWrapMode(), QTextEdit::NoWrap);
    f.Key(Qt::Key_End, Qt::ControlModifier);
    // Makes sure the caret has left position 0; otherwise the check for 0 after switching would
    // prove nothing.
    QVERIFY(f.window->txtMain->SelStart() > 0);

    f.window->mnuBreaks->trigger();
    QVERIFY(f.window->mnuBreaks->isChecked());
    QCOMPARE(f.window->txtMain->RightMargin(), 0.0);
    QCOMPARE(f.window->txtMain->lineWrapMode(), QTextEdit::WidgetWidth);
    // Switching the wrapping puts the caret back to the start.
    QCOMPARE(f.window->txtMain->SelStart(), 0);

    // Moves the caret away again, so that the last check tests the second switch and not what the
    // first one left behind.
    f.Key(Qt::Key_End, Qt::ControlModifier);
    f.window->mnuBreaks->trigger();
    QVERIFY(!f.window->mnuBreaks->isChecked());
    QCOMPARE(f.window->txtMain->RightMargin(), 1000000.0);
    QCOMPARE(f.window->txtMain->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(f.window->txtMain->SelStart(), 0);
}

void TestMainDocument::exitPath_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QByteArray>("alphaAfter");
    const QByteArray saved("xfirst line\r\nsecond line\r\n");
    const QByteArray unchanged = kTwoRecords[0].second;
    // Three routes with three cases each make nine rows.
    for (const QString& route :
         {QStringLiteral("button"), QStringLiteral("menu"), QStringLiteral("close box")}) {
        // The answer in this row stays unused, as an unchanged record raises no question. The test
        // checks that by the count.
        QTest::addRow("%s, unchanged record", qPrintable(route))
            << route << false << MsgResult::No << unchanged;
        QTest::addRow("%s, changed, no", qPrintable(route))
            << route << true << MsgResult::No << unchanged;
        QTest::addRow("%s, changed, yes", qPrintable(route))
            << route << true << MsgResult::Yes << saved;
    }
}

void TestMainDocument::exitPath() {
    QFETCH(QString, route);
    QFETCH(bool, modify);
    QFETCH(MsgResult, answer);
    QFETCH(QByteArray, alphaAfter);
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    if (modify)
        f.Type(QStringLiteral("x"));
    f.Answer(answer);
    // Drops the sound from opening the record, so the count of 1 below belongs to the exit alone,
    // the close box included.
    f.player.played.clear();
    if (route == QStringLiteral("button"))
        QTest::mouseClick(f.window->cmdEnd, Qt::LeftButton);
    else if (route == QStringLiteral("menu"))
        f.window->mnuEnd->trigger();
    else
        QVERIFY(f.window->close());
    QCOMPARE(f.player.played.size(), 1);
    // Exactly one question per exit, and only for a changed record.
    QCOMPARE(f.dialogs.asked.size(), modify ? 1 : 0);
    if (modify)
        f.VerifySaveQuestion(0);
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")), alphaAfter);
    // Holds after No as well: once the user has decided, the record no longer counts as modified,
    // and nothing later in the exit asks again.
    QVERIFY(!f.window->Document().IsModified());
    QVERIFY(!f.window->isVisible());
}

void TestMainDocument::exitStaysOpenWhenSaveFails() {
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    f.BlockRecord(QStringLiteral("Alpha.txt"));
    f.Answer(MsgResult::Yes);
    // close() returns false because the window refused the close event. This keeps the unsaved
    // text on screen after the failed write.
    QVERIFY(!f.window->close());
    QCOMPARE(f.dialogs.asked.size(), 2);
    f.VerifyConflictQuestion(0, QStringLiteral("Alpha.txt"), QStringLiteral(" since"));
    f.VerifyErrorBox(1, QStringLiteral("An error occurred while saving the file:\r\n\r\n"
                                       "Number: 75\r\nError: Path/File access error (%1): %2")
                            .arg(Strerror(EISDIR), f.RecordPath(QStringLiteral("Alpha.txt"))));
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->Document().IsModified());
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("xfirst line\r\nsecond line"));

    // The user may still leave without saving: one more question, then out.
    f.Answer(MsgResult::Cancel);
    // The queued Cancel means leaving without saving, not staying in the program. The folder put
    // in the record's place is left as it is.
    QTest::mouseClick(f.window->cmdEnd, Qt::LeftButton);
    QCOMPARE(f.dialogs.asked.size(), 3);
    f.VerifyConflictQuestion(2, QStringLiteral("Alpha.txt"), QStringLiteral(" since"));
    QVERIFY(!f.window->isVisible());
    QVERIFY(QFileInfo(f.RecordPath(QStringLiteral("Alpha.txt"))).isDir());
}

void TestMainDocument::conflictCopyJoinsTheList() {
    MainFixture f(kTwoRecords);
    // The copy is named after the current time, so the clock is fixed: 6 May 2026, 07:08 gives
    // "2026-05-06 0708" in the file name.
    f.window->Document().SetClock([] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8)); });
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    f.folder.writeFile(QStringLiteral("Data/Alpha.txt"), "written by a sync client\r\n");
    // At the conflict question No keeps the other writer's file and puts the view's text into the
    // copy. The edits are then on disk, so the record is no longer modified.
    f.Answer(MsgResult::No);
    f.window->mnuSave->trigger();
    f.VerifyConflictQuestion(0, QStringLiteral("Alpha.txt"), QStringLiteral(" since"));
    const QString copy = QStringLiteral("Alpha (conflict 2026-05-06 0708).txt");
    QCOMPARE(f.Record(copy), QByteArray("xfirst line\r\nsecond line\r\n"));
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")), QByteArray("written by a sync client\r\n"));
    QVERIFY(!f.window->Document().IsModified());
    // Runs the refresh directly and does not wait for the timer to fire.
    f.window->tmrCheck_Timer();
    // The two records and the copy. The list shows the copy's name without its extension.
    QCOMPARE(f.window->Records().Count(), 3);
    QCOMPARE(f.window->Records().EntryText(f.Row(copy)),
             QStringLiteral("Alpha (conflict 2026-05-06 0708)"));
}

void TestMainDocument::changedWhileTheSaveQuestionWaits_data() {
    // Four ways to reach the save question. Each has to look at the file again after the answer,
    // as it was still unchanged when the question came up.
    QTest::addColumn<QString>("route");
    for (const char* route : {"menu", "ctrl+s", "open", "exit"})
        QTest::newRow(route) << QString::fromLatin1(route);
}

void TestMainDocument::changedWhileTheSaveQuestionWaits() {
    QFETCH(QString, route);
    MainFixture f(kTwoRecords);
    f.window->Document().SetClock([] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8)); });
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    const QString alpha = f.RecordPath(QStringLiteral("Alpha.txt"));
    // Set from inside the dialog. Capturing by reference works because the dialog runs within the
    // action below, while these locals are alive.
    bool changed = false;
    // A sync client writes the record while the user reads the question.
    f.dialogs.whileNextMessage = [&] {
        changed = outsideChange::ChangeFromAnotherProcess(QStringLiteral(OUTSIDE_CHANGE_HELPER),
                                                          outsideChange::kReplaceViaRename, alpha);
    };
    // Yes goes to the save question and No to the conflict question that follows it; swapped, the
    // test would take another path.
    f.Answer(MsgResult::Yes);
    f.Answer(MsgResult::No);
    if (route == QStringLiteral("menu"))
        f.window->mnuSave->trigger();
    else if (route == QStringLiteral("ctrl+s"))
        f.Key(Qt::Key_S, Qt::ControlModifier);
    else if (route == QStringLiteral("open"))
        f.Open(QStringLiteral("Beta.txt"));
    else
        QTest::mouseClick(f.window->cmdEnd, Qt::LeftButton);
    // If the helper process had failed, the file would be untouched and the conflict checks below
    // would fail for the wrong reason.
    QVERIFY(changed);
    QCOMPARE(f.dialogs.asked.size(), 2);
    f.VerifySaveQuestion(0);
    f.VerifyConflictQuestion(1, QStringLiteral("Alpha.txt"), QStringLiteral(" since"));
    QCOMPARE(f.Record(QStringLiteral("Alpha.txt")),
             outsideChange::ContentAfter(outsideChange::kReplaceViaRename, {}));
    QCOMPARE(f.Record(QStringLiteral("Alpha (conflict 2026-05-06 0708).txt")),
             QByteArray("xfirst line\r\nsecond line\r\n"));
    QVERIFY(!f.window->Document().IsModified());
    // Exit hides the window and the other three routes leave it open. Once the copy is saved, the
    // chosen action is carried out as if no conflict had come up.
    QCOMPARE(f.window->isVisible(), route != QStringLiteral("exit"));
    if (route == QStringLiteral("open"))
        QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Beta.txt")));
}

void TestMainDocument::openReadsTheSelectionAfterTheQuestion() {
    MainFixture f(kTwoRecords);
    f.OpenEdited(QStringLiteral("Alpha.txt"));
    // The refresh tick may change the list while the question waits; what
    // is selected once it is answered is what opens.
    f.dialogs.whileNextMessage = [&f] { f.window->Records().Select(f.Row("Beta.txt")); };
    f.Answer(MsgResult::No);
    // Alpha is still selected at the moment of the press. An entry read before the question would
    // open Alpha again and not Beta.
    QTest::mouseClick(f.window->cmdOpen, Qt::LeftButton);
    f.VerifySaveQuestion(0);
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(QStringLiteral("Beta.txt")));
    QCOMPARE(f.window->txtMain->Text(), QStringLiteral("beta text"));
}

void TestMainDocument::startRemovesStaleTemporaries() {
    // Uses the base fixture because the files and their times have to be in place before Form_Load
    // runs, and MainFixture loads in its constructor.
    MainWindowFixture f;
    f.folder.writeFile(QStringLiteral("Data/Notes.txt"), "notes\r\n");
    const QString stale = f.folder.writeFile(QStringLiteral("Data/.notelode-save-a1"), "half");
    const QString staleProg =
        f.folder.writeFile(QStringLiteral("Data/Prog/.notelode-save-b2"), "0\r\n");
    const QString fresh = f.folder.writeFile(QStringLiteral("Data/.notelode-save-c3"), "now");
    // One hour back, which is old enough for removal. The third file keeps the time it was just
    // written and has to survive, as a save could still be using one that new.
    const struct timespec old = {time_t(QDateTime::currentSecsSinceEpoch() - 3600), 0};
    // utimensat takes the access time first and the modification time second; both are set to the
    // same value.
    const struct timespec times[2] = {old, old};
    for (const QString& path : {stale, staleProg})
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    f.Create().Form_Load();
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!QFileInfo::exists(staleProg));
    QVERIFY(QFileInfo::exists(fresh));
    // The fresh temporary file is still in the folder, yet the list shows the one real record
    // alone.
    QCOMPARE(f.window->Records().Count(), 1);
    QCOMPARE(f.window->Records().EntryFileName(0), QStringLiteral("Notes.txt"));
}

namespace {

// A record big enough to load in the background once the view is told to
// from 64 bytes on, showing 32 of them first.
QByteArray LoadingRecord() {
    QByteArray out;
    // Lines are 15 to 17 bytes long with their line ends: 10 of 15, 90 of 16 and 300 of 17 make
    // 6690 bytes, far above the limit of 64.
    for (int i = 0; i < 400; ++i)
        out += "<p>line " + QByteArray::number(i) + "</p>\r\n";
    return out;
}

} // namespace

using WindowStep = std::function<void(MainFixture&)>;
// A row carries code to run here. Rows are built before any fixture exists, so the lambdas capture
// nothing and are handed the test's fixture when they are called.
Q_DECLARE_METATYPE(WindowStep)

void TestMainDocument::recordStillLoading_data() {
    QTest::addColumn<WindowStep>("step");
    QTest::addColumn<QByteArray>("bigAfter");
    QTest::addColumn<QByteArray>("smallAfter");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("shown");
    const QByteArray big = LoadingRecord();
    // Without the final CR LF, as the view leaves it out of the text it shows.
    const QString bigText = QString::fromLatin1(big).chopped(2);
    QTest::newRow("typed keys are saved with the whole record") << WindowStep([](MainFixture& f) {
        f.Type(QStringLiteral("ab"));
        f.Key(Qt::Key_End, Qt::ControlModifier);
        f.Type(QStringLiteral("z"));
        f.Answer(MsgResult::Yes);
        f.window->mnuSave->trigger();
    }) << "ab" + big.chopped(2) + "z\r\n" << QByteArray("small\r\n")
                                                                << QStringLiteral("Big.txt")
                                                                << "ab" + bigText + u'z';
    // Typed keys act on the part shown while the record loads: they are
    // edits of the record all the same, whatever comes next.
    QTest::newRow("typed keys, then another record: asked, and saved")
        << WindowStep([](MainFixture& f) {
               f.Type(QStringLiteral("ab"));
               // Confirms that the load is still under way and the keys are waiting. Otherwise the
               // row would merely repeat the case of a fully loaded record.
               QVERIFY(f.window->txtMain->HasHeldKeys());
               f.Answer(MsgResult::Yes);
               f.Open(QStringLiteral("Small.txt"));
               f.VerifySaveQuestion(0);
           })
        << "ab" + big << QByteArray("small\r\n") << QStringLiteral("Small.txt")
        << QStringLiteral("small");
    QTest::newRow("typed keys, then the exit: asked, and saved") << WindowStep([](MainFixture& f) {
        f.Type(QStringLiteral("cd"));
        QVERIFY(f.window->txtMain->HasHeldKeys());
        f.Answer(MsgResult::Yes);
        // Asks the exit's question without closing the window, so the saved record stays open and
        // its text can still be compared.
        QVERIFY(f.window->ExitPath());
        f.VerifySaveQuestion(0);
    }) << "cd" + big << QByteArray("small\r\n") << QStringLiteral("Big.txt")
                                                                 << "cd" + bigText;
    // Saving is possible before the load has finished and must wait for all 6690 bytes; writing
    // just the shown part would cut the record short.
    QTest::newRow("saving unchanged writes the whole record") << WindowStep([](MainFixture& f) {
        f.Answer(MsgResult::Yes);
        f.window->mnuSave->trigger();
    }) << big << QByteArray("small\r\n") << QStringLiteral("Big.txt")
                                                              << bigText;
    // The unfinished load of Big must not reach the view any more: the s and the save belong to
    // Small, and Big's file keeps its bytes.
    QTest::newRow("opening another record leaves it") << WindowStep([](MainFixture& f) {
        f.Open(QStringLiteral("Small.txt"));
        f.Type(QStringLiteral("s"));
        f.Answer(MsgResult::Yes);
        f.window->mnuSave->trigger();
    }) << big << QByteArray("ssmall\r\n") << QStringLiteral("Small.txt")
                                                      << QStringLiteral("ssmall");
    // The second Open drops the first load and begins a new one. No question comes, as nothing had
    // been typed.
    QTest::newRow("opening it again starts over") << WindowStep([](MainFixture& f) {
        f.Open(QStringLiteral("Big.txt"));
        f.Type(QStringLiteral("x"));
    }) << big << QByteArray("small\r\n") << QStringLiteral("Big.txt")
                                                  << u'x' + bigText;
    QTest::newRow("the HTML colouring colours the whole record") << WindowStep([](MainFixture& f) {
        f.window->mnuHTML->trigger();
        const QString text = f.window->txtMain->Text();
        const qsizetype lastLine = text.lastIndexOf(QStringLiteral("\r\n")) + 2;
        QVERIFY(text.sliced(lastLine).startsWith(QStringLiteral("<p>line 399")));
        // The tag name of the last line, bold as tags are.
        QTextCursor c(f.window->txtMain->document());
        c.setPosition(int(f.window->txtMain->Offsets().ToDoc(lastLine)) + 2);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }) << big << QByteArray("small\r\n") << QStringLiteral("Big.txt")
                                                                 << bigText;
    QTest::newRow("the exit asks nothing and loses nothing") << WindowStep([](MainFixture& f) {
        QVERIFY(f.window->close());
        QCOMPARE(f.dialogs.asked.size(), 0);
    }) << big << QByteArray("small\r\n") << QStringLiteral("Big.txt")
                                                             << bigText;
}

void TestMainDocument::recordStillLoading() {
    QFETCH(WindowStep, step);
    QFETCH(QByteArray, bigAfter);
    QFETCH(QByteArray, smallAfter);
    QFETCH(QString, opened);
    QFETCH(QString, shown);
    MainFixture f({{QStringLiteral("Big.txt"), LoadingRecord()},
                   {QStringLiteral("Small.txt"), QByteArray("small\r\n")}});
    // Must come before the Open that it is to affect. Big.txt is over the limit of 64, while
    // Small.txt with its 7 bytes loads at once.
    f.window->Document().SetBackgroundLoad({64, 32});
    f.Open(QStringLiteral("Big.txt"));
    // The precondition of every row: without it the steps would run on a record that is already
    // complete.
    QVERIFY(f.window->txtMain->IsLoading());
    QVERIFY(!f.window->Document().IsModified());
    step(f);
    QCOMPARE(f.Record(QStringLiteral("Big.txt")), bigAfter);
    QCOMPARE(f.Record(QStringLiteral("Small.txt")), smallAfter);
    QCOMPARE(f.window->Document().OpenedFile(), f.RecordPath(opened));
    // Nothing waits for the load here, so Text() itself has to give the whole record even if it
    // was still loading.
    QCOMPARE(f.window->txtMain->Text(), shown);
}

namespace {

// Opens the view's pop-up menu as a user would and, once it shows, types
// `keys` into it (a submenu that opens takes the keys after it). Returns
// whether Save was enabled in the menu as it showed.
bool UseViewMenu(MainFixture& f, const QString& how, const QList<Qt::Key>& keys) {
    bool saveShown = false;
    QObject steps; // its going cancels the steps still waiting
    // Handles one key and then schedules itself for the next, so the menu can react in between.
    // `next` is captured by value, as the parameter is gone when the timer fires; the rest is
    // captured by reference and lives until the menu has closed.
    std::function<void(qsizetype)> type = [&](qsizetype next) {
        // Looked up anew at each step, so an opened submenu gets the following key. If no popup is
        // left, the last key chose an entry and there is nothing more to do.
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        // Read at the first step, before any key can choose an entry and change the state.
        if (next == 0)
            saveShown = f.window->mnuSave->isEnabled();
        // The keys are used up and a menu is still open: it has to be closed, or its event loop
        // would not end and this function would not return. With an empty list this happens right
        // after Save was read.
        if (next == keys.size()) {
            popup->close();
            return;
        }
        QTest::keyClick(popup, keys[next]);
        QTimer::singleShot(0, &steps, [&, next] { type(next + 1); });
    };
    // Has to be scheduled before the menu opens, because the call that opens it returns only after
    // the menu has closed. The timer then fires inside the menu's own loop.
    QTimer::singleShot(0, &steps, [&] { type(0); });
    RichTextBox* view = f.window->txtMain;
    view->setFocus();
    if (how == QLatin1String("right button"))
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    else if (how == QLatin1String("menu key"))
        QTest::keyClick(view, Qt::Key_Menu);
    else
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    // The menu runs its own event loop: it is gone, the chosen entry done.
    return saveShown;
}

} // namespace

void TestMainDocument::keysThatMarkTheRecord_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marks");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << "a" << true;
    QTest::newRow("an arrow") << int(Qt::Key_Left) << 0 << "" << true;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "" << true;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "" << true;
    // Copying changes no text but marks the record all the same, as the arrow key does: what
    // counts is the key press and not its effect.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "" << true;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << 0 << "" << false;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << 0 << "" << false;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << 0 << "" << false;
    QTest::newRow("AltGr alone") << int(Qt::Key_AltGr) << 0 << "" << false;
    QTest::newRow("the logo key alone") << int(Qt::Key_Meta) << 0 << "" << false;
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << 0 << "" << false;
}

// The original marks the record modified on any key in the view; a
// modifier alone edits nothing and no longer does. The menu then shows
// Save as the exit will ask.
void TestMainDocument::keysThatMarkTheRecord() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, marks);
    MainFixture f(kTwoRecords);
    f.Open(QStringLiteral("Alpha.txt"));
    f.window->txtMain->setFocus();
    // Sent with its code, text and modifiers as given in the row, so a lone Shift or Ctrl arrives
    // as a key press of its own.
    QTest::sendKeyEvent(QTest::Click, f.window->txtMain, Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.window->Document().IsModified(), marks);
    // With no keys to type, the menu is opened, its Save entry read, and the menu closed again.
    // Save has to be enabled exactly when the record counts as modified.
    QCOMPARE(UseViewMenu(f, QStringLiteral("right button"), {}), marks);
}

void TestMainDocument::colouringThenExit_data() {
    QTest::addColumn<QString>("how"); // how the view's menu is opened
    QTest::addColumn<bool>("typed");  // a letter typed before
    // Three ways to open the menu, each with and without typing, make six rows.
    for (const char* how : {"right button", "menu key", "Shift+F10"}) {
        QTest::addRow("%s", how) << QString::fromLatin1(how) << false;
        QTest::addRow("%s after typing", how) << QString::fromLatin1(how) << true;
    }
}

// Highlight Code > HTML from the menu, then Exit from it: the exit asks to
// save exactly when the menu showed Save enabled, which is only after an edit.
void TestMainDocument::colouringThenExit() {
    QFETCH(QString, how);
    QFETCH(bool, typed);
    const QByteArray page("<p>hello</p>\r\n");
    MainFixture f({{QStringLiteral("Page.html"), page}});
    f.Open(QStringLiteral("Page.html"));
    if (typed)
        f.Type(QStringLiteral("x"));
    // H opens Highlight Code, H again chooses HTML.
    const bool saveBefore = UseViewMenu(f, how, {Qt::Key_H, Qt::Key_H});
    // Three steps ran: the first H opened the submenu, the second chose HTML and closed the menus,
    // and the third found no popup and stopped.
    QCOMPARE(saveBefore, typed);
    QTextCursor tag(f.window->txtMain->document());
    // In "<p>hello</p>" the "p" is at 1, so position 2 right behind it reads its format. A typed x
    // in front moves everything along by one, hence 3.
    tag.setPosition(typed ? 3 : 2); // inside the tag name "p"
    QCOMPARE(tag.charFormat().fontWeight(), int(QFont::Bold));
    // Colouring changes formats and not text, so the modified mark still depends on the typing
    // alone.
    QCOMPARE(f.window->Document().IsModified(), typed);

    // Queued in both cases but used only after typing, when the exit asks.
    f.Answer(MsgResult::Yes);
    // E chooses Exit.
    const bool saveAtExit = UseViewMenu(f, how, {Qt::Key_E});
    QCOMPARE(saveAtExit, typed);
    QCOMPARE(f.dialogs.asked.size(), typed ? 1 : 0);
    if (typed)
        f.VerifySaveQuestion(0);
    // The colours do not reach the file: it holds the plain page, with the x in front if one was
    // typed and saved.
    QCOMPARE(f.Record(QStringLiteral("Page.html")), typed ? "x" + page : page);
    QVERIFY(!f.window->isVisible());
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it; without that its meta-object would be missing when linking.
NOTELODE_TEST_MAIN(TestMainDocument)
#include "test_main_document.moc"
