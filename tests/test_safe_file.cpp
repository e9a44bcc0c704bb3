/*
 * Provokes real failures on Linux (a full tmpfs, an immutable file, a read-only bind mount, a
 * saver process killed midway) and checks what is left on disk. The full-disk and read-only tests
 * go through a RecordDocument with scripted dialogs, by way of SaveEdited, and compare the text of
 * the error box; the others run a helper process or call WriteFileSafely, SyncFile and
 * RemoveStaleTemporaries directly. Cases that mount something depend on privateMounts, which is
 * set before main(), and are skipped when it is false. A failing QVERIFY or QCOMPARE returns from
 * the test at once, so mounts, file flags and the umask are undone by destructors, not by code at
 * the end.
 */
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "platform/safe_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Saving when the disk or the system says no, and when the program dies in
// the middle of a save: the record is always whole, old or new.
class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void fullDiskKeepsRecord();
    void readOnlyRecordIsKept_data();
    void readOnlyRecordIsKept();
    void killDuringSaveLeavesOldOrNew();
    void staleTemporariesAreRemoved_data();
    void staleTemporariesAreRemoved();
    void syncPassesOverWhatCannotSync();
    void lastLookComesJustBeforeTheRename_data();
    void lastLookComesJustBeforeTheRename();
};

namespace {

// The tests mount small file systems. In a mount namespace of their own
// those mounts are invisible outside and vanish with the process, whatever
// happens to it. unshare() must run while the process has one thread, so
// this runs before main().
bool EnterPrivateMounts() {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return false;
    // A new namespace starts with the propagation settings of the old one, and where "/" is
    // shared, mounts made here would still show up outside. Making the whole tree private,
    // recursively, cuts that link. If it fails the result is false and nothing gets mounted.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
const bool privateMounts = EnterPrivateMounts();

const char* kNoMounts = "needs root and a mount namespace of its own";

// Must be declared after the temporary folder that holds the mount point: destructors run in
// reverse order, so the mount is gone before the folder is deleted.
class Unmount {
public:
    explicit Unmount(QByteArray path) : path(std::move(path)) {}
    // A lazy unmount takes the path out of the tree even if a file on it is still open, where a
    // plain one would fail with EBUSY.
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }

private:
    QByteArray path;
};

// An immutable file cannot be deleted, even by root, so the flag has to be off again before the
// test folder is cleaned up.
class ClearImmutable {
public:
    explicit ClearImmutable(QByteArray path) : path(std::move(path)) {}
    ~ClearImmutable() { SetImmutable(path, false); }
    static bool SetImmutable(const QByteArray& path, bool on) {
        // Read access is enough, because the flags are changed through ioctl and not by writing to
        // the file. It also lets the destructor open the file while it is immutable.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Only the immutable bit changes; the other flags are written back as they were read. If
        // reading them failed, the && below skips the write, so a made-up set of flags is never
        // stored.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

private:
    QByteArray path;
};

QString Strerror(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// An unreadable file and an empty one both give an empty array. The callers compare with contents
// that are not empty, so a missing record still fails their checks.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record opened into a view, edited and saved with Yes: returns the one
// error box the save showed.
QString SaveEdited(const QString& path, const QString& newText, bool& modifiedAfter) {
    RichTextBox view;
    ScriptedDialogs dialogs;
    RecordDocument doc(view, dialogs, {}, nullptr);
    doc.Open(path);
    if (doc.OpenedFile() != path)
        return QStringLiteral("not opened");
    // The new text has to differ from what was opened, and EditTracking() runs after it and before
    // Save(), so that the document counts as edited.
    view.SetText(newText);
    doc.EditTracking();
    // One answer is queued, for the question Save() asks first. The error box is then the second
    // entry in dialogs.asked, hence the index 1 and the size of exactly 2 below.
    dialogs.messageAnswers.push_back(MsgResult::Yes);
    const bool saved = doc.Save();
    // Set only once the record was opened. Callers start with false and expect true, so a failed
    // open cannot pass for a document that kept its changes.
    modifiedAfter = doc.IsModified();
    if (saved || dialogs.asked.size() != 2 || dialogs.asked[1].title != QStringLiteral("error"))
        return QStringLiteral("no error box");
    return dialogs.asked[1].text;
}

} // namespace

void TestSafeFile::fullDiskKeepsRecord() {
    if (!privateMounts)
        QSKIP(kNoMounts);
    QTemporaryDir dir;
    const QString disk = dir.path() + QStringLiteral("/disk");
    QVERIFY(QDir().mkdir(disk));
    QCOMPARE(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k"), 0);
    const Unmount unmount(QFile::encodeName(disk));

    const QString record = disk + QStringLiteral("/r.txt");
    // Ten bytes at a time until 8192 is reached, so 820 lines and 8200 bytes.
    QByteArray old;
    while (old.size() < 8192)
        old += "old line\r\n";
    QFile f(record);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(old), old.size());
    f.close();
    QFile filler(disk + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // With 4 KiB pages the record takes 12 KiB and the filler 40 KiB of the 64 KiB, which leaves
    // about 12 KiB. The 100 KiB of new text can start to be written but cannot fit.
    QCOMPARE(filler.write(QByteArray(40 << 10, 'f')), qint64(40 << 10));
    filler.close();

    bool modified = false;
    const QString box = SaveEdited(record, QString(100 << 10, u'n'), modified);
    const QString expected = QStringLiteral("An error occurred while saving the file:\r\n\r\n"
                                            "Number: 61\r\nError: Disk full (%1)")
                                 .arg(Strerror(ENOSPC));
    // Only the beginning is compared; whatever the box says after the system's message is left
    // open here.
    QVERIFY2(box.startsWith(expected), qPrintable(box));
    QVERIFY(modified);
    QVERIFY(ReadAll(record) == old);
    // The half-written copy is gone again.
    QCOMPARE(QDir(disk).entryList(QDir::Files), (QStringList{"filler", "r.txt"}));
}

void TestSafeFile::readOnlyRecordIsKept_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("why");
    // The expected reason comes from strerror() itself, so the comparison holds in any locale.
    QTest::newRow("immutable file") << QStringLiteral("immutable") << Strerror(EPERM);
    QTest::newRow("read-only mount") << QStringLiteral("mount") << Strerror(EROFS);
    // Stays untouched even for root, whom the system would let through.
    QTest::newRow("no write permission")
        << QStringLiteral("chmod") << QStringLiteral("the file is read-only");
}

void TestSafeFile::readOnlyRecordIsKept() {
    QFETCH(QString, how);
    QFETCH(QString, why);
    TestProgramFolder folder;
    const QByteArray old("keep me\r\n");
    const QString record = folder.writeFile(QStringLiteral("Data/r.txt"), old);
    const QByteArray nativeRecord = QFile::encodeName(record);
    const QByteArray nativeFolder = QFile::encodeName(folder.dataPath());

    // Empty unless the row needs them. They are filled with emplace() because assigning from a
    // temporary would run that temporary's destructor and undo the flag or the mount straight
    // away.
    std::optional<ClearImmutable> clear;
    std::optional<Unmount> unmount;
    if (how == QStringLiteral("immutable")) {
        if (!ClearImmutable::SetImmutable(nativeRecord, true))
            QSKIP("the file system or the user cannot make files immutable");
        clear.emplace(nativeRecord);
    } else if (how == QStringLiteral("mount")) {
        if (!privateMounts)
            QSKIP(kNoMounts);
        // A read-only bind mount takes two calls, since the kernel ignores MS_RDONLY on the first
        // one. The guard is set between them, so a failing remount still gets cleaned up.
        QCOMPARE(::mount(nativeFolder, nativeFolder, nullptr, MS_BIND, nullptr), 0);
        unmount.emplace(nativeFolder);
        QCOMPARE(::mount(nullptr, nativeFolder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                 0);
    } else {
        QCOMPARE(::chmod(nativeRecord.constData(), 0444), 0);
    }

    bool modified = false;
    const QString box = SaveEdited(record, QStringLiteral("new text"), modified);
    QCOMPARE(box, QStringLiteral("An error occurred while saving the file:\r\n\r\n"
                                 "Number: 70\r\nError: Permission denied (%1): %2")
                      .arg(why, record));
    // The edit must still count as unsaved, or the user could close the document and lose the
    // text.
    QVERIFY(modified);
    QCOMPARE(ReadAll(record), old);
    QCOMPARE(QDir(folder.dataPath()).entryList(QDir::Files), QStringList{"r.txt"});
}

void TestSafeFile::killDuringSaveLeavesOldOrNew() {
    TestProgramFolder folder;
    // The two contents differ in letter and in length, 3 MiB against 5 MiB, so a cut-off file or a
    // mixture of both matches neither.
    const QByteArray a(3 << 20, 'a');
    const qsizetype bSize = 5 << 20;
    const QString record = folder.writeFile(QStringLiteral("Data/r.txt"), a);
    // A private record stays private, also in what a killed save leaves.
    const auto mode = [](const QString& path) {
        struct stat st {};
        // A failed stat() gives 0, which never equals the expected 0600.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    QCOMPARE(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    // The seed is picked here and printed on failure, so the same series of delays can be tried
    // again.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int saves = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_HELPER), {record});
        QVERIFY(saver.waitForStarted());
        // Waits for the helper's first output, so that the kill does not merely hit its start-up.
        // Waiting does not consume the output, and the line is still there to be counted below.
        QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
        // Somewhere inside one of the next saves.
        QThread::usleep(random.bounded(30000));
        // SIGKILL cannot be caught, so the helper gets no chance to tidy up.
        saver.kill();
        QVERIFY(saver.waitForFinished());
        saves += int(saver.readAllStandardOutput().count('\n'));

        const QByteArray now = ReadAll(record);
        const bool whole = now == a || (now.size() == bSize && now.count('b') == bSize);
        QVERIFY2(whole, qPrintable(QStringLiteral("round %1, seed %2: %3 bytes")
                                       .arg(round)
                                       .arg(seed)
                                       .arg(now.size())));
        QCOMPARE(mode(record), 0600u);
    }
    // At least one per round on average; otherwise a helper that never saved would pass, with the
    // record simply untouched.
    QVERIFY(saves >= 20);
    // What a killed save leaves is hidden, so it is never listed as a
    // record, and it is the program's own, so the next start removes it.
    const QStringList names = QDir(folder.dataPath()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        QVERIFY2(name == QStringLiteral("r.txt") ||
                     name.startsWith(QStringLiteral(".notelode-save-")),
                 qPrintable(name));
        QCOMPARE(mode(folder.dataPath() + QLatin1Char('/') + name), 0600u);
    }
    // Instead of waiting for the leftovers to age, the clock handed in is 61 seconds ahead, which
    // makes even the newest of them at least that old.
    RemoveStaleTemporaries({folder.dataPath()}, QDateTime::currentDateTime().addSecs(61));
    QCOMPARE(QDir(folder.dataPath()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.txt"});
}

void TestSafeFile::staleTemporariesAreRemoved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("removed");
    QTest::newRow("old save temporary") << ".notelode-save-1f" << 120 << false << true;
    QTest::newRow("old copy temporary") << ".notelode-add-2e" << 120 << false << true;
    // Possibly a save still running in another instance.
    QTest::newRow("fresh save temporary") << ".notelode-save-3d" << 10 << false << false;
    QTest::newRow("someone else's hidden file") << ".keep" << 120 << false << false;
    QTest::newRow("a record") << "notes.txt" << 120 << false << false;
    // The name and the age both match here, so only its being a folder keeps it.
    QTest::newRow("a folder of that name") << ".notelode-save-dir" << 120 << true << false;
}

void TestSafeFile::staleTemporariesAreRemoved() {
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, folder);
    QFETCH(bool, removed);
    TestProgramFolder program;
    // One in the records folder, one among the program files.
    const QStringList paths = {program.dataPath() + QLatin1Char('/') + name,
                               program.progPath() + QLatin1Char('/') + name};
    // Taken once, for setting the file times and for the call, so the ages are those in the table,
    // however slow the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& path : paths) {
        const QByteArray native = QFile::encodeName(path);
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            program.writeFile(QDir(program.path()).relativeFilePath(path), "left over");
        // Set after the file is written, because writing would move the time back to the present.
        // An age of 120 gives a time two minutes before now.
        const struct timespec when = {time_t(now.toSecsSinceEpoch() - ageSeconds), 0};
        const struct timespec times[2] = {when, when};
        QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    }
    RemoveStaleTemporaries({program.dataPath(), program.progPath()}, now);
    for (const QString& path : paths)
        QCOMPARE(QFileInfo::exists(path), !removed);
}

void TestSafeFile::syncPassesOverWhatCannotSync() {
    // A pipe cannot be synced at all (EINVAL), like a file on a file system
    // without sync: a save or copy there must not fail for it.
    int ends[2] = {-1, -1};
    QCOMPARE(::pipe(ends), 0);
    QVERIFY(SyncFile(ends[1]));
    ::close(ends[0]);
    ::close(ends[1]);
    // Any other failure is one.
    errno = 0;
    QVERIFY(!SyncFile(-1));
    QCOMPARE(errno, EBADF);
}

void TestSafeFile::lastLookComesJustBeforeTheRename_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("stillAsSeen");
    QTest::newRow("replacing, unchanged") << true << true;
    QTest::newRow("replacing, changed") << true << false;
    QTest::newRow("new file, still none") << false << true;
    QTest::newRow("new file, one appeared") << false << false;
}

void TestSafeFile::lastLookComesJustBeforeTheRename() {
    QFETCH(bool, exists);
    QFETCH(bool, stillAsSeen);
    // Under this mask a file created with the usual 0666 would end up as 0644, readable by others,
    // so the 0640 asked for below can be told from the default. The mask belongs to the whole
    // process and is restored on every way out.
    const mode_t savedMask = ::umask(022);
    const auto restore = qScopeGuard([savedMask] { ::umask(savedMask); });
    TestProgramFolder folder;
    const QString path = folder.dataPath() + QStringLiteral("/r.txt");
    if (exists) {
        folder.writeFile(QStringLiteral("Data/r.txt"), "old");
        // This is 0604, which neither the mask nor newFileMode would produce, so finding it on the
        // temporary shows it was taken from the replaced file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther));
    }
    const QByteArray data(100000, 'n');
    WriteRules rules;
    rules.newFileMode = 0640;
    QStringList seenTemporaries;
    // Findings are collected in a list because QVERIFY leaves with a plain return, which a lambda
    // returning bool cannot do. The captured locals all outlive the call to WriteFileSafely.
    rules.stillAsSeen = [&] {
        // By now the whole text is in the temporary, with its final mode
        // (the replaced file's, or the one asked for a new file), and the
        // path is as it was.
        const QDir dir(folder.dataPath());
        for (const QString& name :
             dir.entryList({QStringLiteral(".notelode-save-*")}, QDir::Files | QDir::Hidden)) {
            const QString full = dir.filePath(name);
            struct stat st {};
            if (ReadAll(full) == data && ::stat(QFile::encodeName(full).constData(), &st) == 0 &&
                (st.st_mode & 0777) == (exists ? 0604u : 0640u))
                seenTemporaries.append(name);
        }
        if (QFileInfo::exists(path) != exists)
            seenTemporaries.append(QStringLiteral("the path changed"));
        // The answer alone plays the change: no row really alters or creates the file, so the path
        // can be checked afterwards for exactly what was there before.
        return stillAsSeen;
    };
    const FileError error = WriteFileSafely(path, data, WriteMode::FollowLink, nullptr, rules);
    // Exactly one entry means one call at the right moment. No call, or one before the text or the
    // mode was complete, gives 0; a second call or a path already changed adds another entry.
    QCOMPARE(seenTemporaries.size(), 1);
    QVERIFY(seenTemporaries[0].startsWith(QStringLiteral(".notelode-save-")));
    QCOMPARE(error.number, stillAsSeen ? 0 : int(kErrChangedMeanwhile));
    // A refused write to a new path must leave nothing there, while a refused replacement leaves
    // the old file. With exists and stillAsSeen both false, the folder has to end up empty, hidden
    // files included.
    QCOMPARE(QFileInfo::exists(path), exists || stillAsSeen);
    if (exists || stillAsSeen)
        QCOMPARE(ReadAll(path), stillAsSeen ? data : QByteArray("old"));
    QCOMPARE(QDir(folder.dataPath()).entryList(QDir::Files | QDir::Hidden),
             stillAsSeen || exists ? QStringList{QStringLiteral("r.txt")} : QStringList());
    // The mode seen on the temporary has to survive the rename: a new file asked for as 0640 must
    // not be readable by others.
    if (stillAsSeen && !exists)
        QCOMPARE(QFileInfo(path).permissions() & QFileDevice::ReadOther,
                 QFileDevice::Permissions());
}

NOTELODE_TEST_MAIN(TestSafeFile)
#include "test_safe_file.moc"
