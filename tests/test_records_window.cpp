/*
 * Works the record actions of the main window through its menus, keys and buttons, then checks
 * what was asked, what the list shows and what is on disk. In the scripted tests the answers are
 * queued first, the action is triggered, and the recorded questions are read afterwards. Tests
 * about how a box displays text, or what the file dialog hands back, build the window again over
 * real Qt boxes and let a script answer them from inside the event loop. Records carry their own
 * name as content, in hexadecimal where the name is given as bytes, so a test can tell which file
 * was opened, copied or left alone.
 */
#include "support/main_window_fixture.h"

#include "platform/file_names.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <sys/stat.h>

namespace {

// The main window over a program folder holding the named records.
struct RecordsWindow : MainWindowFixture {
    // Records named by text hold their name; records named by bytes (which
    // need not be UTF-8) hold their name in hexadecimal, so that the text
    // tells which file was read whatever the name's encoding.
    explicit RecordsWindow(const QStringList& recordNames,
                           const QList<QByteArray>& recordNamesAsBytes = {}) {
        // The files are written before the window loads, because the tests expect them in the list
        // without a refresh.
        for (const QString& name : recordNames)
            folder.writeFile(QStringLiteral("Data/") + name, name.toUtf8());
        for (const QByteArray& name : recordNamesAsBytes)
            folder.writeFileByBytes("Data/" + name, name.toHex());
        Create().Form_Load();
        // Drops whatever was asked during loading, so that tests can count questions from zero.
        dialogs.asked.clear();
    }

    QStringList Texts() const {
        QStringList texts;
        for (const RecordEntry& e : window->Records().Entries())
            texts.append(e.displayName);
        return texts;
    }
    // Reads the selection from the store and not from the list widget. Tests that care about the
    // widget check its current index as well.
    QString Selected() const {
        return window->Records().EntryText(window->Records().SelectedIndex());
    }
    // For names given as text. Names that are not UTF-8 are looked up by their bytes instead.
    QString DataFile(const QString& name) const {
        return folder.dataPath() + QLatin1Char('/') + name;
    }
    // The window again, now asking through the real Qt boxes, as the user
    // meets them. It is not shown: its first activation would open the tips
    // window.
    frmMain& WithRealBoxes() {
        // The new window is complete before the assignment destroys the old one. Any reference
        // taken from the old window is dead after this, so callers use the reference returned
        // here.
        window = std::make_unique<frmMain>(
            frmMainServices{realDialogs, *settings, printer, browser, sound, folder.data()});
        window->Form_Load();
        return *window;
    }
    // A member of this derived struct, and so destroyed before the window held by the base. That
    // is why the destructor has to reset the window explicitly.
    QtDialogs realDialogs;
    // The window goes before the boxes it was given.
    ~RecordsWindow() { window.reset(); }

    // The answer has to be queued before the trigger, since the trigger runs the whole action,
    // question included, before it returns.
    void Remove(MsgResult answer) {
        dialogs.messageAnswers.push_back(answer);
        window->mnuRemove->trigger();
    }
};

// A failing QCOMPARE returns from this helper only. The failure is recorded, but the calling test
// carries on with its next line.
void CheckQuestion(const ScriptedDialogs::Question& q, const QString& text) {
    QCOMPARE(q.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(q.text, text);
    QCOMPARE(q.title, QStringLiteral("sure?"));
    QCOMPARE(q.icon, MsgIcon::Question);
    QCOMPARE(q.buttons, MsgButtons::YesNo);
}

// Looks a row up by the bytes of its file name, because display names can be shared by several
// rows. Gives -1 when no row has that file.
int RowOfFile(RecordStore& records, const QByteArray& nativeName) {
    for (int row = 0; row < records.Count(); ++row) {
        if (NativeFileName(records.EntryFileName(row)) == nativeName)
            return row;
    }
    return -1;
}

// Answers the program's real modal windows one after another: each step gets
// the window that is open and closes it. A step waits for its window by
// coming back through the event loop, never by time. A window that opens
// when no step is left is closed and counted, so a test fails instead of
// waiting forever for an answer.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    // Create the script before triggering the action: the trigger does not return until its boxes
    // are closed, and by then the script must already be waiting in the event queue.
    explicit ModalScript(std::deque<Step> steps) : steps(std::move(steps)) { PostNext(); }
    // True once all steps were used and no window came up beyond them, so it catches a missing box
    // as well as a surplus one.
    bool Done() const { return steps.empty() && unexpected.isEmpty(); }
    QStringList unexpected; // class names of the windows no step was left for

private:
    // Queues one look at the current modal window. The queued call queues the next one, so the
    // looking goes on in whatever event loop is running, also in that of an open box, until the
    // script is destroyed and Qt drops the pending call.
    void PostNext() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QWidget* modal = QApplication::activeModalWidget();
                // Posted first: a step can open a window of its own.
                PostNext();
                // No window yet, or one not yet on screen: the step is kept and tried again on the
                // next turn.
                if (!modal || !modal->isVisible())
                    return;
                if (steps.empty()) {
                    unexpected.append(QLatin1String(modal->metaObject()->className()));
                    modal->close();
                    return;
                }
                // Copied out and removed before it runs. A step can start an event loop of its own
                // in which this function is entered again, and that call must find the following
                // step in front.
                const Step step = steps.front();
                steps.pop_front();
                step(modal);
            },
            Qt::QueuedConnection);
    }
    std::deque<Step> steps;
};

// What a real box showed in its text label.
struct ShownText {
    QString windowTitle;
    QString text;
    // Starts as a value the tests do not expect, so a label that was never found fails the
    // comparison with plain text.
    Qt::TextFormat format = Qt::AutoText;
};

// Leaves the text to the caller, since it differs from one error to the next.
void CheckError(const ScriptedDialogs::Question& q) {
    QCOMPARE(q.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(q.title, QStringLiteral("error"));
    QCOMPARE(q.icon, MsgIcon::Error);
    QCOMPARE(q.buttons, MsgButtons::Ok);
}

} // namespace

class TestRecordsWindow : public QObject {
    Q_OBJECT
private slots:
    void searchesThroughMenuAndKeys();
    void hitIsScrolledIntoView();

    void addCopiesTheChosenFile();
    void addCancelledDoesNothing();
    void addAsksBeforeReplacing();
    void addRefusesTheRecordItself();
    void addOfAFifoIsSilent();

    void removeAsksAndDeletesThatVeryFile();
    void removeAnsweredNoKeepsEverything();
    void removeLeavesTheOpenRecordAlone();
    void removeAfterOutsideChanges_data();
    void removeAfterOutsideChanges();
    void removeAsksNothingWhenEveryFileIsGone();
    void removeFailureIsReportedAndEntryStays();
    void removeHoldsTheEntryAcrossARebuild();

    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void boxesShowOutsideTextAsWritten_data();
    void boxesShowOutsideTextAsWritten();
    void addThroughTheFileDialogKeepsTheNameBytes_data();
    void addThroughTheFileDialogKeepsTheNameBytes();
};

// The list is Apple in row 0, apricot in row 1 and Banana in row 2. The test walks a search by
// beginning to its end and round to the start, then does a search for a complete entry.
void TestRecordsWindow::searchesThroughMenuAndKeys() {
    RecordsWindow win(
        {QStringLiteral("Apple.txt"), QStringLiteral("apricot.txt"), QStringLiteral("Banana.txt")});
    frmMain& w = *win.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Before any search the keys do nothing.
    QTest::keyClick(w.List1, Qt::Key_F3);
    QTest::keyClick(w.List1, Qt::Key_F4);
    QVERIFY(win.dialogs.asked.isEmpty());
    QCOMPARE(w.Records().SelectedIndex(), -1);

    // Matches Apple and apricot alike, because the search ignores case.
    win.dialogs.inputAnswers.push_back(QStringLiteral("AP"));
    w.mnuSearchForBeginning->trigger();
    QCOMPARE(win.Selected(), QStringLiteral("Apple"));
    QCOMPARE(w.List1->currentIndex().row(), 0);
    QTest::keyClick(w.List1, Qt::Key_F3);
    QCOMPARE(win.Selected(), QStringLiteral("apricot"));
    // Still just the one input box: F3 goes on with the text already given.
    QCOMPARE(win.dialogs.asked.size(), 1);
    QTest::keyClick(w.List1, Qt::Key_F3);
    // Nothing after apricot begins with the text, so the search says it is complete and leaves the
    // selection on the last hit.
    QCOMPARE(win.dialogs.asked.size(), 2);
    QCOMPARE(win.dialogs.asked.last().text, QStringLiteral("Search complete"));
    QCOMPARE(win.dialogs.asked.last().title, QStringLiteral("Search"));
    QCOMPARE(win.Selected(), QStringLiteral("apricot"));
    // After the end was reported, continuing starts over from the first row.
    w.mnuContinueSearchBeginning->trigger();
    QCOMPARE(win.Selected(), QStringLiteral("Apple"));
    // The actions were set off by key and by trigger, so no menu may have been opened on the
    // screen.
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(!w.mnuList->isVisible());

    win.dialogs.inputAnswers.push_back(QStringLiteral("BANANA"));
    w.mnuSearchForCompleteEntry->trigger();
    QCOMPARE(win.dialogs.asked.last().text,
             QStringLiteral("Input the entry you want to search for:"));
    QCOMPARE(win.Selected(), QStringLiteral("Banana"));
    // The hit is the last row. Continuing by key or by menu finds it again instead of reporting
    // the end: the last thing asked is still the input box, and the search position stays at row
    // 2.
    QTest::keyClick(w.List1, Qt::Key_F4);
    QCOMPARE(win.Selected(), QStringLiteral("Banana"));
    w.mnuContinueSearchEntry->trigger();
    QCOMPARE(win.Selected(), QStringLiteral("Banana"));
    QCOMPARE(win.dialogs.asked.last().kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(w.Search().SearchFrom(), 2);
}

// Builds 301 rows so that the last one starts out of sight. Numbers are padded to three digits, as
// in r007, which keeps text order and number order the same; zeta sorts behind them in row 300.
void TestRecordsWindow::hitIsScrolledIntoView() {
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names.append(QStringLiteral("r%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    names.append(QStringLiteral("zeta.txt"));
    RecordsWindow win(names);
    frmMain& w = *win.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The row of the current entry must lie completely inside the viewport; a row that is cut off
    // at the edge does not count as visible.
    const auto visible = [&w] {
        const QRect r = w.List1->visualRect(w.List1->currentIndex());
        return r.isValid() && w.List1->viewport()->rect().contains(r);
    };

    win.dialogs.inputAnswers.push_back(QStringLiteral("zet"));
    w.mnuSearchForBeginning->trigger();
    QCOMPARE(win.Selected(), QStringLiteral("zeta"));
    QVERIFY(visible());
    // The next step selects the same entry again; it comes back into view
    // even though the selection did not change.
    w.List1->scrollToTop();
    // Makes sure the entry really left the view, without which the last check would prove nothing.
    QVERIFY(!visible());
    QTest::keyClick(w.List1, Qt::Key_F3);
    QCOMPARE(win.Selected(), QStringLiteral("zeta"));
    QVERIFY(visible());
}

void TestRecordsWindow::addCopiesTheChosenFile() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("Zed.txt")});
    QByteArray bytes(200000, Qt::Uninitialized);
    // Draws from 0 to 255, so zero bytes, line ends and invalid UTF-8 can all turn up. A copy that
    // treated the file as text would not come out equal.
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    const QString source = win.folder.writeFile(QStringLiteral("outside/Notes.txt"), bytes);

    win.dialogs.fileAnswers.push_back(source);
    win.window->mnuAdd->trigger();
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(win.dialogs.asked.first().kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(win.dialogs.asked.first().text, QStringLiteral("Add file"));
    // For a file question the title field carries the filter, and the text field the caption.
    QCOMPARE(win.dialogs.asked.first().title, QStringLiteral("All files (*)"));
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/Notes.txt")), bytes);
    // The new record appears at its sorted place between the two others, without a separate
    // refresh by the test.
    QCOMPARE(win.Texts(),
             (QStringList{QStringLiteral("A"), QStringLiteral("Notes"), QStringLiteral("Zed")}));
}

void TestRecordsWindow::addCancelledDoesNothing() {
    RecordsWindow win({QStringLiteral("A.txt")});
    // A file that a refresh would show: after Cancel the list must not have
    // been refreshed.
    win.folder.writeFile(QStringLiteral("Data/B.txt"), "b");
    win.window->Records().Select(0);
    // An answer without a value stands for Cancel.
    win.dialogs.fileAnswers.push_back(std::nullopt);
    win.window->mnuAdd->trigger();
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(win.Texts(), QStringList{QStringLiteral("A")});
    QCOMPARE(win.window->Records().SelectedIndex(), 0);
}

void TestRecordsWindow::addAsksBeforeReplacing() {
    RecordsWindow win({QStringLiteral("Notes.txt")});
    const QString source = win.folder.writeFile(QStringLiteral("outside/Notes.txt"), "new");
    // Add names the file with its extension. The question asked by Remove uses the display name,
    // which would be just Notes here.
    const QString question = QStringLiteral("Really replace recordset \"Notes.txt\"?");

    win.dialogs.fileAnswers.push_back(source);
    win.dialogs.messageAnswers.push_back(MsgResult::No);
    win.window->mnuAdd->trigger();
    QCOMPARE(win.dialogs.asked.size(), 2);
    CheckQuestion(win.dialogs.asked.last(), question);
    // After No the record still holds what the fixture wrote into it, its own name.
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("Notes.txt"));

    win.dialogs.fileAnswers.push_back(source);
    win.dialogs.messageAnswers.push_back(MsgResult::Yes);
    win.window->mnuAdd->trigger();
    CheckQuestion(win.dialogs.asked.last(), question);
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("new"));
    // Replacing leaves one entry and does not list the file a second time.
    QCOMPARE(win.Texts(), QStringList{QStringLiteral("Notes")});

    // File names that differ only in case are different files here: no
    // question, and both records stay.
    win.dialogs.fileAnswers.push_back(
        win.folder.writeFile(QStringLiteral("outside/NOTES.txt"), "upper"));
    // Counted here so that the next check can show that the file dialog was the only thing asked.
    const qsizetype before = win.dialogs.asked.size();
    win.window->mnuAdd->trigger();
    QCOMPARE(win.dialogs.asked.size(), before + 1);
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/NOTES.txt")), QByteArray("upper"));
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("new"));
    QCOMPARE(win.window->Records().Count(), 2);
}

// The chosen file is the one already in the data folder, so source and target are the same.
// Opening the target for writing could empty the source before it was read, hence an error and no
// offer to replace.
void TestRecordsWindow::addRefusesTheRecordItself() {
    RecordsWindow win({QStringLiteral("Own.txt")});
    win.dialogs.fileAnswers.push_back(win.DataFile(QStringLiteral("Own.txt")));
    win.dialogs.messageAnswers.push_back(MsgResult::Yes); // would replace, if asked
    win.window->mnuAdd->trigger();
    // The file dialog and the error. A question about replacing would have made it three, or put a
    // question in last place.
    QCOMPARE(win.dialogs.asked.size(), 2);
    CheckError(win.dialogs.asked.last());
    QVERIFY(win.dialogs.asked.last().text.contains(QStringLiteral("\"Own.txt\"")));
    QCOMPARE(win.folder.readFile(QStringLiteral("Data/Own.txt")), QByteArray("Own.txt"));
    QCOMPARE(win.Texts(), QStringList{QStringLiteral("Own")});
}

void TestRecordsWindow::addOfAFifoIsSilent() {
    RecordsWindow win({QStringLiteral("A.txt")});
    // mkfifo does not create missing folders, and no file was written there that would have done
    // so.
    QDir().mkpath(win.folder.path() + QStringLiteral("/outside"));
    const QString fifo = win.folder.path() + QStringLiteral("/outside/pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    win.dialogs.fileAnswers.push_back(fifo);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. If Add
    // tried that, the test would hang instead of failing.
    win.window->mnuAdd->trigger();
    // Just the file dialog: a source that is not a regular file is passed over without an error
    // message.
    QCOMPARE(win.dialogs.asked.size(), 1);
    QVERIFY(!QFileInfo::exists(win.DataFile(QStringLiteral("pipe"))));
    QCOMPARE(win.Texts(), QStringList{QStringLiteral("A")});
}

void TestRecordsWindow::removeAsksAndDeletesThatVeryFile() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("b.txt"),
                       QStringLiteral("Notes.rtf"), QStringLiteral("Notes.txt")});
    // Nothing selected: the first entry is proposed by its name.
    win.Remove(MsgResult::Yes);
    QCOMPARE(win.dialogs.asked.size(), 1);
    CheckQuestion(win.dialogs.asked.first(), QStringLiteral("Really delete recordset \"A\"?"));
    QVERIFY(!QFileInfo::exists(win.DataFile(QStringLiteral("A.txt"))));
    QCOMPARE(win.Texts(),
             (QStringList{QStringLiteral("b"), QStringLiteral("Notes"), QStringLiteral("Notes")}));

    // Of two entries with one name, the selected one loses its own file.
    RecordStore& records = win.window->Records();
    // The list is now b, Notes, Notes, so row 2 is the second of the two that look alike.
    records.Select(2);
    // Both file names are read before the removal, because row 2 no longer exists afterwards.
    const QString file = records.EntryFileName(2);
    const QString other = records.EntryFileName(1);
    win.Remove(MsgResult::Yes);
    CheckQuestion(win.dialogs.asked.last(), QStringLiteral("Really delete recordset \"Notes\"?"));
    QVERIFY(!QFileInfo::exists(win.DataFile(file)));
    QVERIFY(QFileInfo::exists(win.DataFile(other)));
    QCOMPARE(records.Count(), 2);
    QCOMPARE(records.EntryFileName(1), other);
}

// Covers the two ways in which Remove changes nothing: the user says No, or there is no entry to
// ask about.
void TestRecordsWindow::removeAnsweredNoKeepsEverything() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("b.txt")});
    win.window->Records().Select(1);
    win.Remove(MsgResult::No);
    CheckQuestion(win.dialogs.asked.first(), QStringLiteral("Really delete recordset \"b\"?"));
    QVERIFY(QFileInfo::exists(win.DataFile(QStringLiteral("b.txt"))));
    QCOMPARE(win.Texts(), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));

    // An empty list asks nothing.
    RecordsWindow empty({});
    empty.Remove(MsgResult::Yes);
    QVERIFY(empty.dialogs.asked.isEmpty());
}

void TestRecordsWindow::removeLeavesTheOpenRecordAlone() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("Open.txt")});
    win.window->Records().Select(1);
    win.window->cmdOpen->click();
    const QString opened = win.DataFile(QStringLiteral("Open.txt"));
    QCOMPARE(win.window->Document().OpenedFile(), opened);
    // Taken before the removal, to show that the text in the window outlives the file it came
    // from.
    const QString shown = win.window->txtMain->Text();

    win.Remove(MsgResult::Yes);
    QVERIFY(!QFileInfo::exists(opened));
    QCOMPARE(win.Texts(), QStringList{QStringLiteral("A")});
    QCOMPARE(win.window->Document().OpenedFile(), opened);
    QCOMPARE(win.window->txtMain->Text(), shown);
}

void TestRecordsWindow::removeAfterOutsideChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("file deleted outside") << "delete";
    QTest::newRow("file renamed outside") << "rename";
    QTest::newRow("file added outside") << "add";
}

// Starts from b, c, d with d selected. Deleting d leaves b, c; renaming it gives a, b, c; adding a
// gives a, b, c, d. Remove has to refresh before it asks, or it would propose an entry that is out
// of date.
void TestRecordsWindow::removeAfterOutsideChanges() {
    QFETCH(QString, change);
    RecordsWindow win({QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("d.txt")});
    win.window->Records().Select(2);
    if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(win.DataFile(QStringLiteral("d.txt"))));
    else if (change == QLatin1String("rename"))
        QVERIFY(QFile::rename(win.DataFile(QStringLiteral("d.txt")),
                              win.DataFile(QStringLiteral("a.txt"))));
    else
        win.folder.writeFile(QStringLiteral("Data/a.txt"), "a");

    // The refresh rebuilt the list and lost the selection, so the first
    // entry of the new list is proposed.
    const QString first =
        change == QLatin1String("delete") ? QStringLiteral("b") : QStringLiteral("a");
    win.Remove(MsgResult::No);
    QCOMPARE(win.dialogs.asked.size(), 1);
    CheckQuestion(win.dialogs.asked.first(),
                  QStringLiteral("Really delete recordset \"%1\"?").arg(first));
    // The proposed entry has become the selected one, and answering No does not take that back.
    QCOMPARE(win.window->Records().SelectedIndex(), 0);
    QCOMPARE(win.Texts().first(), first);
}

// The folder is still there but empty, so the refresh succeeds with an empty list and leaves
// nothing to ask about.
void TestRecordsWindow::removeAsksNothingWhenEveryFileIsGone() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("B.txt")});
    for (const char* name : {"A.txt", "B.txt"})
        QVERIFY(QFile::remove(win.DataFile(QLatin1String(name))));
    win.Remove(MsgResult::Yes);
    QVERIFY(win.dialogs.asked.isEmpty());
    QCOMPARE(win.window->Records().Count(), 0);
}

void TestRecordsWindow::removeFailureIsReportedAndEntryStays() {
    RecordsWindow win({QStringLiteral("A.txt"), QStringLiteral("B.txt")});
    // Runs while the question is open, after the refresh and before the deletion. The file
    // vanishes in exactly that gap, so deleting it fails.
    win.dialogs.whileNextMessage = [&win] { QFile::remove(win.DataFile(QStringLiteral("A.txt"))); };
    win.Remove(MsgResult::Yes);
    // The question first, then the report of the failure.
    QCOMPARE(win.dialogs.asked.size(), 2);
    const ScriptedDialogs::Question& error = win.dialogs.asked.last();
    CheckError(error);
    // Compares the fixed beginning and the number, and leaves the wording of the error after it
    // open.
    QVERIFY2(error.text.startsWith(
                 QStringLiteral("An error occured while deleting the record:\r\n\r\nNumber: 53\r\n"
                                "Error: ")),
             qPrintable(error.text));
    // A failed deletion does not take the entry out of the list, even though its file is gone by
    // now.
    QCOMPARE(win.Texts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

void TestRecordsWindow::removeHoldsTheEntryAcrossARebuild() {
    RecordsWindow win({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    win.window->Records().Select(1);
    // The refresh tick runs while the question is open and a new record
    // moves every entry down by one.
    win.dialogs.whileNextMessage = [&win] {
        win.folder.writeFile(QStringLiteral("Data/0first.txt"), "new");
        win.window->tmrCheck_Timer();
    };
    win.Remove(MsgResult::Yes);
    CheckQuestion(win.dialogs.asked.first(), QStringLiteral("Really delete recordset \"b\"?"));
    // Remove has to remember the file and not the row: going by row 1 after the rebuild would have
    // deleted a.txt.
    QVERIFY(!QFileInfo::exists(win.DataFile(QStringLiteral("b.txt"))));
    QVERIFY(QFileInfo::exists(win.DataFile(QStringLiteral("a.txt"))));
    QCOMPARE(win.Texts(),
             (QStringList{QStringLiteral("0first"), QStringLiteral("a"), QStringLiteral("c")}));
}

// The twin is a name easily mistaken for the chosen one. Each row acts on the chosen file and
// expects the twin to be left untouched.
void TestRecordsWindow::namesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("twin");
    QTest::addColumn<QString>("chosenShown");
    QTest::newRow("Latin-1 name beside its UTF-8 twin")
        << QByteArray("caf\xE9.txt") << QByteArray("caf\xC3\xA9.txt") << QStringLiteral("caf\\xE9");
    QTest::newRow("UTF-8 name beside its Latin-1 twin")
        << QByteArray("caf\xC3\xA9.txt") << QByteArray("caf\xE9.txt")
        << QStringLiteral(u"caf\u00E9");
    QTest::newRow("two names that differ in an invalid byte")
        << QByteArray("x\xE8.txt") << QByteArray("x\xE9.txt") << QStringLiteral("x\\xE8");
}

void TestRecordsWindow::namesThatAreNotUtf8() {
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, twin);
    QFETCH(QString, chosenShown);
    // The two extra records sort before and after the pair, so the chosen one is never in row 0.
    // An action that fell back to the first entry would hit the wrong file and be noticed.
    RecordsWindow win({QStringLiteral("a.txt"), QStringLiteral("z.txt")}, {chosen, twin});
    frmMain& w = *win.window;
    RecordStore& records = w.Records();
    QCOMPARE(records.Count(), 4);
    const int row = RowOfFile(records, chosen);
    QVERIFY(row >= 0 && RowOfFile(records, twin) >= 0);
    QCOMPARE(records.EntryText(row), chosenShown);
    // The user must be able to tell the two entries apart by what the list shows.
    QVERIFY(records.EntryText(RowOfFile(records, twin)) != chosenShown);

    // The folder does not change, so the refresh ticks leave the list and
    // the selection alone.
    records.Select(row);
    int resets = 0;
    connect(w.List1->model(), &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
    for (int tick = 0; tick < 10; ++tick)
        w.tmrCheck_Timer();
    QCOMPARE(resets, 0);
    QCOMPARE(records.SelectedIndex(), row);
    // The widget and the store must agree on the row, since Open and Remove are started from the
    // window.
    QCOMPARE(w.List1->currentIndex().row(), row);

    // Open shows that very file.
    w.cmdOpen->click();
    // Uses value(0) because the message can be evaluated even when the list is empty, and then
    // gives a default question.
    QVERIFY2(win.dialogs.asked.isEmpty(), qPrintable(win.dialogs.asked.value(0).text));
    // The record holds its name in hexadecimal, so this text could not have come from the twin.
    QCOMPARE(w.txtMain->Text(), QString::fromLatin1(chosen.toHex()));
    // Turned back into bytes, the path must end in exactly the bytes of the chosen name.
    QCOMPARE(NativeFileName(w.Document().OpenedFile()),
             QFile::encodeName(win.folder.dataPath()) + '/' + chosen);

    // Remove asks by the name as shown and deletes that very file.
    win.Remove(MsgResult::Yes);
    QCOMPARE(win.dialogs.asked.size(), 1);
    CheckQuestion(win.dialogs.asked.first(),
                  QStringLiteral("Really delete recordset \"%1\"?").arg(chosenShown));
    QVERIFY(!win.folder.existsByBytes("Data/" + chosen));
    QVERIFY(win.folder.existsByBytes("Data/" + twin));
    QCOMPARE(records.Count(), 3);
    // Looked up by bytes, the chosen file has left the list while the twin still has its row.
    QCOMPARE(RowOfFile(records, chosen), -1);
    QVERIFY(RowOfFile(records, twin) >= 0);
}

void TestRecordsWindow::boxesShowOutsideTextAsWritten_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Remove question with a colour and a line break")
        << "remove" << QByteArray("<font color=red>Shopping<br>list.txt")
        << QStringLiteral("Really delete recordset \"<font color=red>Shopping<br>list\"?");
    QTest::newRow("Remove question with a table")
        << "remove" << QByteArray("<table><tr><td>a<td>b.txt")
        << QStringLiteral("Really delete recordset \"<table><tr><td>a<td>b\"?");
    // The markup and the entity must appear as typed, and the invalid byte as its escape, all in
    // one text.
    QTest::newRow("Remove question with markup, an entity and a byte that is not UTF-8")
        << "remove" << QByteArray("<b>Fish &amp; caf\xE9.txt")
        << QStringLiteral("Really delete recordset \"<b>Fish &amp; caf\\xE9\"?");
    // The line feed is shown as an escape with four hex digits. Left as it is, it would start a
    // new line in the box, and the rest of the name would read like a second question.
    QTest::newRow("Remove question with a line break and a question in the name")
        << "remove" << QByteArray("Shopping\nReally delete recordset \"Taxes\"?.txt")
        << QStringLiteral(
               "Really delete recordset \"Shopping\\u000AReally delete recordset \"Taxes\"?\"?");
    QTest::newRow("Add question before replacing a record named with markup")
        << "add" << QByteArray("<h1>Big.txt")
        << QStringLiteral("Really replace recordset \"<h1>Big.txt\"?");
    // No file is needed for this one. The fixed text of the input box is held to the same plain
    // text format.
    QTest::newRow("search input box")
        << "search" << QByteArray()
        << QStringLiteral("Input the beginning you want to search for:");
}

void TestRecordsWindow::boxesShowOutsideTextAsWritten() {
    QFETCH(QString, action);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    // A second record beside the one under test, to show that the action touched nothing else.
    RecordsWindow win({QStringLiteral("decoy.txt")});
    if (!file.isEmpty())
        win.folder.writeFileByBytes("Data/" + file, "old");
    frmMain& w = win.WithRealBoxes();

    ShownText seen;
    // Notes down the title and label while the box is still open, as both are gone once it closes.
    // Without a label name it takes the first label found, which suits the input box; a message
    // box can also hold an icon label, so there the text label is asked for by name.
    const auto readLabel = [&seen](QWidget* modal, const char* labelName) {
        seen.windowTitle = modal->windowTitle();
        QLabel* label = labelName ? modal->findChild<QLabel*>(QLatin1String(labelName))
                                  : modal->findChild<QLabel*>();
        if (label) {
            seen.text = label->text();
            seen.format = label->textFormat();
        }
    };
    // Builds a step that reads the box and then presses the given button. If some other window
    // turns up it is closed, so the action can end and the checks below fail instead of hanging.
    const auto answerBox = [readLabel](QMessageBox::StandardButton answer) {
        return [readLabel, answer](QWidget* modal) {
            readLabel(modal, "qt_msgbox_label");
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(answer)->click();
            else
                modal->close();
        };
    };

    if (action == QLatin1String("remove")) {
        // Chosen by the bytes of its name, so the selection does not depend on how the name is
        // displayed or sorted.
        w.Records().Select(RowOfFile(w.Records(), file));
        ModalScript script({answerBox(QMessageBox::Yes)});
        w.mnuRemove->trigger();
        QVERIFY2(script.Done(), qPrintable(script.unexpected.join(u' ')));
        QCOMPARE(seen.windowTitle, QStringLiteral("sure?"));
        QVERIFY(!win.folder.existsByBytes("Data/" + file));
        QVERIFY(win.folder.existsByBytes("Data/decoy.txt"));
    } else if (action == QLatin1String("add")) {
        const QString source = win.folder.path() + QStringLiteral("/outside/");
        QVERIFY(QDir().mkpath(source));
        win.folder.writeFileByBytes("outside/" + file, "new");
        const auto chooseFile = [source, file](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // Converts the bytes to the text form the program uses for file names before the
                // dialog gets them.
                dialog->selectFile(source + FileNameFromNative(file));
                // The call is virtual, so the dialog's own accept still runs.
                static_cast<QDialog*>(dialog)->accept(); // public in QDialog
            } else {
                modal->close();
            }
        };
        // The steps follow the order of the boxes: first the file dialog, then the question that
        // comes up because the name is already taken.
        ModalScript script({chooseFile, answerBox(QMessageBox::No)});
        w.mnuAdd->trigger();
        QVERIFY2(script.Done(), qPrintable(script.unexpected.join(u' ')));
        QCOMPARE(seen.windowTitle, QStringLiteral("sure?"));
        // The old content proves that No was obeyed.
        QCOMPARE(win.folder.readFile(QStringLiteral("Data/") + QString::fromUtf8(file)),
                 QByteArray("old"));
    } else {
        // The input box is rejected after reading, so no search is run.
        ModalScript script({[readLabel](QWidget* modal) {
            readLabel(modal, nullptr);
            if (auto* input = qobject_cast<QInputDialog*>(modal))
                input->reject();
            else
                modal->close();
        }});
        w.mnuSearchForBeginning->trigger();
        QVERIFY2(script.Done(), qPrintable(script.unexpected.join(u' ')));
        QCOMPARE(seen.windowTitle, QStringLiteral("Notelode"));
    }
    QCOMPARE(seen.text, shown);
    // The right text alone is not enough: a label that guesses its format would return the same
    // string here and still draw the markup.
    QCOMPARE(seen.format, Qt::PlainText);
}

// With UTF-8 as the file name codec, Qt decodes an invalid byte to a replacement character, so the
// dialog's answer no longer holds the original bytes. They can be found again when a single file
// in the folder decodes to that name, but not when E8 and E9 stand side by side.
void TestRecordsWindow::addThroughTheFileDialogKeepsTheNameBytes_data() {
    QTest::addColumn<QList<QByteArray>>("outside");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<bool>("added");
    QTest::newRow("Latin-1 name") << QList<QByteArray>{"caf\xE9.txt"} << QByteArray("caf\xE9.txt")
                                  << true;
    QTest::newRow("UTF-8 name beside its Latin-1 twin")
        << QList<QByteArray>{"caf\xC3\xA9.txt", "caf\xE9.txt"} << QByteArray("caf\xC3\xA9.txt")
        << true;
    QTest::newRow("Latin-1 name beside its UTF-8 twin")
        << QList<QByteArray>{"caf\xC3\xA9.txt", "caf\xE9.txt"} << QByteArray("caf\xE9.txt") << true;
    // The dialog shows both as one name; its own message says that no file
    // of that name is found, and nothing is copied.
    QTest::newRow("two names the dialog shows alike")
        << QList<QByteArray>{"caf\xE8.txt", "caf\xE9.txt"} << QByteArray("caf\xE9.txt") << false;
}

void TestRecordsWindow::addThroughTheFileDialogKeepsTheNameBytes() {
    QFETCH(QList<QByteArray>, outside);
    QFETCH(QByteArray, chosen);
    QFETCH(bool, added);
    RecordsWindow win({QStringLiteral("decoy.txt")});
    QVERIFY(QDir().mkpath(win.folder.path() + QStringLiteral("/outside")));
    // Each source holds its own name in hexadecimal, so a copy shows which of the files it was
    // made from.
    for (const QByteArray& name : outside)
        win.folder.writeFileByBytes("outside/" + name, name.toHex());
    frmMain& w = win.WithRealBoxes();

    // The dialog hands over the name as Qt's file name codec reads it.
    const QString shown =
        win.folder.path() + QStringLiteral("/outside/") + QFile::decodeName(chosen);
    std::deque<ModalScript::Step> steps{[shown](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(shown);
            static_cast<QDialog*>(dialog)->accept();
        } else {
            modal->close();
        }
    }};
    bool warned = false;
    // The refused case takes two more windows: the dialog's own message, and then the file dialog,
    // which is still open behind it.
    if (!added) {
        steps.push_back([&warned](QWidget* modal) {
            // Remembers whether the second window really was a message box, since the step would
            // close any other kind as well.
            warned = qobject_cast<QMessageBox*>(modal) != nullptr;
            modal->close();
        });
        // Closing the file dialog without a choice ends Add as a cancel would.
        steps.push_back([](QWidget* modal) { modal->close(); });
    }
    ModalScript script(std::move(steps));
    w.mnuAdd->trigger();
    QVERIFY2(script.Done(), qPrintable(script.unexpected.join(u' ')));

    QStringList inData;
    // Looks for every outside name in the data folder by its exact bytes, so a copy made under the
    // twin's name would be found too.
    for (const QByteArray& name : outside) {
        if (win.folder.existsByBytes("Data/" + name))
            inData.append(QString::fromLatin1(name.toHex()));
    }
    if (added) {
        // Exactly the chosen name has arrived. A twin copied in addition or in its place would
        // make the lists differ.
        QCOMPARE(inData, QStringList{QString::fromLatin1(chosen.toHex())});
        QByteArray copied;
        QVERIFY(
            ReadRegularFile(
                FileNameFromNative(QFile::encodeName(win.folder.dataPath()) + '/' + chosen), copied)
                .ok());
        // The content shows that the bytes came from the chosen file and not from its twin saved
        // under this name.
        QCOMPARE(copied, chosen.toHex());
        // The decoy and the new record.
        QCOMPARE(w.Records().Count(), 2);
    } else {
        QVERIFY(inData.isEmpty());
        QVERIFY(warned);
        // Only the decoy is left in the list, as nothing was copied.
        QCOMPARE(w.Records().Count(), 1);
    }
}

NOTELODE_TEST_MAIN(TestRecordsWindow)
#include "test_records_window.moc"
