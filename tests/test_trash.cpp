#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "platform/file_names.h"
#include "platform/trash.h"
#include "records/record_rules.h"
#include "support/main_window_fixture.h"
#include "support/outside_change.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// What the program takes away goes to the desktop's trash, where a file
// manager finds it and can put it back: real files, real folders, and a
// second file system when the test may mount one.
class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void homeTrashRecordsPathAndDate_data();
    void homeTrashRecordsPathAndDate();
    void takenNamesAreNeverReplaced();
    void otherFileSystemHasItsOwnTrash_data();
    void otherFileSystemHasItsOwnTrash();
    void readOnlyHomeHasNoTrash();
    void copyKeepsWhatIsOverwritten_data();
    void copyKeepsWhatIsOverwritten();
    void whatIsReplacedOrRemovedIsKept_data();
    void whatIsReplacedOrRemovedIsKept();
    void realSecondQuestionDefaultsToNo();
};

namespace {

QByteArray Native(const QString& path) {
    return NativeFileName(path);
}

QByteArray Canonical(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    const QByteArray result = real ? QByteArray(real) : QByteArray();
    std::free(real);
    return result;
}

bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray ReadBytes(const QByteArray& path) {
    QByteArray data;
    ReadRegularFile(FileNameFromNative(path), data);
    return data;
}

void WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(WriteAll(fd, bytes.constData(), size_t(bytes.size())));
    ::close(fd);
}

// The names in a folder as bytes (none when it does not exist).
QList<QByteArray> Names(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray Uid() {
    return QByteArray::number(qulonglong(::getuid()));
}

// HOME and XDG_DATA_HOME for one case, given back afterwards. The local time
// is 5:45 ahead of UTC meanwhile, so a deletion date in UTC shows.
class Environment {
public:
    Environment() : home(qgetenv("HOME")), data(qgetenv("XDG_DATA_HOME")), zone(qgetenv("TZ")) {
        qputenv("TZ", "XYZ-5:45");
        ::tzset();
    }
    ~Environment() {
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", data);
        if (zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        ::tzset();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    static void Set(const QByteArray& newHome, const QByteArray& newData, bool dataSet = true) {
        qputenv("HOME", newHome);
        if (dataSet)
            qputenv("XDG_DATA_HOME", newData);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray home;
    QByteArray data;
    QByteArray zone;
};

// The working folder for one case: a trash that lands in ./files shows here.
class WorkingFolder {
public:
    explicit WorkingFolder(const QByteArray& folder) {
        before = QDir::currentPath();
        QDir::setCurrent(QString::fromLocal8Bit(folder));
    }
    ~WorkingFolder() { QDir::setCurrent(before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString before;
};

// A tmpfs of its own, mounted for the test; removed with everything on it.
class Tmpfs {
public:
    Tmpfs() {
        QByteArray templ = QDir::tempPath().toLocal8Bit() + "/notelode-tmpfs-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr)
            return;
        where = templ;
        if (::getuid() == 0 && ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=8m") == 0)
            mounted = true;
    }
    ~Tmpfs() {
        if (mounted)
            ::umount2(where.constData(), MNT_DETACH);
        if (!where.isEmpty())
            ::rmdir(where.constData());
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool Mounted() const { return mounted; }
    bool MakeReadOnly() const {
        return ::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=8m") == 0;
    }
    const QByteArray& Path() const { return where; }

private:
    QByteArray where;
    bool mounted = false;
};

#define NEED_TMPFS(fs)                                                                             \
    if (!(fs).Mounted())                                                                           \
        QSKIP("a second file system needs root and `mount -t tmpfs`, which this run does not "     \
              "have");

// The three lines of a .trashinfo, checked, and its Path given back
// percent-decoded. The deletion date is local time, to the second, between
// `before` and now.
QByteArray CheckInfo(const QByteArray& infoPath, const QByteArray& path, const QDateTime& before) {
    const QByteArray info = ReadBytes(infoPath);
    const QList<QByteArray> lines = info.split('\n');
    if (lines.size() != 4 || lines[0] != "[Trash Info]" || !lines[1].startsWith("Path=") ||
        !lines[2].startsWith("DeletionDate=") || !lines[3].isEmpty()) {
        qWarning("not a .trashinfo: %s", info.constData());
        return {};
    }
    const QByteArray encoded = lines[1].mid(5);
    // Every byte that is not a letter, digit, "-._~" or "/" is escaped.
    if (encoded != path.toPercentEncoding("/")) {
        qWarning("Path=%s, not the encoding of %s", encoded.constData(), path.constData());
        return {};
    }
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(lines[2].mid(13)),
                                                 QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime from = before.addMSecs(-before.time().msec());
    if (!date.isValid() || date < from || date > after) {
        qWarning("DeletionDate %s not between the moments before and after", lines[2].constData());
        return {};
    }
    return QByteArray::fromPercentEncoding(encoded);
}

// The one entry of a trash: its name in files/, its Path checked against
// `path`. Empty when the trash does not hold exactly that one entry.
QByteArray OnlyEntry(const QByteArray& trash, const QByteArray& path, const QDateTime& before) {
    const QList<QByteArray> files = Names(trash + "/files");
    const QList<QByteArray> infos = Names(trash + "/info");
    if (files.size() != 1 || infos != QList<QByteArray>{files[0] + ".trashinfo"}) {
        qWarning("the trash %s holds %lld files and %lld infos", trash.constData(),
                 qlonglong(files.size()), qlonglong(infos.size()));
        return {};
    }
    if (CheckInfo(trash + "/info/" + infos[0], path, before) != path)
        return {};
    return files[0];
}

} // namespace

void TestTrash::homeTrashRecordsPathAndDate_data() {
    QTest::addColumn<QByteArray>("dataHome"); // below the case's folder; "-" unset
    QTest::addColumn<QByteArray>("trash");    // below the case's folder

    QTest::newRow("XDG_DATA_HOME") << QByteArray("data") << QByteArray("data/Trash");
    // Qt 6.4's own trash reported success and moved the file to ./files.
    QTest::newRow("missing ~/.local/share")
        << QByteArray("-") << QByteArray("home/.local/share/Trash");
    QTest::newRow("missing XDG_DATA_HOME folder")
        << QByteArray("not/yet/data") << QByteArray("not/yet/data/Trash");
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("rel") << QByteArray("home/.local/share/Trash");
}

void TestTrash::homeTrashRecordsPathAndDate() {
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, trash);
    TestProgramFolder dir;
    const QByteArray root = Native(dir.path());
    QVERIFY(::mkdir(root + "/home", 0700) == 0 && ::mkdir(root + "/cwd", 0700) == 0);
    if (dataHome == "data")
        QCOMPARE(::mkdir(root + "/data", 0700), 0);
    Environment env;
    Environment::Set(root + "/home",
                     dataHome == "rel" || dataHome == "-" ? dataHome : root + '/' + dataHome,
                     dataHome != "-");
    WorkingFolder cwd(root + "/cwd");

    // A name with a byte that is not UTF-8, a space, a '#' and a '%'.
    const QByteArray name("caf\xE9 #1%.txt");
    const QByteArray file = root + "/Data/" + name;
    WriteBytes(file, "the record's bytes\r\n");
    const QDateTime before = QDateTime::currentDateTime();
    const TrashResult result = MoveToTrash(FileNameFromNative(file));
    QCOMPARE(result.outcome, TrashOutcome::Moved);
    QVERIFY2(result.error.ok(), qPrintable(result.error.description));

    const QByteArray home = root + '/' + trash;
    QVERIFY(!Exists(file));
    QCOMPARE(OnlyEntry(home, Canonical(root + "/Data") + '/' + name, before), name);
    QCOMPARE(ReadBytes(home + "/files/" + name), QByteArray("the record's bytes\r\n"));
    QCOMPARE(Native(result.trashedPath), home + "/files/" + name);
    struct stat st {};
    QCOMPARE(::stat(home.constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    // Nothing where the program was started, nor in a relative XDG_DATA_HOME.
    QCOMPARE(Names(root + "/cwd"), QList<QByteArray>());
}

void TestTrash::takenNamesAreNeverReplaced() {
    TestProgramFolder dir;
    const QByteArray root = Native(dir.path());
    Environment env;
    Environment::Set(root, root + "/data");
    const QByteArray trash = root + "/data/Trash";
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(trash + "/files")));
    // Left by another program: a file without its info.
    WriteBytes(trash + "/files/b.txt", "stale");

    QList<QByteArray> trashed;
    for (const QByteArray name : {"a.txt", "a.txt", "a.txt", "b.txt", "notes", "notes"}) {
        const QByteArray file = Canonical(root) + '/' + name;
        WriteBytes(file, name + QByteArray::number(trashed.size()));
        const TrashResult result = MoveToTrash(FileNameFromNative(file));
        QCOMPARE(result.outcome, TrashOutcome::Moved);
        trashed.append(LastPathPart(result.trashedPath).toUtf8());
        QCOMPARE(ReadBytes(trash + "/files/" + trashed.last()),
                 name + QByteArray::number(trashed.size() - 1));
        QCOMPARE(CheckInfo(trash + "/info/" + trashed.last() + ".trashinfo", file,
                           QDateTime::currentDateTime().addSecs(-1)),
                 file);
    }
    QCOMPARE(trashed,
             (QList<QByteArray>{"a.txt", "a.2.txt", "a.3.txt", "b.2.txt", "notes", "notes.2"}));
    QCOMPARE(ReadBytes(trash + "/files/b.txt"), QByteArray("stale"));
    QVERIFY(!Exists(trash + "/info/b.txt.trashinfo"));
}

void TestTrash::otherFileSystemHasItsOwnTrash_data() {
    QTest::addColumn<QByteArray>("prepare"); // what the top of the file system holds
    QTest::addColumn<QByteArray>("records"); // the records folder below the top
    QTest::addColumn<QByteArray>("trash");   // expected, below the top; empty: none

    const QByteArray own = ".Trash-" + Uid();
    QTest::newRow("no .Trash") << QByteArray() << QByteArray("notes") << own;
    QTest::newRow("records at the top") << QByteArray() << QByteArray() << own;
    QTest::newRow("sticky .Trash")
        << QByteArray("sticky") << QByteArray("notes") << QByteArray(".Trash/" + Uid());
    QTest::newRow(".Trash without sticky bit") << QByteArray("plain") << QByteArray("notes") << own;
    QTest::newRow(".Trash a link to a sticky folder")
        << QByteArray("link") << QByteArray("notes") << own;
    QTest::newRow("no trash can be made")
        << QByteArray("blocked") << QByteArray("notes") << QByteArray();
}

void TestTrash::otherFileSystemHasItsOwnTrash() {
    QFETCH(QByteArray, prepare);
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, trash);
    Tmpfs fs;
    NEED_TMPFS(fs);
    TestProgramFolder dir;
    const QByteArray root = Native(dir.path());
    Environment env;
    Environment::Set(root, root + "/data");

    const QByteArray top = fs.Path();
    if (prepare == "sticky" || prepare == "plain") {
        QCOMPARE(::mkdir(top + "/.Trash", 0777), 0);
        QCOMPARE(::chmod(top + "/.Trash", prepare == "sticky" ? 01777 : 0777), 0);
    } else if (prepare == "link") {
        QCOMPARE(::mkdir(top + "/shared", 0777), 0);
        QCOMPARE(::chmod(top + "/shared", 01777), 0);
        QCOMPARE(::symlink("shared", top + "/.Trash"), 0);
    } else if (prepare == "blocked") {
        WriteBytes(top + "/.Trash-" + Uid(), "not a folder");
    }
    const QByteArray folder = records.isEmpty() ? top : top + '/' + records;
    if (!records.isEmpty())
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const QByteArray file = folder + "/r\xFF.txt";
    WriteBytes(file, "on the other disk");
    WriteBytes(folder + "/kept.txt", "stays");

    const QDateTime before = QDateTime::currentDateTime();
    const TrashResult result = MoveToTrash(FileNameFromNative(file));
    // Never into the home trash, which is on another file system.
    QCOMPARE(Names(root + "/data/Trash/files"), QList<QByteArray>());
    if (trash.isEmpty()) {
        QCOMPARE(result.outcome, TrashOutcome::NoTrash);
        QVERIFY(!result.error.ok());
        QCOMPARE(ReadBytes(file), QByteArray("on the other disk"));
        return;
    }
    QCOMPARE(result.outcome, TrashOutcome::Moved);
    QVERIFY(!Exists(file));
    // Path is relative to the top, so the disk mounted elsewhere still
    // restores to its own folder.
    const QByteArray relative = records.isEmpty() ? "r\xFF.txt" : records + "/r\xFF.txt";
    QCOMPARE(OnlyEntry(top + '/' + trash, relative, before), QByteArray("r\xFF.txt"));
    QCOMPARE(ReadBytes(top + '/' + trash + "/files/r\xFF.txt"), QByteArray("on the other disk"));
    if (prepare == "plain" || prepare == "link") {
        QCOMPARE(Names(top + "/.Trash"), QList<QByteArray>());
        QVERIFY(!Exists(top + "/shared/" + Uid()));
    }
    // The trash is hidden: no record of the list, even at the top.
    QCOMPARE(ReadRecordFolder(FileNameFromNative(folder)).fileNames,
             QStringList{QStringLiteral("kept.txt")});
}

// A home on a disk mounted read-only as root, or a home without write
// permission otherwise (root writes through that).
void TestTrash::readOnlyHomeHasNoTrash() {
    Tmpfs fs;
    TestProgramFolder dir;
    if (!fs.Mounted() && ::getuid() == 0)
        QSKIP("a read-only home for root needs `mount -t tmpfs`, which this run does not have");
    const QByteArray home = fs.Mounted() ? fs.Path() : Native(dir.path()) + "/home";
    if (!fs.Mounted())
        QCOMPARE(::mkdir(home.constData(), 0755), 0);
    QCOMPARE(::mkdir(home + "/Data", 0755), 0);
    const QByteArray file = home + "/Data/r.txt";
    WriteBytes(file, "read-only");
    if (fs.Mounted())
        QVERIFY(fs.MakeReadOnly());
    else
        QCOMPARE(::chmod(home.constData(), 0555), 0);
    const auto writable = qScopeGuard([&] { ::chmod(home.constData(), 0755); });
    Environment env;
    Environment::Set(home, {}, false);

    for (const bool copy : {false, true}) {
        const TrashResult result =
            copy ? CopyToTrash(FileNameFromNative(file)) : MoveToTrash(FileNameFromNative(file));
        QCOMPARE(result.outcome, TrashOutcome::NoTrash);
        QVERIFY(result.error.description.contains(QStringLiteral("Permission denied")));
        QCOMPARE(ReadBytes(file), QByteArray("read-only"));
        QCOMPARE(Names(home), QList<QByteArray>{"Data"});
    }
}

void TestTrash::copyKeepsWhatIsOverwritten_data() {
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("home trash") << false << false;
    QTest::newRow("home trash, through a link") << false << true;
    QTest::newRow("other file system") << true << false;
}

void TestTrash::copyKeepsWhatIsOverwritten() {
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, throughLink);
    Tmpfs fs;
    if (otherFileSystem)
        NEED_TMPFS(fs);
    TestProgramFolder dir;
    const QByteArray root = Native(dir.path());
    Environment env;
    Environment::Set(root, root + "/data");

    const QByteArray folder = otherFileSystem ? fs.Path() : Canonical(root);
    const QByteArray file = folder + "/r.txt";
    WriteBytes(file, "before");
    QCOMPARE(::chmod(file.constData(), 0640), 0);
    const QByteArray named = throughLink ? root + "/link.txt" : file;
    if (throughLink)
        QCOMPARE(::symlink(file.constData(), named.constData()), 0);

    const QDateTime before = QDateTime::currentDateTime();
    const TrashResult result = CopyToTrash(FileNameFromNative(named));
    QCOMPARE(result.outcome, TrashOutcome::Moved);
    QCOMPARE(ReadBytes(file), QByteArray("before"));
    QVERIFY(Exists(named));
    const QByteArray trash = otherFileSystem ? folder + "/.Trash-" + Uid() : root + "/data/Trash";
    // The file the link leads to is what is overwritten, and what Restore
    // gives back.
    const QByteArray recorded = otherFileSystem ? QByteArray("r.txt") : file;
    QCOMPARE(OnlyEntry(trash, recorded, before), QByteArray("r.txt"));

    // The save that follows leaves the copy as it was.
    QVERIFY(WriteFileSafely(FileNameFromNative(named), "after").ok());
    QCOMPARE(ReadBytes(file), QByteArray("after"));
    QCOMPARE(ReadBytes(trash + "/files/r.txt"), QByteArray("before"));
    struct stat st {};
    QCOMPARE(::stat(trash + "/files/r.txt", &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

// ---- The four ways a record's bytes are taken away -----------------------------

namespace {

enum class Way { Remove, AddReplacing, ConflictYes, RtfSave, PlainSave };
enum class Trash { Works, NoneAnsweredNo, NoneAnsweredYes };

const QByteArray kRtf("{\\rtf1\\ansi {\\b bold} and plain}");

// The record's state after the way ran: its bytes, or empty when it is gone.
struct Outcome {
    QByteArray before; // what the record held that the way takes away
    QByteArray after;  // what it holds when the way went through
};

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Trash)

void TestTrash::whatIsReplacedOrRemovedIsKept_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<Trash>("trash");
    const std::pair<Way, const char*> ways[] = {{Way::Remove, "remove"},
                                                {Way::AddReplacing, "add replacing"},
                                                {Way::ConflictYes, "changed elsewhere, yes"},
                                                {Way::RtfSave, "formatted record saved"},
                                                {Way::PlainSave, "plain record saved"}};
    const std::pair<Trash, const char*> trashes[] = {{Trash::Works, "trash"},
                                                     {Trash::NoneAnsweredNo, "no trash, no"},
                                                     {Trash::NoneAnsweredYes, "no trash, yes"}};
    for (const auto& [way, wayName] : ways) {
        for (const auto& [trash, trashName] : trashes)
            QTest::addRow("%s, %s", wayName, trashName) << way << trash;
    }
}

void TestTrash::whatIsReplacedOrRemovedIsKept() {
    QFETCH(Way, way);
    QFETCH(Trash, trash);
    TestProgramFolder dir;
    const QByteArray root = Native(dir.path());
    Environment env;
    // No trash: where the data folder should be there is a file, so the
    // home trash can never be made.
    if (trash == Trash::Works) {
        Environment::Set(root, root + "/data");
    } else {
        WriteBytes(root + "/data", "in the way");
        Environment::Set(root, root + "/data/share");
    }

    MainWindowFixture win;
    win.folder.writeFile(QStringLiteral("Data/Notes.txt"), "ours\r\n");
    const QByteArray record = Canonical(Native(win.folder.dataPath())) + "/Notes.txt";
    RichTextBox view;
    ScriptedDialogs& dialogs = win.dialogs;
    RecordDocument doc{view, dialogs, {}, nullptr};
    Outcome expected;
    std::function<void()> run;
    bool saved = true;
    switch (way) {
    case Way::Remove:
        win.Create().Form_Load();
        expected = {"ours\r\n", {}};
        dialogs.messageAnswers.push_back(MsgResult::Yes); // Really delete?
        run = [&] { win.window->mnuRemove->trigger(); };
        break;
    case Way::AddReplacing:
        win.Create().Form_Load();
        expected = {"ours\r\n", "from outside"};
        dialogs.fileAnswers.push_back(
            win.folder.writeFile(QStringLiteral("outside/Notes.txt"), "from outside"));
        dialogs.messageAnswers.push_back(MsgResult::Yes); // Really replace?
        run = [&] { win.window->mnuAdd->trigger(); };
        break;
    case Way::ConflictYes:
        doc.Open(FileNameFromNative(record));
        view.SetText(QStringLiteral("mine"));
        doc.EditTracking();
        QVERIFY(outsideChange::ChangeFromOutside(outsideChange::kReplaceViaRename,
                                                 FileNameFromNative(record)));
        expected = {outsideChange::ContentAfter(outsideChange::kReplaceViaRename, "ours\r\n"),
                    "mine\r\n"};
        dialogs.messageAnswers.push_back(MsgResult::Yes); // replace it with your text
        run = [&] { saved = doc.Save(); };
        break;
    case Way::RtfSave:
    case Way::PlainSave:
        if (way == Way::RtfSave)
            WriteBytes(record, kRtf);
        expected = {way == Way::RtfSave ? kRtf : QByteArray("ours\r\n"), "mine\r\n"};
        doc.Open(FileNameFromNative(record));
        view.SetText(QStringLiteral("mine"));
        doc.EditTracking();
        dialogs.messageAnswers.push_back(MsgResult::Yes); // Do you want to save changes?
        run = [&] { saved = doc.Save(); };
        break;
    }
    dialogs.asked.clear();
    if (trash != Trash::Works)
        dialogs.messageAnswers.push_back(trash == Trash::NoneAnsweredYes ? MsgResult::Yes
                                                                         : MsgResult::No);
    const QDateTime before = QDateTime::currentDateTime();
    run();

    // A save of the user's own text over a plain record takes nothing away.
    const bool takes = way != Way::PlainSave;
    const bool secondQuestion = takes && trash != Trash::Works;
    // Add's file dialog, then each way's own question.
    const qsizetype questions = way == Way::AddReplacing ? 2 : 1;
    QCOMPARE(dialogs.asked.size(), questions + (secondQuestion ? 1 : 0));
    if (secondQuestion) {
        const ScriptedDialogs::Question& q = dialogs.asked.last();
        QVERIFY2(q.text.contains(QStringLiteral("cannot go to the trash")), qPrintable(q.text));
        QVERIFY2(q.text.contains(QStringLiteral("\"Notes")), qPrintable(q.text));
        QCOMPARE(q.buttons, MsgButtons::YesNoDefaultNo);
        QCOMPARE(q.icon, MsgIcon::Warning);
    }
    const bool wentThrough = trash != Trash::NoneAnsweredNo || !takes;
    const QByteArray now = Exists(record) ? ReadBytes(record) : QByteArray();
    QCOMPARE(now, wentThrough ? expected.after : expected.before);
    if (way == Way::Remove)
        QCOMPARE(win.window->Records().Count(), wentThrough ? 0 : 1);
    if (way != Way::Remove && way != Way::AddReplacing) {
        // No at the second question keeps the edits: a save that stopped is
        // not the end of them, so neither Open nor the exit may drop them.
        QCOMPARE(saved, wentThrough);
        QCOMPARE(doc.IsModified(), !wentThrough);
        if (!wentThrough) {
            dialogs.messageAnswers.push_back(MsgResult::Yes); // save, or replace
            dialogs.messageAnswers.push_back(MsgResult::No);  // the trash's
            QVERIFY(!doc.ConfirmLeave());
            QVERIFY(doc.IsModified());
            QCOMPARE(ReadBytes(record), expected.before);
        }
    }

    const QByteArray home = root + "/data/Trash";
    if (trash != Trash::Works || !takes) {
        QCOMPARE(Names(home + "/files"), QList<QByteArray>());
        return;
    }
    QCOMPARE(OnlyEntry(home, record, before), QByteArray("Notes.txt"));
    QCOMPARE(ReadBytes(home + "/files/Notes.txt"), expected.before);

    // Saving again writes over the user's own save: no second copy.
    if (way == Way::RtfSave || way == Way::ConflictYes) {
        view.SetText(QStringLiteral("mine again"));
        doc.EditTracking();
        dialogs.messageAnswers.push_back(MsgResult::Yes);
        QVERIFY(doc.Save());
        QCOMPARE(ReadBytes(record), QByteArray("mine again\r\n"));
        QCOMPARE(Names(home + "/files"), QList<QByteArray>{"Notes.txt"});
    }
}

// Enter on the real box, as a hurried user gives it, keeps the file.
void TestTrash::realSecondQuestionDefaultsToNo() {
    QtDialogs dialogs;
    QStringList buttons;
    const std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QMetaObject::invokeMethod(qApp, answer, Qt::QueuedConnection);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            buttons.append(b->text().remove(QLatin1Char('&')));
        QTest::keyClick(box, Qt::Key_Return);
    };
    QMetaObject::invokeMethod(qApp, answer, Qt::QueuedConnection);
    const TrashResult none{TrashOutcome::NoTrash, {kErrPermissionDenied, "Permission denied"}, {}};
    QCOMPARE(AskToGoOnWithoutTrash(dialogs, nullptr, QStringLiteral("The record \"x\""), none,
                                   QStringLiteral("Delete it for good?")),
             false);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"No", "Yes"}));
}

NOTELODE_TEST_MAIN(TestTrash)
#include "test_trash.moc"
