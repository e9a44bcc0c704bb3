/*
 * Follows a change made by another program from the system's event queue to the screen:
 * FolderWatch gathers events into a burst and reports them, the main window turns the report into
 * list changes, and an unmodified open record takes on its new text. Some tests drive a bare
 * FolderWatch over a Folder, others a whole main window through Window. The tests hold the reins:
 * after a change, ReadEvents has to come before Flush or Deliver, since an event still in the
 * system's queue is in no burst yet. Reports, model resets and dialogs are counted as well as
 * their results, so needless work fails a test too.
 */
#include "platform/file_names.h"
#include "support/main_window_fixture.h"
#include "support/outside_change.h"
#include "watch/folder_watch.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

// Other programs' changes in the records folder, seen the moment they happen:
// the watch of the folder and its bursts, the list following it, and the
// open record read again when it is unmodified.
class TestFolderWatch : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, and before a test it calls the slot of the same
    // name with _data added, which fills the table of rows. The QFETCH names and types in the test
    // must match the columns added there.
    void burstTiming_data();
    void burstTiming();
    void watchSeesEachKindOfChange_data();
    void watchSeesEachKindOfChange();
    void reportWaitsForTheBurstToEnd();
    void vanishedFolder();
    void listFollowsTheFolder_data();
    void listFollowsTheFolder();
    void burstOfTenThousandRebuildsOnce();
    void tickStillRefreshesWithoutEvents();
    void openRecordFollowsItsFile_data();
    void openRecordFollowsItsFile();
    void rereadKeepsThePlace();
    void largeRecordRereadInTheBackground();
    void modifiedRecordIsLeftAlone();
    void colouringFinishesBeforeTheRecordIsReadAgain();
};

namespace {

// Writes bytes under a name, as a program of its own would: open, write,
// close, no Qt in between.
void Put(const QString& path, const QByteArray& bytes) {
    // O_TRUNC empties an existing file and keeps it the same file, which is what makes a second
    // Put on a record a write in place rather than a replacement.
    const int fd = ::open(NativeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed check returns from this helper alone. The test is marked failed, but its next
    // statement still runs, so a later failure may only be a result of this one.
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

void Rename(const QString& from, const QString& to) {
    // The system's rename replaces an existing target in one step, so the record's name is never
    // missing in between. QFile::rename would refuse a target that exists, and the rows that
    // rename over a record could not be done with it.
    QCOMPARE(::rename(NativeFileName(from).constData(), NativeFileName(to).constData()), 0);
}

// The kinds of change the watch and the list are tried on, each done to a
// folder holding "a.txt" and "b.txt".
void Change(const QString& how, const QString& dir) {
    // The strings compared below are the "how" values of the data tables. A new kind of change
    // needs a branch here and a row there, and a misspelt one ends in QFAIL instead of passing
    // with nothing done.
    const QString a = dir + QStringLiteral("/a.txt");
    if (how == QLatin1String("add")) {
        Put(dir + QStringLiteral("/c.txt"), "c");
    } else if (how == QLatin1String("remove")) {
        QVERIFY(QFile::remove(a));
    } else if (how == QLatin1String("rename")) {
        Rename(a, dir + QStringLiteral("/z.txt"));
    } else if (how == QLatin1String("sync engine's temporary renamed to a new record")) {
        Put(dir + QStringLiteral("/.syncthing.c.txt.tmp"), "c");
        // One new record comes from several events under two names, and only the second name is
        // one the list may show.
        Rename(dir + QStringLiteral("/.syncthing.c.txt.tmp"), dir + QStringLiteral("/c.txt"));
    } else if (how == QLatin1String("temporary renamed over a record")) {
        Put(dir + QStringLiteral("/.notelode-save-x"), "new");
        Rename(dir + QStringLiteral("/.notelode-save-x"), a);
    } else if (how == QLatin1String("a link to nowhere renamed over a record")) {
        QVERIFY(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/.link")));
        // The rename moves the link itself, so "a.txt" still exists as a name in the folder but
        // opens to nothing. The list has to treat it as removed.
        Rename(dir + QStringLiteral("/.link"), a);
    } else if (how == QLatin1String("written in place")) {
        Put(a, "other");
    } else if (how == QLatin1String("a hidden temporary alone")) {
        Put(dir + QStringLiteral("/.notelode-save-y"), "half");
    } else if (how == QLatin1String("a hidden temporary come and gone")) {
        Put(dir + QStringLiteral("/.notelode-save-y"), "half");
        // Both steps are over before the test reads any event, so whoever looks at the folder then
        // finds no trace of the file.
        QVERIFY(QFile::remove(dir + QStringLiteral("/.notelode-save-y")));
    } else {
        QFAIL(qPrintable(how));
    }
}

// Both files are written in the constructor, before a watch can be started on the folder, so they
// raise no events of their own in the tests. Declare it ahead of the FolderWatch, so that the
// watch is destroyed first and the folder deleted after it.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        Put(Path("a.txt"), "a");
        Put(Path("b.txt"), "b");
    }
    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + name; }
};

// The main window over its records, loaded and shown, its watch driven by
// the test: what the system queued is read and reported when the test says.
struct Window : MainWindowFixture {
    // Reports from the main window in the order they came, one entry for each signal, so its size
    // tells how often the window spoke.
    QList<FolderChanges> told;

    // The records are written before the window is created and loaded, so they belong to the first
    // list and are not told as added. The signal is connected last for the same reason: told
    // starts empty after the setup. The lambda keeps this object's address, so a Window must stay
    // where it was built.
    explicit Window(const QList<QPair<QString, QByteArray>>& records) {
        for (const auto& [name, bytes] : records)
            folder.writeFile(QStringLiteral("Data/") + name, bytes);
        Create();
        window->activatedOnce = true;
        window->Form_Load();
        window->resize(window->size());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("main window not exposed");
        QObject::connect(window.get(), &frmMain::recordFolderChanged,
                         [this](const FolderChanges& c) { told.append(c); });
    }
    QString Path(const QString& name) const { return folder.dataPath() + QLatin1Char('/') + name; }
    // What the system saw so far, reported at once.
    void Seen() {
        // Flush reports what has been read without waiting for the quiet spell, so the tests need
        // no sleeping. With the two calls swapped, the newest change would stay unreported.
        window->folderWatch->ReadEvents();
        window->folderWatch->Flush();
    }
    void Open(const QString& fileName) {
        // Goes the user's way, choosing the row and clicking the button, so the file has to be in
        // the list already. The comparison then stops a test from going on with the wrong record
        // open.
        window->Records().Select(window->Records().RowOfFile(fileName));
        QTest::mouseClick(window->cmdOpen, Qt::LeftButton);
        QCOMPARE(window->Document().OpenedFile(), Path(fileName));
    }
    QStringList Listed() const {
        // Keeps the list's own order, so comparing with the result checks the sorting as well as
        // the names.
        QStringList names;
        for (const RecordEntry& e : window->Records().Entries())
            names.append(e.fileName);
        return names;
    }
};

// The view's text of a record: its last line end is the last line's own.
QString Shown(QString text) {
    // Just one line end goes: "a\r\n\r\n" becomes "a\r\n", and a text without a final line end
    // comes back as it was.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text;
}

QString Lines(int from, int count) {
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("line %1 of the record, long enough to be seen\r\n").arg(i);
    return text;
}

} // namespace

// A burst is due 150 ms after its last event, but no later than 400 ms after its first. Two events
// at 1000 and 1100 give 1100 + 150 = 1250. In the steady stream the last event alone would give
// 1390 + 150 = 1540, so the limit of 1000 + 400 = 1400 wins.
void TestFolderWatch::burstTiming_data() {
    QTest::addColumn<QList<qint64>>("events");
    QTest::addColumn<qint64>("due");
    QTest::newRow("one event: a quiet spell after it") << QList<qint64>{1000} << qint64(1150);
    QTest::newRow("a second event moves the end on") << QList<qint64>{1000, 1100} << qint64(1250);
    QTest::newRow("a steady stream ends at the longest delay")
        << QList<qint64>{1000, 1100, 1200, 1300, 1390} << qint64(1400);
}

void TestFolderWatch::burstTiming() {
    QFETCH(QList<qint64>, events);
    QFETCH(qint64, due);
    EventBurst burst;
    QVERIFY(!burst.Pending());
    for (const qint64 at : events)
        burst.Note(at);
    QVERIFY(burst.Pending());
    QCOMPARE(burst.DueAt(), due);
    burst.Clear();
    QVERIFY(!burst.Pending());
    // The next burst counts from its own first event.
    burst.Note(5000);
    // Clear has to forget the first event along with the last. Were the old start of 1000 kept,
    // the longest delay would put this burst at 1400, long before its only event.
    QCOMPARE(burst.DueAt(), qint64(5000 + EventBurst::kQuietMs));
}

void TestFolderWatch::watchSeesEachKindOfChange_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("seen"); // names the report holds, hidden ones aside
    QTest::newRow("add") << "add" << QStringList{"c.txt"};
    QTest::newRow("remove") << "remove" << QStringList{"a.txt"};
    QTest::newRow("rename") << "rename" << QStringList{"a.txt", "z.txt"};
    QTest::newRow("write-temp-then-rename")
        << "sync engine's temporary renamed to a new record" << QStringList{"c.txt"};
    QTest::newRow("over a record") << "temporary renamed over a record" << QStringList{"a.txt"};
    QTest::newRow("in place") << "written in place" << QStringList{"a.txt"};
    // No name is left to compare, yet a report is still expected: the watch passes hidden names
    // on, and leaving them out is up to the list.
    QTest::newRow("hidden alone") << "a hidden temporary alone" << QStringList{};
}

void TestFolderWatch::watchSeesEachKindOfChange() {
    QFETCH(QString, how);
    QFETCH(QStringList, seen);
    Folder folder;
    FolderWatch watch;
    QVERIFY(watch.Watch(folder.dir.path()));
    QList<FolderEvents> reports;
    connect(&watch, &FolderWatch::Changed, this, [&](const FolderEvents& e) { reports.append(e); });
    watch.ReadEvents();
    // Shows that starting the watch queues nothing by itself, so what is pending further down can
    // only come from Change.
    QVERIFY(!watch.HasPending()); // nothing happened yet
    Change(how, folder.dir.path());
    watch.ReadEvents();
    QVERIFY(watch.HasPending());
    watch.Flush();
    // However many events the change raised, they must come out as a single report.
    QCOMPARE(reports.size(), 1);
    QStringList names;
    for (const QString& name : reports[0].names) {
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
    }
    // The order of names within a report is not relied on. Their number is: writing a file can
    // raise several events, but the exact comparison below lets each name appear once.
    names.sort();
    QCOMPARE(names, seen);
    QVERIFY(!reports[0].overflowed);
    QVERIFY(!reports[0].folderGone);
    QVERIFY(watch.IsWatching());
}

// With the clock replaced, the times are exact. The first event is noted at 10000 and due at
// 10150, so Deliver at 10100 keeps silent. The second, noted at 10100, moves the end to 10250:
// Deliver at 10249 is still silent and at 10250 reports. The limit of 10400 never comes into play.
void TestFolderWatch::reportWaitsForTheBurstToEnd() {
    Folder folder;
    FolderWatch watch;
    qint64 now = 10000;
    watch.SetClock([&now] { return now; });
    QVERIFY(watch.Watch(folder.dir.path()));
    int reports = 0;
    connect(&watch, &FolderWatch::Changed, this, [&] { ++reports; });
    Put(folder.Path("c.txt"), "c");
    watch.ReadEvents();
    now += 100;
    watch.Deliver(); // the folder has not been quiet long enough
    QCOMPARE(reports, 0);
    Put(folder.Path("d.txt"), "d");
    watch.ReadEvents();
    now += EventBurst::kQuietMs - 1;
    watch.Deliver();
    QCOMPARE(reports, 0);
    now += 1;
    watch.Deliver();
    QCOMPARE(reports, 1);
    QVERIFY(!watch.HasPending());
    watch.Deliver(); // nothing more to tell
    QCOMPARE(reports, 1);
}

void TestFolderWatch::vanishedFolder() {
    // The watched folder lies one level below the temporary one, so it can be removed and made
    // again while its parent stays.
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/records");
    QVERIFY(QDir().mkdir(path));
    FolderWatch watch;
    QVERIFY(watch.Watch(path));
    QList<FolderEvents> reports;
    connect(&watch, &FolderWatch::Changed, this, [&](const FolderEvents& e) { reports.append(e); });
    Put(path + QStringLiteral("/a.txt"), "a");
    // Nothing has been read yet, so the file's events and the folder's end are still queued
    // together. One report must carry both, and the name must not be dropped because the folder is
    // gone.
    QVERIFY(QDir(path).removeRecursively());
    watch.ReadEvents();
    watch.Flush();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].folderGone);
    QVERIFY(reports[0].names.contains(QStringLiteral("a.txt")));
    QVERIFY(!watch.IsWatching());
    // Missing, it cannot be watched; back again, it can.
    QVERIFY(!watch.Watch(path));
    QVERIFY(!watch.IsWatching());
    QVERIFY(QDir().mkdir(path));
    QVERIFY(watch.Watch(path));
    Put(path + QStringLiteral("/b.txt"), "b");
    watch.ReadEvents();
    watch.Flush();
    // The connection outlives the failed and the renewed Watch. A count of two also shows that
    // neither of those calls sent a report of its own.
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[1].names.contains(QStringLiteral("b.txt")));
}

// "listed" is the whole list afterwards, in order; the next three are what the window tells its
// listeners; "rebuilds" counts resets of the list's model. Only a change in the set of names costs
// a rebuild: a record with new contents under its old name is told as changed and the list is left
// standing.
void TestFolderWatch::listFollowsTheFolder_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<int>("rebuilds");
    const QStringList ab{"a.txt", "b.txt"};
    QTest::newRow("add") << "add" << QStringList{"a.txt", "b.txt", "c.txt"} << QStringList{"c.txt"}
                         << QStringList{} << QStringList{} << 1;
    QTest::newRow("remove") << "remove" << QStringList{"b.txt"} << QStringList{}
                            << QStringList{"a.txt"} << QStringList{} << 1;
    QTest::newRow("rename") << "rename" << QStringList{"b.txt", "z.txt"} << QStringList{"z.txt"}
                            << QStringList{"a.txt"} << QStringList{} << 1;
    QTest::newRow("write-temp-then-rename")
        << "sync engine's temporary renamed to a new record"
        << QStringList{"a.txt", "b.txt", "c.txt"} << QStringList{"c.txt"} << QStringList{}
        << QStringList{} << 1;
    QTest::newRow("a record replaced: no rebuild, told as changed")
        << "temporary renamed over a record" << ab << QStringList{} << QStringList{}
        << QStringList{"a.txt"} << 0;
    QTest::newRow("a link to nowhere in a record's place: no record")
        << "a link to nowhere renamed over a record" << QStringList{"b.txt"} << QStringList{}
        << QStringList{"a.txt"} << QStringList{} << 1;
    QTest::newRow("written in place: no rebuild")
        << "written in place" << ab << QStringList{} << QStringList{} << QStringList{"a.txt"} << 0;
    QTest::newRow("a hidden temporary is never shown")
        << "a hidden temporary come and gone" << ab << QStringList{} << QStringList{}
        << QStringList{} << 0;
}

void TestFolderWatch::listFollowsTheFolder() {
    QFETCH(QString, how);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, changed);
    QFETCH(int, rebuilds);
    Window w({{QStringLiteral("a.txt"), "a"}, {QStringLiteral("b.txt"), "b"}});
    // None of the changes touches "b.txt", but some move it: once "a.txt" is removed it goes from
    // row 1 to row 0. That is why the selection is compared by file name further down, not by row.
    w.window->Records().Select(w.window->Records().RowOfFile(QStringLiteral("b.txt")));
    int resets = 0;
    // Connected after the window has loaded, so the resets of the first filling are not counted.
    connect(w.window->List1->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    Change(how, w.folder.dataPath());
    w.Seen();
    QCOMPARE(w.Listed(), listed);
    QCOMPARE(resets, rebuilds);
    // The record the user had chosen is still the one chosen.
    QCOMPARE(w.window->Records().EntryFileName(w.window->Records().SelectedIndex()),
             QStringLiteral("b.txt"));
    // When there is nothing to tell, the signal must not be sent at all; an empty FolderChanges
    // would fail here.
    if (added.isEmpty() && removed.isEmpty() && changed.isEmpty()) {
        QVERIFY(w.told.isEmpty());
        return;
    }
    QCOMPARE(w.told.size(), 1);
    QCOMPARE(w.told[0].added, added);
    QCOMPARE(w.told[0].removed, removed);
    QCOMPARE(w.told[0].changed, changed);
}

void TestFolderWatch::burstOfTenThousandRebuildsOnce() {
    Window w({{QStringLiteral("m.txt"), "m"}});
    w.window->Records().Select(0);
    int resets = 0;
    connect(w.window->List1->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    // A first sync: each file written under a hidden name, then renamed; more
    // events than the system queues, so the report says it lost some.
    for (int i = 0; i < 10000; ++i) {
        // Padded to five digits, as in "r00042.txt", so the names sort by number, and all of them
        // come after "m.txt".
        const QString name = QStringLiteral("r%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        Put(w.Path(QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp")), "x");
        Rename(w.Path(QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp")), w.Path(name));
    }
    // The loop above never goes back to the event loop, so all its changes wait until here and are
    // handled as one burst.
    w.Seen();
    QCOMPARE(resets, 1);
    QCOMPARE(w.window->Records().Count(), 10001);
    QCOMPARE(w.window->Records().EntryFileName(w.window->Records().SelectedIndex()),
             QStringLiteral("m.txt"));
    QCOMPARE(w.told.size(), 1);
    // When events were lost, the names in the report cannot account for every record. The full
    // 10000 call for a comparison of the folder with the list, and the hidden names must not be
    // among them.
    QCOMPARE(w.told[0].added.size(), 10000);
    // Nothing changed since: the tick reads the folder and rebuilds nothing.
    w.window->tmrCheck_Timer();
    w.Seen();
    QCOMPARE(resets, 1);
    QCOMPARE(w.told.size(), 1);
}

void TestFolderWatch::tickStillRefreshesWithoutEvents() {
    // A folder that sends no events (a network mount) is followed by the
    // tick alone, which also watches a folder that came back.
    Window w({{QStringLiteral("a.txt"), "a"}});
    const QString data = w.folder.dataPath();
    QVERIFY(QDir(data).removeRecursively());
    w.Seen();
    QVERIFY(!w.window->folderWatch->IsWatching());
    QCOMPARE(w.window->Records().Count(), 1); // a folder gone leaves the list
    QVERIFY(QDir().mkpath(data));
    // Written while the new folder is not yet watched, so no event tells of it and only the tick's
    // own reading can find it.
    Put(data + QStringLiteral("/new.txt"), "n");
    w.window->tmrCheck_Timer();
    QVERIFY(w.window->folderWatch->IsWatching());
    QCOMPARE(w.Listed(), QStringList{QStringLiteral("new.txt")});
    // The folder's disappearance was not told as a removal; this single report comes from the
    // tick.
    QCOMPARE(w.told.size(), 1);
    QCOMPARE(w.told[0].added, QStringList{QStringLiteral("new.txt")});
    Put(data + QStringLiteral("/newer.txt"), "n");
    // No tick this time: the second file arrives through events, which proves that the renewed
    // watch works and not merely that it says so.
    w.Seen();
    QCOMPARE(w.Listed(), (QStringList{QStringLiteral("new.txt"), QStringLiteral("newer.txt")}));
}

void TestFolderWatch::openRecordFollowsItsFile_data() {
    QTest::addColumn<QString>("how");
    // True where the view must end up with the file's new text. For the rows with the same bytes,
    // old and new text are equal, so the text check cannot tell whether the file was read; those
    // rows rest on the record staying unmodified and no question being asked.
    QTest::addColumn<bool>("reread");
    using namespace outsideChange;
    QTest::newRow("replaced through a rename") << kReplaceViaRename << true;
    QTest::newRow("appended in place") << kAppendInPlace << true;
    // Neither size nor time gives this change away, so a check that relied on those two would
    // leave the old text on screen.
    QTest::newRow("same size and time, other bytes") << kSameSizeSameTime << true;
    QTest::newRow("the same bytes through a rename") << kSameContentViaRename << false;
    QTest::newRow("the same bytes in place") << kSameContentInPlace << false;
    QTest::newRow("touched") << kTouch << false;
    QTest::newRow("deleted: the text stays") << kDelete << false;
    QTest::newRow("a folder in its place") << kFolder << false;
}

void TestFolderWatch::openRecordFollowsItsFile() {
    QFETCH(QString, how);
    QFETCH(bool, reread);
    const QByteArray before = "first line\r\nsecond line\r\n";
    Window w({{QStringLiteral("Alpha.txt"), before}, {QStringLiteral("Beta.txt"), "beta\r\n"}});
    w.Open(QStringLiteral("Alpha.txt"));
    // Taken from the view before the change, as the text that must still be there when the file is
    // deleted, touched or replaced by a folder.
    const QString shown = w.window->txtMain->Text();
    QVERIFY(outsideChange::ChangeFromOutside(how, w.Path(QStringLiteral("Alpha.txt"))));
    w.Seen();
    const QString expected =
        reread ? Shown(QString::fromUtf8(outsideChange::ContentAfter(how, before))) : shown;
    QCOMPARE(w.window->txtMain->Text(), expected);
    QVERIFY(!w.window->Document().IsModified());
    QCOMPARE(w.dialogs.asked.size(), 0);
    // Holds for the deleted file as well: the record keeps its path, though nothing is there to
    // read.
    QCOMPARE(w.window->Document().OpenedFile(), w.Path(QStringLiteral("Alpha.txt")));
    // The record as read again is the one Save compares with: an edit is
    // saved with the usual question only, none about a change elsewhere.
    if (reread) {
        w.window->txtMain->setFocus();
        // Ctrl+End puts the caret at the end, so the typed letter is added after the text just
        // read.
        QTest::keyClick(w.window->txtMain, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w.window->txtMain, QStringLiteral("z"));
        QVERIFY(w.window->Document().IsModified());
        // The answer is queued before Save is triggered, because the question is asked and
        // answered inside that call.
        w.dialogs.messageAnswers.push_back(MsgResult::Yes);
        w.window->mnuSave->trigger();
        QCOMPARE(w.dialogs.asked.size(), 1);
        QCOMPARE(w.dialogs.asked[0].text, QStringLiteral("Do you want to save changes?"));
    }
}

void TestFolderWatch::rereadKeepsThePlace() {
    Window w({{QStringLiteral("Long.txt"), Lines(0, 400).toUtf8()}});
    w.Open(QStringLiteral("Long.txt"));
    RichTextBox* view = w.window->txtMain;
    // The caret on line 200, column 5, with a selection back to line 198,
    // column 2, and the view scrolled down and across to it.
    const qsizetype line200 = Lines(0, 200).size();
    const qsizetype line198 = Lines(0, 198).size();
    view->SetSelStart(line198 + 2);
    QTextCursor c = view->textCursor();
    c.setPosition(int(view->Offsets().ToDoc(line200 + 5)), QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    // Moves the view off the spot where setting the cursor left it. Otherwise putting back the
    // caret alone could bring the scroll bars to the right values by itself.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 37);
    view->horizontalScrollBar()->setValue(11);
    // Read back rather than assumed, since a scroll bar cuts a value down to its range.
    const int down = view->verticalScrollBar()->value();
    const int across = view->horizontalScrollBar()->value();
    QVERIFY(down > 0);

    // Another machine changed the line the caret is on, and line 300.
    QString other = Lines(0, 400);
    other.replace(QStringLiteral("line 200 of"), QStringLiteral("LINE 200 of"));
    other.replace(QStringLiteral("line 300 of"), QStringLiteral("line three hundred of"));
    Put(w.Path(QStringLiteral(".notelode-save-other")), other.toUtf8());
    Rename(w.Path(QStringLiteral(".notelode-save-other")), w.Path(QStringLiteral("Long.txt")));
    w.Seen();
    QCOMPARE(view->Text(), Shown(other));
    QCoreApplication::processEvents(); // the scroll bars go back once laid out
    QCOMPARE(view->Offsets().ToText(view->textCursor().anchor()), line198 + 2);
    QCOMPARE(view->Offsets().ToText(view->textCursor().position()), line200 + 5);
    QCOMPARE(view->verticalScrollBar()->value(), down);
    QCOMPARE(view->horizontalScrollBar()->value(), across);
    QVERIFY(!w.window->Document().IsModified());

    // Shorter now: the caret's line is gone, and the place is the text's end.
    Put(w.Path(QStringLiteral(".notelode-save-short")), Lines(0, 3).toUtf8());
    Rename(w.Path(QStringLiteral(".notelode-save-short")), w.Path(QStringLiteral("Long.txt")));
    w.Seen();
    QCoreApplication::processEvents();
    QCOMPARE(view->Text(), Shown(Lines(0, 3)));
    // Only the far end of the selection is checked. The old offsets lie beyond the three lines
    // left, so it has to be brought back to the end of the text.
    QCOMPARE(view->SelStart() + view->SelLength(), Shown(Lines(0, 3)).size());
    QVERIFY(w.dialogs.asked.isEmpty());
}

void TestFolderWatch::largeRecordRereadInTheBackground() {
    Window w({{QStringLiteral("Big.txt"), Lines(0, 3000).toUtf8()}});
    // Has to come before Open to apply to the first load too. The record's 3000 lines of at least
    // 46 bytes make more than 138000, well above both numbers.
    w.window->Document().SetBackgroundLoad({4096, 1024});
    w.Open(QStringLiteral("Big.txt"));
    RichTextBox* view = w.window->txtMain;
    view->FinishLoading();
    const qsizetype at = Lines(0, 1500).size() + 7;
    view->SetSelStart(at);
    QString other = Lines(0, 3000);
    // "two" is two characters longer than "2" and stands above the caret, so keeping the bare
    // offset would leave the caret two columns short.
    other.replace(QStringLiteral("line 2 of"), QStringLiteral("line two of"));
    Put(w.Path(QStringLiteral(".notelode-save-big")), other.toUtf8());
    Rename(w.Path(QStringLiteral(".notelode-save-big")), w.Path(QStringLiteral("Big.txt")));
    w.Seen();
    // Seen returns with the new text still on its way. The record must not count as modified
    // during the load, nor after it.
    QVERIFY(view->IsLoading());
    QVERIFY(!w.window->Document().IsModified());
    // Runs the event loop until the load is done, and fails if that takes too long.
    QTRY_VERIFY(!view->IsLoading());
    QCOMPARE(view->Text(), Shown(other));
    QCOMPARE(view->SelStart(), at + 2); // the same line and column: line 2 grew by two
    QVERIFY(!w.window->Document().IsModified());
    QVERIFY(w.dialogs.asked.isEmpty());
}

void TestFolderWatch::modifiedRecordIsLeftAlone() {
    Window w({{QStringLiteral("Alpha.txt"), "first\r\n"}});
    w.Open(QStringLiteral("Alpha.txt"));
    w.window->txtMain->setFocus();
    QTest::keyClicks(w.window->txtMain, QStringLiteral("x"));
    QVERIFY(w.window->Document().IsModified());
    const QString typed = w.window->txtMain->Text();
    QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kReplaceViaRename,
                                             w.Path(QStringLiteral("Alpha.txt"))));
    w.Seen();
    // The change gets two chances to overwrite the typing, first through the events and then
    // through the tick, and both must leave it alone.
    w.window->tmrCheck_Timer();
    QCOMPARE(w.window->txtMain->Text(), typed);
    QVERIFY(w.window->Document().IsModified());
    QVERIFY(w.dialogs.asked.isEmpty());
    // Save names the change elsewhere, as it always did.
    w.dialogs.messageAnswers.push_back(MsgResult::Cancel);
    // The answer waiting is Cancel, so the question can be looked at without going through with
    // the save.
    w.window->mnuSave->trigger();
    QCOMPARE(w.dialogs.asked.size(), 1);
    QVERIFY(w.dialogs.asked[0].text.contains(QStringLiteral("was changed outside Notelode")));
}

void TestFolderWatch::colouringFinishesBeforeTheRecordIsReadAgain() {
    // The colouring lets the event loop run; a change seen then must not
    // take the document from under it.
    QByteArray page = "<html><body>\r\n";
    for (int i = 0; i < 20000; ++i)
        page += "<p class=\"x\">paragraph " + QByteArray::number(i) + " <b>bold</b></p>\r\n";
    page += "</body></html>\r\n";
    Window w({{QStringLiteral("page.html"), page}});
    w.Open(QStringLiteral("page.html"));
    bool seenWhileColouring = false;
    QString textThen;
    // Nothing runs the event loop between here and the menu command, so the timer fires inside the
    // colouring, the first time that lets events through.
    QTimer::singleShot(0, this, [&] {
        Put(w.Path(QStringLiteral(".notelode-save-page")), "<p>replaced</p>\r\n");
        Rename(w.Path(QStringLiteral(".notelode-save-page")), w.Path(QStringLiteral("page.html")));
        w.Seen();
        seenWhileColouring = true;
        textThen = w.window->txtMain->Text();
    });
    w.window->mnuHTML->trigger();
    // Without this check the test could pass with the timer firing late or not at all, and would
    // say nothing about a change that arrives during the colouring.
    QVERIFY(seenWhileColouring);
    // Seen had already handled the change at that moment, so an unchanged page means the reading
    // was put off, and the next check shows that it was not forgotten.
    QCOMPARE(textThen, Shown(QString::fromUtf8(page)));
    // Done colouring, the record follows its file.
    QCOMPARE(w.window->txtMain->Text(), QStringLiteral("<p>replaced</p>"));
    QVERIFY(!w.window->Document().IsModified());
}

NOTELODE_TEST_MAIN(TestFolderWatch)
#include "test_folder_watch.moc"
