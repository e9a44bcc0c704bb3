/*
 * Checks copying files into a record folder and deleting them there, using real files, links,
 * permissions and limits instead of mocks. A test builds its own TestProgramFolder, puts source
 * files outside the data folder, runs RecordFileCopy or DeleteRecordFile, then compares contents
 * and the full folder listing, so stray files count as failures too. Conditions that belong to the
 * whole process, the file size limit and the umask, are held by scope objects that put them back
 * even when a check returns early. Permission failures are provoked in a separate probe process
 * running as another user, because root would pass such checks.
 */
#include "platform/file_names.h"
#include "records/record_file_copy.h"
#include "support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Random contents make a lost, repeated or swapped chunk show up in a comparison, which a uniform
// filling could hide.
QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Everything in a folder, hidden names included, so a left-over temporary
// file cannot go unnoticed.
QStringList AllNames(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the probe as the unprivileged user nobody and returns the failure
// number it printed (-1 when it did not end normally); nothing when a
// process cannot be run as nobody here at all.
std::optional<int> RunProbeAsNobody(const QStringList& args) {
    // Supplementary groups are cleared as well, since an inherited group could still grant access.
    // The "--" ends setpriv's own options, so what follows is taken as the program and its
    // arguments.
    const QStringList prefix = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                QStringLiteral(RECORD_FILE_PROBE)};
    // Gives the exit code, or -1 when the process did not start, did not finish within Qt's
    // default wait, or crashed. The output is trimmed so that a trailing newline does not get in
    // the way.
    const auto run = [&prefix](const QStringList& probeArgs, QByteArray* out) {
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), prefix + probeArgs);
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = probe.readAllStandardOutput().trimmed();
        return probe.exitCode();
    };
    // Without arguments the probe answers with its usage (exit code 2) once
    // setpriv works and nobody may run it from where it was built.
    if (run({}, nullptr) != 2)
        return std::nullopt;
    QByteArray out;
    const int code = run(args, &out);
    bool number = false;
    const int failure = out.toInt(&number);
    // Exit codes 0 and 1 both count as a proper answer if a number was printed: "0" with code 0
    // gives 0. Empty output makes toInt fail and gives -1, so a silent probe is not mistaken for
    // success.
    return (code == 0 || code == 1) && number ? failure : -1;
}

// Makes writes past `bytes` fail with EFBIG for as long as it lives, which
// is a disk running full halfway through a copy.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so keep the scope to the one call under test; other
    // files written meanwhile are cut off too.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process at the first write past the limit. Ignoring it lets
        // the write return an error instead.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back before the signal handler, so there is no moment when an oversized write
    // could kill the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

// Sets the process's umask for as long as it lives.
class Umask {
public:
    // umask() returns the mask it replaces, so setting the new one and saving the old one is a
    // single call.
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }

private:
    mode_t saved;
};

// Uses lstat, so a link would report its own bits and not those of its target. The mask 07777
// keeps set-ID and sticky bits along with the rwx bits; a failed lookup gives mode_t(-1), which no
// masked value can equal.
mode_t PermissionBits(const QString& path) {
    struct stat st {};
    return ::lstat(NativeFileName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. No state is shared between them, so one test can be
// run alone.
class TestRecordFiles : public QObject {
    Q_OBJECT
private slots:
    void copyIsByteExactAndLeavesNothingElse();
    void copyRefusesWhatIsNotARegularFile_data();
    void copyRefusesWhatIsNotARegularFile();
    void copyKeepsOrReplacesAnExistingName();
    void copyRecognisesTheRecordItself();
    void copyFailingMidwayLeavesNoPartialRecord();
    void copyWithoutReadPermission();
    void copyKeepsThePermissionBits_data();
    void copyKeepsThePermissionBits();
    void copyKeepsTheNameBytes_data();
    void copyKeepsTheNameBytes();
    void deleteTakesTheLinkNotItsTarget();
    void deleteFailuresAreReported();
};

void TestRecordFiles::copyIsByteExactAndLeavesNothingElse() {
    TestProgramFolder folder;
    // Several of the copy's chunks and a partial last one.
    const QByteArray bytes = RandomBytes((3 << 20) + 12345);
    const QString source = folder.writeFile(QStringLiteral("outside/Notes.txt"), bytes);
    const QString empty = folder.writeFile(QStringLiteral("outside/empty"), QByteArray());

    // The empty file goes through the same steps, as a copy loop that reads nothing must still
    // create the record.
    for (const QString& path : {source, empty}) {
        RecordFileCopy copy(path, folder.dataPath());
        QVERIFY(copy.SourceError().ok());
        QVERIFY(!copy.DestinationExists());
        QVERIFY(!copy.DestinationIsSource());
        QVERIFY(copy.CopyIn(false).ok());
    }
    // The order is by character code, capitals first, hence "empty" after "Prog". Prog is part of
    // the fixture and is there before any copy.
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Notes.txt"), QStringLiteral("Prog"),
                          QStringLiteral("empty")}));
    QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), bytes);
    // QFileInfo also gives size 0 for a missing file; it is the listing above that proves this one
    // exists.
    QCOMPARE(QFileInfo(folder.dataPath() + QStringLiteral("/empty")).size(), 0);
    QCOMPARE(folder.readFile(QStringLiteral("outside/Notes.txt")), bytes);
}

void TestRecordFiles::copyRefusesWhatIsNotARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("endless device") << "device";
    QTest::newRow("folder") << "folder";
    // This row has no branch in the test: the path is simply never created.
    QTest::newRow("missing file") << "missing";
    QTest::newRow("dangling link") << "dangling";
}

void TestRecordFiles::copyRefusesWhatIsNotARegularFile() {
    QFETCH(QString, kind);
    TestProgramFolder folder;
    QString source = folder.path() + QStringLiteral("/outside/thing");
    // mkfifo and symlink do not create parent folders, so this one has to exist first.
    QDir().mkpath(folder.path() + QStringLiteral("/outside"));
    const QByteArray native = QFile::encodeName(source);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    else if (kind == QLatin1String("device"))
        source = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(source));
    else if (kind == QLatin1String("dangling"))
        QCOMPARE(::symlink("/nonexistent/target", native.constData()), 0);

    // Opening a FIFO without a writer would block here; reading the device
    // would never end.
    RecordFileCopy copy(source, folder.dataPath());
    QVERIFY(!copy.SourceError().ok());
    // CopyIn must refuse by itself, even when a caller did not look at SourceError first.
    QVERIFY(!copy.CopyIn(false).ok());
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});
}

void TestRecordFiles::copyKeepsOrReplacesAnExistingName() {
    TestProgramFolder folder;
    const QString source = folder.writeFile(QStringLiteral("outside/Notes.txt"), "new");
    folder.writeFile(QStringLiteral("Data/Notes.txt"), "old");
    {
        RecordFileCopy copy(source, folder.dataPath());
        QVERIFY(copy.DestinationExists());
        QVERIFY(!copy.DestinationIsSource());
        // Without leave to replace, an existing name is an error and the old contents stay. The
        // same object is then used again with true, so a refusal must not use it up.
        QVERIFY(!copy.CopyIn(false).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("old"));
        QVERIFY(copy.CopyIn(true).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Notes.txt")), QByteArray("new"));
    }
    // A record that is a link to a file elsewhere: replacing it replaces the
    // link, and the file it pointed to stays as it was.
    const QString elsewhere = folder.writeFile(QStringLiteral("elsewhere/Link.txt"), "target");
    const QString link = folder.dataPath() + QStringLiteral("/Link.txt");
    QVERIFY(QFile::link(elsewhere, link));
    const QString other = folder.writeFile(QStringLiteral("outside/Link.txt"), "replacement");
    RecordFileCopy copy(other, folder.dataPath());
    QVERIFY(copy.DestinationExists());
    QVERIFY(copy.CopyIn(true).ok());
    // Checked on the name itself, because reading through a surviving link would also show
    // contents and prove nothing about which file was written.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("Data/Link.txt")), QByteArray("replacement"));
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/Link.txt")), QByteArray("target"));
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Link.txt"), QStringLiteral("Notes.txt"),
                          QStringLiteral("Prog")}));
}

// Replacing a record with itself could destroy its only contents, so the copy must notice when
// both names lead to one file. All the sources here end in Own.txt and thus aim at the same
// record.
void TestRecordFiles::copyRecognisesTheRecordItself() {
    TestProgramFolder folder;
    const QByteArray bytes = RandomBytes(70000);
    const QString record = folder.writeFile(QStringLiteral("Data/Own.txt"), bytes);
    QDir().mkpath(folder.path() + QStringLiteral("/outside"));
    const QString viaLink = folder.path() + QStringLiteral("/outside/Own.txt");
    QVERIFY(QFile::link(record, viaLink));
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved paths
    // would miss it; the identity of the file has to be compared.
    const QString hardLinked = folder.path() + QStringLiteral("/elsewhere/Own.txt");
    QDir().mkpath(folder.path() + QStringLiteral("/elsewhere"));
    QCOMPARE(
        ::link(QFile::encodeName(record).constData(), QFile::encodeName(hardLinked).constData()),
        0);
    // The same folder written differently is still the same file.
    const QString roundabout = folder.dataPath() + QStringLiteral("/Prog/../Own.txt");

    for (const QString& path : {record, viaLink, hardLinked, roundabout}) {
        RecordFileCopy copy(path, folder.dataPath());
        QVERIFY2(copy.DestinationIsSource(), qPrintable(path));
        // Refused even with replacing allowed, and the record is read back after each attempt.
        QVERIFY(!copy.CopyIn(true).ok());
        QCOMPARE(folder.readFile(QStringLiteral("Data/Own.txt")), bytes);
    }
    // A file of the same name that is not the record is no such case.
    const QString namesake = folder.writeFile(QStringLiteral("third/Own.txt"), "other");
    QVERIFY(!RecordFileCopy(namesake, folder.dataPath()).DestinationIsSource());
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Own.txt"), QStringLiteral("Prog")}));
}

void TestRecordFiles::copyFailingMidwayLeavesNoPartialRecord() {
    TestProgramFolder folder;
    const QByteArray bytes = RandomBytes(3 << 20);
    const QString source = folder.writeFile(QStringLiteral("outside/Big.txt"), bytes);
    RecordFileCopy fresh(source, folder.dataPath());
    {
        // The source has 3 MiB and the limit is 1 MiB, so about a third can be written before the
        // failure. The block ends before the checks, which lets later file writes work normally.
        FileSizeLimit limit(1 << 20);
        QVERIFY(!fresh.CopyIn(false).ok());
    }
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});

    // The second round starts with a record in place: a failed replacement must leave the old text
    // whole, so it may not be truncated or removed before the new contents are complete.
    folder.writeFile(QStringLiteral("Data/Big.txt"), "the old record");
    RecordFileCopy replacing(source, folder.dataPath());
    {
        FileSizeLimit limit(1 << 20);
        QVERIFY(!replacing.CopyIn(true).ok());
    }
    QCOMPARE(folder.readFile(QStringLiteral("Data/Big.txt")), QByteArray("the old record"));
    QCOMPARE(AllNames(folder.dataPath()),
             (QStringList{QStringLiteral("Big.txt"), QStringLiteral("Prog")}));
}

void TestRecordFiles::copyWithoutReadPermission() {
    TestProgramFolder folder;
    const QString source = folder.writeFile(QStringLiteral("outside/Secret.txt"), "secret");
    // Owner-only access, which is 0600, so the user nobody cannot open it.
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
    const QString readable = folder.writeFile(QStringLiteral("outside/Open.txt"), "open");
    // Nobody needs search permission on the folders leading to the file. Qt's hex digits stand for
    // owner, current user, group and others, so 0x7777 is rwx for everyone.
    for (const QString& dir : {folder.path(), folder.path() + QStringLiteral("/outside")})
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
    // The data folder is open for writing too, so a refusal can only come from the source file.
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x7777)));

    const std::optional<int> denied =
        RunProbeAsNobody({QStringLiteral("copy"), source, folder.dataPath()});
    if (!denied)
        QSKIP("cannot run a process as the user nobody here");
    QCOMPARE(*denied, int(kErrPermissionDenied));
    QCOMPARE(AllNames(folder.dataPath()), QStringList{QStringLiteral("Prog")});

    // The same user can copy a file it may read, so the refusal above was
    // the permission and nothing else.
    QCOMPARE(RunProbeAsNobody({QStringLiteral("copy"), readable, folder.dataPath()}), 0);
    QCOMPARE(folder.readFile(QStringLiteral("Data/Open.txt")), QByteArray("open"));
}

// The expected mode is the source's rwx bits less the umask. For example 0666 under 077 gives
// 0600, and 05755 under 022 loses its 05000 and gives 0755.
void TestRecordFiles::copyKeepsThePermissionBits_data() {
    QTest::addColumn<uint>("sourceMode");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<bool>("replacing"); // a public record of that name is there
    QTest::addColumn<uint>("recordMode");
    QTest::newRow("private file stays private") << 0600u << 022u << false << 0600u;
    QTest::newRow("ordinary file") << 0644u << 022u << false << 0644u;
    QTest::newRow("executable file") << 0755u << 022u << false << 0755u;
    // The finished record has no write bit, yet its contents must still get into it.
    QTest::newRow("read-only file stays read-only") << 0444u << 022u << false << 0444u;
    QTest::newRow("group-writable under umask 002") << 0664u << 002u << false << 0664u;
    QTest::newRow("umask 077 takes group and others") << 0666u << 077u << false << 0600u;
    QTest::newRow("set-user-ID and sticky not carried over") << 05755u << 022u << false << 0755u;
    // The old record is set to 0644, so a result of 0600 shows that the bits come from the source
    // and not from the file being replaced.
    QTest::newRow("private file replacing a public record") << 0600u << 022u << true << 0600u;
}

void TestRecordFiles::copyKeepsThePermissionBits() {
    QFETCH(uint, sourceMode);
    QFETCH(uint, mask);
    QFETCH(bool, replacing);
    QFETCH(uint, recordMode);
    TestProgramFolder folder;
    const QByteArray bytes = RandomBytes(5000);
    const QString source = folder.writeFile(QStringLiteral("outside/Diary.txt"), bytes);
    // chmod is not subject to the umask, so the source gets exactly the bits of the row.
    QCOMPARE(::chmod(NativeFileName(source).constData(), mode_t(sourceMode)), 0);
    const QString record = folder.dataPath() + QStringLiteral("/Diary.txt");
    if (replacing) {
        folder.writeFile(QStringLiteral("Data/Diary.txt"), "old");
        QCOMPARE(::chmod(NativeFileName(record).constData(), 0644), 0);
    }

    // Set only after the source and the old record exist, so that it affects the copy and not the
    // preparation.
    const Umask masked{mode_t(mask)};
    RecordFileCopy copy(source, folder.dataPath());
    QVERIFY(copy.CopyIn(replacing).ok());
    QCOMPARE(uint(PermissionBits(record)), recordMode);
    QCOMPARE(folder.readFile(QStringLiteral("Data/Diary.txt")), bytes);
    QCOMPARE(uint(PermissionBits(source)), sourceMode);
}

// None of these names is valid UTF-8: E9 must be followed by continuation bytes but meets a dot,
// 80 has no lead byte, and E2 82 lacks its third byte. Converting them to text and back carelessly
// would change them.
void TestRecordFiles::copyKeepsTheNameBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xE9.txt");
    QTest::newRow("lone continuation byte") << QByteArray("\x80.txt");
    QTest::newRow("cut-off sequence at the end") << QByteArray("memo\xE2\x82");
}

void TestRecordFiles::copyKeepsTheNameBytes() {
    QFETCH(QByteArray, name);
    TestProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("/outside")));
    // The file holds its own name as contents, so the check after copying shows which file was
    // read.
    const QString source = folder.writeFileByBytes("outside/" + name, name);
    // Its UTF-8 look-alike in the record folder must not be taken for it.
    const QString lookalike = VisibleFileName(FileNameFromNative(name));
    folder.writeFile(QStringLiteral("Data/") + lookalike, "look-alike");

    RecordFileCopy copy(source, folder.dataPath());
    QVERIFY(copy.SourceError().ok());
    // The name has to survive the way into a QString and back byte for byte.
    QCOMPARE(NativeFileName(copy.FileName()), name);
    QVERIFY(!copy.DestinationExists());
    QVERIFY(copy.CopyIn(false).ok());
    QByteArray copied;
    QVERIFY(ReadRegularFile(copy.DestinationPath(), copied).ok());
    QCOMPARE(copied, name);
    // Looked up by raw bytes, so a record stored under the converted name would not count.
    QVERIFY(folder.existsByBytes("Data/" + name));
    QCOMPARE(folder.readFile(QStringLiteral("Data/") + lookalike), QByteArray("look-alike"));
}

void TestRecordFiles::deleteTakesTheLinkNotItsTarget() {
    TestProgramFolder folder;
    const QString target = folder.writeFile(QStringLiteral("elsewhere/Target.txt"), "keep me");
    const QString link = folder.dataPath() + QStringLiteral("/Link.txt");
    QVERIFY(QFile::link(target, link));
    QVERIFY(DeleteRecordFile(link).ok());
    // exists() follows links and is false for a dangling one as well, so isSymLink is needed to
    // show that the link itself is gone.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere/Target.txt")), QByteArray("keep me"));
}

void TestRecordFiles::deleteFailuresAreReported() {
    TestProgramFolder folder;
    const QString gonePath = folder.dataPath() + QStringLiteral("/gone.txt");
    const FileError gone = DeleteRecordFile(gonePath);
    QCOMPARE(gone.number, int(kErrFileNotFound));
    // The box names the file it could not delete.
    QCOMPARE(gone.description, QStringLiteral("File not found (%1): %2")
                                   .arg(QString::fromLocal8Bit(std::strerror(ENOENT)), gonePath));
    QVERIFY(!DeleteRecordFile(folder.progPath()).ok()); // a folder is no record

    const QString record = folder.writeFile(QStringLiteral("Data/Fixed.txt"), "stay");
    // Others may pass through the parent folder, so the probe gets as far as the data folder.
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7755)));
    // Removing a file needs write permission on its folder, not on the file. 0x5555 leaves read
    // and search for everyone and takes write away.
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x5555)));
    const std::optional<int> denied = RunProbeAsNobody({QStringLiteral("delete"), record});
    // Put back before the skip or a failing check can leave the function, because an ordinary user
    // cannot empty a folder without write permission.
    QVERIFY(QFile::setPermissions(folder.dataPath(), QFileDevice::Permissions(0x7755)));
    if (!denied)
        QSKIP("cannot run a process as the user nobody here");
    QCOMPARE(*denied, int(kErrPermissionDenied));
    QCOMPARE(folder.readFile(QStringLiteral("Data/Fixed.txt")), QByteArray("stay"));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
NOTELODE_TEST_MAIN(TestRecordFiles)
#include "test_record_files.moc"
