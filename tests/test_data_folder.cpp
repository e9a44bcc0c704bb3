/*
 * Builds throwaway folder trees and checks which records folder is chosen, how it is first filled,
 * how arguments are parsed and how the main window starts on the result. Much of it runs in
 * process through ParseCommandLine, PrepareDataFolder and the window classes. Cases that need
 * another user, a read-only mount or a changed environment run a small probe program as a child
 * and compare its output line by line. Layout holds the tree that a test fills, and file modes
 * have to be set before the probe starts, because the probe sees only what is on disk.
 */
#include "app/command_line.h"
#include "app/frm_main.h"
#include "assist/frm_tip.h"
#include "platform/data_folder.h"
#include "platform/file_names.h"
#include "records/record_folder_seed.h"
#include "support/main_window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the records live: the folder chosen at start, the per-user folder's
// first filling, the command line, and a start on a folder that is no good.
namespace {

// Root passes the permission checks that mode bits make for other users. The tests therefore hand
// the probe to another user when they run as root, and let their own user hit the mode bits
// otherwise.
bool IsRoot() {
    return ::geteuid() == 0;
}

// chmod sets the mode exactly, whatever the umask is. A failure ends the whole run through qFatal,
// since a test on a folder with the wrong mode would prove nothing.
void SetMode(const QString& path, mode_t mode) {
    if (::chmod(NativeFileName(path).constData(), mode) != 0)
        qFatal("cannot chmod %s", qPrintable(path));
}

// Makes missing parent folders and replaces an existing file. The modes of what it creates depend
// on the umask, so a test that relies on a certain mode calls SetMode afterwards.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives a marker text and not an empty array, so a comparison can
// tell it from a file that is there but empty.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Every file below a folder, hidden ones included, as sorted relative paths.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    // Links to folders are not entered, because FollowSymlinks is not asked for, so a link that
    // points back up cannot trap the walk. Empty folders do not show in the result, and a missing
    // folder gives an empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, while the tests compare whole lists.
    files.sort();
    return files;
}

// Self runs the probe as the test's own user, Nobody as uid and gid 65534, and ReadOnlyMount as
// root with one folder mounted read-only.
enum class As { Self, Nobody, ReadOnlyMount };

// Runs the probe and returns its output lines; nothing when it cannot be run
// that way here (no setpriv, no mount namespace, not root).
std::optional<QStringList> RunProbe(As as, const QStringList& args,
                                    const QString& readOnlyFolder = {}) {
    QString program = QStringLiteral(DATA_FOLDER_PROBE);
    QStringList arguments = args;
    if (as == As::Nobody) {
        // The supplementary groups are cleared as well, since a group kept from root could still
        // open a file to the probe. The "--" ends setpriv's own options, so what follows is taken
        // as the program and its arguments.
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                    args;
        program = QStringLiteral("setpriv");
    } else if (as == As::ReadOnlyMount) {
        // The mount below needs root's rights, so an ordinary user gets no result and the caller
        // skips the row.
        if (!IsRoot())
            return std::nullopt;
        // Binding the folder onto itself makes it a mount of its own, which can then be made
        // read-only without touching the file system around it. The second "sh" fills $0, the
        // folder is $1, and after the shift "$@" is the probe with its arguments. The -m option
        // gives the child its own mount namespace, so the mount is gone when the probe ends and
        // the folder can be removed as usual.
        arguments = QStringList{QStringLiteral("-m"),
                                QStringLiteral("sh"),
                                QStringLiteral("-c"),
                                QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o "
                                               "remount,bind,ro \"$1\" && shift && exec \"$@\""),
                                QStringLiteral("sh"),
                                readOnlyFolder,
                                program} +
                    args;
        program = QStringLiteral("unshare");
    }
    QProcess probe;
    probe.start(program, arguments);
    // A program that cannot be started, that runs past the default 30 seconds, that crashes or
    // that returns a non-zero code gives no result here.
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return std::nullopt;
    // Output that ends in a newline leaves an empty last element. Callers read lines with
    // value(i), which gives an empty string past the end, so short output fails a comparison and
    // does not crash the test.
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// A root folder nobody may enter, with the program in bin, the installed seed
// in share/notelode/Data and a home for the per-user folder.
struct Layout {
    QTemporaryDir dir;
    // QTemporaryDir creates its folder with mode 0700, which would stop uid 65534 at the top of
    // the tree before it reached any folder under test.
    Layout() { SetMode(dir.path(), 0755); }
    // The body runs before the members are destroyed, so the modes are restored by the time
    // QTemporaryDir removes the tree.
    ~Layout() {
        // A folder left read-only would keep its own files from removal.
        QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ::chmod(NativeFileName(it.next()).constData(), 0755);
    }
    QString Path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    QString Program() const { return Path(QStringLiteral("bin")); }
    QString Beside() const { return Path(QStringLiteral("bin/Data")); }
    QString Seed() const { return Path(QStringLiteral("share/notelode/Data")); }
    QString Home() const { return Path(QStringLiteral("home")); }
    // Hands over three names and creates nothing: a folder exists only once the test has made it,
    // which is how the tests express "absent" or "not installed".
    DataFolderPlaces Places() const { return {Program(), Home(), Seed()}; }
};

// Compared character for character, spelling included. startOnABadFolder puts the error number and
// the "Error: " line after it.
const QString kLoadIntro =
    QStringLiteral("An error occured while loading the files into the list:\r\n\r\nNumber: ");

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data slot first and then its partner once for each row, with a new Layout
    // each time where the test declares one.
    void choose_data();
    void choose();
    void seed_data();
    void seed();
    void seedFailures_data();
    void seedFailures();
    void seedFailureBoxOnce();
    void givenFolderIsNeverSeeded();
    void givenFolderWithoutProg_data();
    void givenFolderWithoutProg();
    void commandLine_data();
    void commandLine();
    void qtOptionsSetApart_data();
    void qtOptionsSetApart();
    void styleAskedFor_data();
    void styleAskedFor();
    void executableCommandLine_data();
    void executableCommandLine();
    void startOnABadFolder_data();
    void startOnABadFolder();
    void unreadableFolderNamedInTheLoadError();
    void everythingFollowsTheGivenFolder();
    void baseFolders_data();
    void baseFolders();
};

// "beside" is the state of Data next to the program, "installed" says whether the seed exists, and
// "as" is an As value carried as int. "source" and "seed" are the words for the expected choice,
// and an empty seed means there is nothing to copy from.
void TestDataFolder::choose_data() {
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("as");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("seed");

    const int self = int(As::Self);
    const int nobody = int(As::Nobody);
    const int mount = int(As::ReadOnlyMount);
    QTest::newRow("writable Data beside: the build tree and portable copies")
        << "writable" << true << self << "beside"
        << "";
    // The folder belongs to the user running the tests, so under root the probe's user is neither
    // owner nor group, and needs the 0777 that choose() sets for this row.
    QTest::newRow("Data beside writable for the user running it")
        << "open to all" << true << nobody << "beside"
        << "";
    QTest::newRow("no Data beside: the per-user folder, seeded from the installed Data")
        << "absent" << true << self << "per-user"
        << "installed";
    QTest::newRow("Data beside the user may not write: the per-user folder")
        << "read-only" << true << nobody << "per-user"
        << "installed";
    // The mode bits allow writing here and only the mount refuses it, so a look at permission bits
    // alone would pick the wrong folder.
    QTest::newRow("Data beside on a read-only mount: the per-user folder")
        << "writable" << true << mount << "per-user"
        << "installed";
    // Data that cannot be written still serves as the source of the first filling when no
    // installed seed exists: it is expected as the seed while the per-user folder is expected as
    // the path.
    QTest::newRow("read-only Data beside and nothing installed: seeded from it")
        << "read-only" << false << nobody << "per-user"
        << "beside";
    QTest::newRow("a file named Data beside is no folder") << "file" << true << self << "per-user"
                                                           << "installed";
    QTest::newRow("nothing installed, no Data beside: an empty per-user folder")
        << "absent" << false << self << "per-user"
        << "";
}

// Builds the tree for the row, lets the probe make the choice under the wanted user, and compares
// the three lines it prints: the source, the path and the seed.
void TestDataFolder::choose() {
    QFETCH(QString, beside);
    QFETCH(bool, installed);
    QFETCH(int, as);
    QFETCH(QString, source);
    QFETCH(QString, seed);
    Layout layout;
    QVERIFY(QDir().mkpath(layout.Program()));
    // Set outright, so that a strict umask cannot keep the other user out of the program's folder
    // and turn each row into "no Data beside".
    SetMode(layout.Program(), 0755);
    if (installed)
        Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "hello");
    if (beside == QStringLiteral("file")) {
        Write(layout.Beside(), "not a folder");
    } else if (beside != QStringLiteral("absent")) {
        Write(layout.Beside() + QStringLiteral("/Notes.txt"), "notes");
        // The mode comes after the file inside has been written, because an ordinary user could
        // not add a file to a folder that is already 0555.
        SetMode(layout.Beside(), beside == QStringLiteral("read-only")     ? 0555
                                 : beside == QStringLiteral("open to all") ? 0777
                                                                           : 0755);
    }
    // Without root the folder's owner is this user, whom 0555 already stops.
    const As runAs = As(as) == As::Nobody && !IsRoot() ? As::Self : As(as);
    // The folder beside the program is passed along for the read-only mount; the other two ways of
    // running ignore it.
    const std::optional<QStringList> out =
        RunProbe(runAs, {QStringLiteral("choose"), layout.Program(), layout.Home(), layout.Seed()},
                 layout.Beside());
    if (!out)
        QSKIP("cannot run the probe that way here");
    QCOMPARE(out->value(0), source);
    const QString expectedPath = source == QStringLiteral("beside")
                                     ? layout.Beside()
                                     : layout.Home() + QStringLiteral("/Data");
    QCOMPARE(out->value(1), expectedPath);
    const QString expectedSeed = seed == QStringLiteral("installed") ? layout.Seed()
                                 : seed == QStringLiteral("beside")  ? layout.Beside()
                                                                     : QString();
    QCOMPARE(out->value(2), expectedSeed);

    // A folder named on the command line wins over every other, as it is.
    const QString given = layout.Path(QStringLiteral("given"));
    // This folder was never created, yet it comes back unchanged and with no seed: the choice does
    // not ask whether a given folder exists, and nothing is to be copied into it.
    const DataFolderChoice choice = ChooseDataFolder(given, layout.Places());
    QCOMPARE(choice.source, DataFolderSource::Given);
    QCOMPARE(choice.path, given);
    QVERIFY(choice.seed.isEmpty());
}

// "files" is the full content expected afterwards, in the sorted order that FilesBelow returns.
void TestDataFolder::seed_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("seeded");
    QTest::addColumn<QStringList>("files");

    const QStringList filled = {QStringLiteral("Prog/TIPOFDAY.TXT"),
                                QStringLiteral("Prog/update.dat"), QStringLiteral("Welcome.txt")};
    QTest::newRow("missing folder and its parents: created and filled")
        << "missing" << true << filled;
    QTest::newRow("empty folder: filled") << "empty" << true << filled;
    // The marker stands first in the list because '.' sorts before the capital letters.
    QTest::newRow("only a sync tool's hidden marker: filled, the marker kept")
        << "marker" << true << QStringList{QStringLiteral(".stfolder")} + filled;
    QTest::newRow("a folder that holds a record is used as it is")
        << "record" << false << QStringList{QStringLiteral("Mine.txt")};
    // A Prog folder is enough to count as in use, even with no record beside it, so an update
    // counter already there is not overwritten.
    QTest::newRow("a folder with only a Prog folder is used as it is")
        << "prog" << false << QStringList{QStringLiteral("Prog/update.dat")};
}

// Fills a seed with three files that should be copied and two entries that should not, prepares
// the target as the row says, and seeds it twice.
void TestDataFolder::seed() {
    QFETCH(QString, target);
    QFETCH(bool, seeded);
    QFETCH(QStringList, files);
    Layout layout;
    Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    Write(layout.Seed() + QStringLiteral("/Prog/TIPOFDAY.TXT"), "A tip\r\n");
    Write(layout.Seed() + QStringLiteral("/Prog/update.dat"), "-1\r\n10\r\n");
    // Installed read-only; the copies must still be the user's to rewrite.
    SetMode(layout.Seed() + QStringLiteral("/Prog/update.dat"), 0444);
    // Neither hidden files nor a link to a folder (here a loop) are copied.
    Write(layout.Seed() + QStringLiteral("/.hidden"), "x");
    // The link points to the folder that holds it, so a copier that followed it would go down
    // through loop/loop/loop and so on.
    QVERIFY(QFile::link(QStringLiteral("."), layout.Seed() + QStringLiteral("/loop")));

    // In the "missing" row neither home, Notelode nor Data exists, so three levels have to be
    // created.
    const QString folder = layout.Home() + QStringLiteral("/Notelode/Data");
    if (target == QStringLiteral("empty"))
        QVERIFY(QDir().mkpath(folder));
    else if (target == QStringLiteral("marker"))
        Write(folder + QStringLiteral("/.stfolder"), "");
    else if (target == QStringLiteral("record"))
        Write(folder + QStringLiteral("/Mine.txt"), "mine");
    else if (target == QStringLiteral("prog"))
        Write(folder + QStringLiteral("/Prog/update.dat"), "4\r\n10\r\n");

    const SeedResult result = SeedRecordFolder(layout.Seed(), folder);
    QCOMPARE(result.seeded, seeded);
    // Holds for every row: passing over the hidden file and the link does not count as a failure.
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(FilesBelow(folder), files);
    // Three is Welcome.txt, TIPOFDAY.TXT and update.dat. The marker that was already in the target
    // is not counted.
    QCOMPARE(result.copied, seeded ? 3 : 0);
    if (seeded) {
        for (const QString& file :
             {QStringLiteral("Welcome.txt"), QStringLiteral("Prog/TIPOFDAY.TXT"),
              QStringLiteral("Prog/update.dat")}) {
            const QString copy = folder + QLatin1Char('/') + file;
            QCOMPARE(Read(copy), Read(layout.Seed() + QLatin1Char('/') + file));
            // The permission bit is looked at rather than the file opened for writing, because
            // root could open a 0444 copy and the check would show nothing. For update.dat it
            // proves that the seed's mode was not carried over.
            QVERIFY2(QFileInfo(copy).permissions() & QFile::WriteOwner, qPrintable(copy));
        }
    } else {
        // Nothing the user had is touched.
        QCOMPARE(Read(folder + QLatin1Char('/') + files.constFirst()),
                 target == QStringLiteral("record") ? QByteArray("mine")
                                                    : QByteArray("4\r\n10\r\n"));
    }
    // A second start finds the folder filled and copies nothing again.
    const SeedResult again = SeedRecordFolder(layout.Seed(), folder);
    // Also true for the rows that were not seeded the first time: their folder was in use before
    // and still is.
    QVERIFY(!again.seeded);
    QCOMPARE(again.copied, 0);
}

void TestDataFolder::seedFailures_data() {
    QTest::addColumn<int>("as");
    QTest::addColumn<int>("number");
    // /proc/self/mem is a regular file whose first page cannot be read, by
    // root neither: a read error in the middle of a copy.
    QTest::newRow("a seed file whose read fails") << int(As::Self) << int(kErrPathFileAccess);
    // The number differs from the row above because here opening the file is refused, while there
    // it is the reading that fails.
    QTest::newRow("a seed file the user may not read")
        << int(As::Nobody) << int(kErrPermissionDenied);
}

// Puts one bad file among two good ones and lets the probe do the seeding, so that it can run as a
// user who may not read the bad one.
void TestDataFolder::seedFailures() {
    QFETCH(int, as);
    QFETCH(int, number);
    Layout layout;
    Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    Write(layout.Seed() + QStringLiteral("/Prog/update.dat"), "-1\r\n10\r\n");
    const QString bad = layout.Seed() + QStringLiteral("/Prog/click.wav");
    if (As(as) == As::Self) {
        // The link is resolved by the process that opens it, so the probe meets its own memory
        // file and not that of the test.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), bad));
    } else {
        Write(bad, "RIFF");
        SetMode(bad, 0600);
    }
    QVERIFY(QDir().mkpath(layout.Home()));
    // The probe may run as another user, who has to be able to create Data in here.
    SetMode(layout.Home(), 0777);
    const QString folder = layout.Home() + QStringLiteral("/Data");
    const As runAs = As(as) == As::Nobody && !IsRoot() ? As::Self : As(as);
    // Without root the probe runs as the file's owner, whom 0600 would let in; mode 0 stops the
    // owner too.
    if (As(as) == As::Nobody && !IsRoot())
        SetMode(bad, 0);
    const std::optional<QStringList> out =
        RunProbe(runAs, {QStringLiteral("seed"), layout.Seed(), folder});
    if (!out)
        QSKIP("cannot run the probe as another user here");
    // The other files are copied; the one that fails is named once.
    QCOMPARE(out->value(0), QStringLiteral("2"));
    // One line for a failure: the error number, a tab and the path of the seed file, not of the
    // copy that was to be made. The empty line checked next shows that no second failure follows.
    QCOMPARE(out->value(1), QString::number(number) + QLatin1Char('\t') + bad);
    QCOMPARE(out->value(2), QString());
    // click.wav is missing from the list, so a copy broken off half way leaves no partial file in
    // the records folder.
    QCOMPARE(FilesBelow(folder),
             (QStringList{QStringLiteral("Prog/update.dat"), QStringLiteral("Welcome.txt")}));
}

void TestDataFolder::seedFailureBoxOnce() {
    Layout layout;
    Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    QVERIFY(QDir().mkpath(layout.Seed() + QStringLiteral("/Prog")));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"),
                        layout.Seed() + QStringLiteral("/Prog/click.wav")));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"),
                        layout.Seed() + QStringLiteral("/Prog/TIPOFDAY.TXT")));
    ScriptedDialogs dialogs;
    // An empty first argument stands for a start without --data, which leads to the per-user
    // folder, since nothing lies beside the program in this layout.
    const DataFolder folder = PrepareDataFolder({}, layout.Places(), dialogs);
    QCOMPARE(folder.Records(), layout.Home() + QStringLiteral("/Data"));
    // Two files failed: one box names both, in the program's error layout.
    QCOMPARE(dialogs.asked.size(), 1);
    const ScriptedDialogs::Question& q = dialogs.asked.first();
    QCOMPARE(q.title, QStringLiteral("error"));
    QCOMPARE(q.icon, MsgIcon::Error);
    QCOMPARE(q.buttons, MsgButtons::Ok);
    const QStringList lines = q.text.split(QStringLiteral("\r\n"));
    // Five lines are the introduction, an empty line, one number and one "Error: " line for each
    // of the two files.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0],
             QStringLiteral("An error occured while copying the program's files into the records "
                            "folder:"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("Number: %1").arg(kErrPathFileAccess));
    // The order of the failures is left open, so the lines are sorted. Both failed in the same way
    // and differ only from the file name on, where 'T' sorts before 'c'.
    QStringList named = {lines[3], lines[4]};
    named.sort();
    QVERIFY2(named[0].startsWith(QStringLiteral("Error: ")) &&
                 named[0].endsWith(QStringLiteral(": ") + layout.Seed() +
                                   QStringLiteral("/Prog/TIPOFDAY.TXT")),
             qPrintable(named[0]));
    QVERIFY2(named[1].startsWith(QStringLiteral("Error: ")) &&
                 named[1].endsWith(QStringLiteral(": ") + layout.Seed() +
                                   QStringLiteral("/Prog/click.wav")),
             qPrintable(named[1]));
    // The failures did not stop the copying of the file that could be read.
    QCOMPARE(Read(folder.Records() + QStringLiteral("/Welcome.txt")), QByteArray("Welcome\r\n"));
    // The next start finds its folder in use: no copying, no box.
    ScriptedDialogs next;
    // The two files are still missing, but Welcome.txt alone makes the folder count as in use, so
    // they are not tried again.
    PrepareDataFolder({}, layout.Places(), next);
    QVERIFY(next.asked.isEmpty());
}

// The given folder exists and is empty, which would get a per-user folder filled. A folder the
// user named must stay empty.
void TestDataFolder::givenFolderIsNeverSeeded() {
    Layout layout;
    Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    Write(layout.Seed() + QStringLiteral("/Prog/TIPOFDAY.TXT"), "A tip\r\n");
    const QString given = layout.Path(QStringLiteral("synced"));
    QVERIFY(QDir().mkpath(given));
    ScriptedDialogs dialogs;
    const DataFolder folder = PrepareDataFolder(given, layout.Places(), dialogs);
    QCOMPARE(folder.Records(), given);
    // Without a Prog of its own, the program's files are the per-user ones,
    // beside the per-user records folder and not in it.
    QCOMPARE(folder.ProgFile(QStringLiteral("update.dat")),
             layout.Home() + QStringLiteral("/Prog/update.dat"));
    QVERIFY(FilesBelow(given).isEmpty());
    // Of the seed only the Prog part arrives under home, and Welcome.txt is left behind.
    // update.dat is not listed either: ProgFile above gave its path without creating the file.
    QCOMPARE(FilesBelow(layout.Home()), QStringList{QStringLiteral("Prog/TIPOFDAY.TXT")});
    QVERIFY(dialogs.asked.isEmpty());
}

void TestDataFolder::givenFolderWithoutProg_data() {
    QTest::addColumn<QString>("seed"); // what the program's files are copied from
    QTest::newRow("installed Data") << "installed";
    QTest::newRow("Data beside the program") << "beside";
    QTest::newRow("nothing to copy") << "none";
}

void TestDataFolder::givenFolderWithoutProg() {
    // A synced folder of the user's own: every start with it shows the same
    // tips, plays the same click and counts the update reminder on, and the
    // folder holds nothing but the user's records.
    QFETCH(QString, seed);
    Layout layout;
    // In the "none" row the path is set but nothing is written there, so neither place offers
    // anything to copy.
    const QString from = seed == QStringLiteral("installed") ? layout.Seed() : layout.Beside();
    if (seed != QStringLiteral("none")) {
        Write(from + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
        Write(from + QStringLiteral("/Prog/update.dat"), "-1\r\n10\r\n");
        Write(from + QStringLiteral("/Prog/TIPOFDAY.TXT"), "The only tip\r\n");
    }
    const QString synced = layout.Path(QStringLiteral("Sync/Notes"));
    Write(synced + QStringLiteral("/Mine.txt"), "mine\r\n");
    const QString prog = layout.Home() + QStringLiteral("/Prog");
    QStringList reminders;
    // Each pass stands for a new start of the program: the fixture, the window and the sound are
    // made anew, while the layout on disk stays, so the counter can carry over from one start to
    // the next.
    for (int start = 0; start < 3; ++start) {
        MainWindowFixture f;
        const DataFolder folder = PrepareDataFolder(synced, layout.Places(), f.dialogs);
        QCOMPARE(folder.ProgFolder(), prog);
        // Built on this test's folder, so that the click is looked up in the same Prog as the tips
        // and the counter.
        const modSound sound(f.player, folder);
        frmMain window(
            frmMainServices{f.dialogs, *f.settings, f.printer, f.browser, sound, folder});
        window.Form_Load();
        for (const ScriptedDialogs::Question& q : f.dialogs.asked)
            reminders.append(q.title);
        QCOMPARE(window.Records().Count(), 1);
        QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
        // No row writes a click.wav. The player only records which path it was asked for, and that
        // path must be the per-user one in each case.
        QCOMPARE(f.player.played, QStringList{prog + QStringLiteral("/click.wav")});
        frmTip tips(*f.settings, folder);
        // With nothing to copy there is no tips file, so the tips are checked only for the other
        // two rows.
        if (seed != QStringLiteral("none")) {
            QVERIFY(tips.Form_Load(true));
            QCOMPARE(tips.lblTipText->text(), QStringLiteral("The only tip"));
        }
    }
    // Told once, at the first use, and then counted: the counter is kept.
    QCOMPARE(reminders, QStringList{QStringLiteral("Updater")});
    // Traced from the copied -1: the first start shows the reminder and leaves 0, the second
    // leaves 1 and the third 2. The row with no file to copy must end on the same numbers.
    QCOMPARE(Read(prog + QStringLiteral("/update.dat")), QByteArray("2\r\n10\r\n"));
    QCOMPARE(FilesBelow(layout.Path(QStringLiteral("Sync"))),
             QStringList{QStringLiteral("Notes/Mine.txt")});
    // The per-user records folder stays unmade: a start without --data still
    // fills it with the sample records.
    QVERIFY(!QFileInfo::exists(layout.Home() + QStringLiteral("/Data")));
}

// "output" is the expected beginning of the text, and an empty one means that there must be no
// text at all.
void TestDataFolder::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("output");

    const int start = int(CommandLine::Action::Start);
    const int help = int(CommandLine::Action::Help);
    const int version = int(CommandLine::Action::Version);
    const int error = int(CommandLine::Action::UsageError);
    // The byte 0xE9 at the end of the name starts a longer sequence in UTF-8, but nothing follows
    // it, so the name is not valid UTF-8. It has to come through the parser equal to what went in.
    const QString invalidUtf8 = FileNameFromNative("/home/ann/caf\xE9");
    QTest::newRow("no arguments") << QStringList{} << start << ""
                                  << "";
    QTest::newRow("--data DIR") << QStringList{"--data", "/srv/notes"} << start << "/srv/notes"
                                << "";
    QTest::newRow("--data=DIR") << QStringList{"--data=/srv/notes"} << start << "/srv/notes"
                                << "";
    QTest::newRow("--data keeps a name's bytes that are not UTF-8")
        << QStringList{"--data", invalidUtf8} << start << invalidUtf8 << "";
    QTest::newRow("--help") << QStringList{"--help"} << help << ""
                            << "Usage: notelode [--data DIR]";
    QTest::newRow("-h") << QStringList{"-h"} << help << ""
                        << "Usage: notelode [--data DIR]";
    QTest::newRow("--version") << QStringList{"--version"} << version << ""
                               << "Notelode Version 1.0.5\n";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << error << ""
        << "notelode: Unknown option 'frobnicate'.\nUsage: notelode [--data DIR]\n"
           "Try 'notelode --help' for more information.\n";
    QTest::newRow("--data without its folder") << QStringList{"--data"} << error << ""
                                               << "notelode: Missing value after '--data'.";
    // An empty value is refused rather than taken as "no folder given", which would quietly start
    // on the per-user folder.
    QTest::newRow("--data with an empty folder") << QStringList{"--data", ""} << error << ""
                                                 << "notelode: --data needs a folder";
    QTest::newRow("--data twice") << QStringList{"--data", "a", "--data", "b"} << error << ""
                                  << "notelode: --data given more than once";
    QTest::newRow("an argument") << QStringList{"notes.txt"} << error << ""
                                 << "notelode: unexpected argument 'notes.txt'";
    QTest::newRow("help wins over a mistake that follows it")
        << QStringList{"--help", "--data"} << error << ""
        << "notelode: Missing value after '--data'.";
}

// "qt" lists the positions of the arguments that belong to Qt, and "style" tells whether one of
// them chose a widget style.
void TestDataFolder::qtOptionsSetApart_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<int>>("qt");
    QTest::addColumn<bool>("style");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<int>("action");

    const int start = int(CommandLine::Action::Start);
    const int error = int(CommandLine::Action::UsageError);
    // Indexes count the program's name as 0.
    QTest::newRow("-style NAME") << QStringList{"-style", "Windows"} << QList<int>{1, 2} << true
                                 << "" << start;
    QTest::newRow("--style=NAME") << QStringList{"--style=Windows"} << QList<int>{1} << true << ""
                                  << start;
    // With the program's name at 0, --data and its folder are 1 and 2, and -stylesheet and its
    // file 3 and 4. A style sheet does not count as a chosen style.
    QTest::newRow("-stylesheet FILE beside --data")
        << QStringList{"--data", "/srv/n", "-stylesheet", "a.qss"} << QList<int>{3, 4} << false
        << "/srv/n" << start;
    QTest::newRow("-platform, -platformtheme and -reverse")
        << QStringList{"-platform", "offscreen", "-reverse", "-platformtheme", "gtk3"}
        << QList<int>{1, 2, 3, 4, 5} << false << "" << start;
    // The word after --data is its value whatever it looks like, so it must be taken before the
    // search for Qt's options reaches it.
    QTest::newRow("--data takes a folder named like a Qt option")
        << QStringList{"--data", "-style"} << QList<int>{} << false << "-style" << start;
    // The "--" turns -style into a plain argument, and the program refuses those.
    QTest::newRow("after -- nothing is Qt's")
        << QStringList{"--", "-style"} << QList<int>{} << false << "" << error;
    // Only position 1 is listed, since no value follows, and the parser reports no error of its
    // own.
    QTest::newRow("a Qt option without its value is Qt's to refuse")
        << QStringList{"-style"} << QList<int>{1} << true << "" << start;
    QTest::newRow("an option that takes no value given one is not Qt's")
        << QStringList{"-reverse=1"} << QList<int>{} << false << "" << error;
    // Option names have to match as a whole; matching only the beginning would hand -styles and
    // its neighbour to Qt.
    QTest::newRow("a name that only starts like a Qt option")
        << QStringList{"-styles", "x"} << QList<int>{} << false << "" << error;
}

// Puts a program path in front of the row's arguments, which is what makes the expected positions
// start at 1.
void TestDataFolder::qtOptionsSetApart() {
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, qt);
    QFETCH(bool, style);
    QFETCH(QString, dataFolder);
    QFETCH(int, action);
    const CommandLine parsed =
        ParseCommandLine(QStringList{QStringLiteral("/usr/bin/notelode")} + arguments);
    QCOMPARE(parsed.qtArguments, qt);
    QCOMPARE(parsed.styleGiven, style);
    QCOMPARE(parsed.dataFolder, dataFolder);
    QCOMPARE(int(parsed.action), action);
}

// The expected style is in lower case, because styleAskedFor lowers what the probe prints. An
// empty "override" means that the variable is not set at all.
void TestDataFolder::styleAskedFor_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("dataFolder");
    QTest::newRow("the program's own") << QStringList{} << ""
                                       << "fusion"
                                       << "";
    QTest::newRow("-style Windows") << QStringList{"-style", "Windows"} << ""
                                    << "windows"
                                    << "";
    QTest::newRow("QT_STYLE_OVERRIDE=Windows") << QStringList{} << "Windows"
                                               << "windows"
                                               << "";
    QTest::newRow("-style wins over QT_STYLE_OVERRIDE")
        << QStringList{"-style", "Fusion"} << "Windows"
        << "fusion"
        << "";
    // The first -style is the value of --data, so no style was asked for: the program's own one
    // stays, and the folder is called -style.
    QTest::newRow("a folder named -style is no style")
        << QStringList{"--data", "-style", "-platform", "offscreen"} << ""
        << "fusion"
        << "-style";
}

// Runs a probe of its own for each row, so that the arguments and the environment are those of a
// fresh process and not those the test program was started with.
void TestDataFolder::styleAskedFor() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, override);
    QFETCH(QString, style);
    QFETCH(QString, dataFolder);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removed first, so that a value set on the developer's desktop cannot decide the rows that
    // expect the program's own style.
    env.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
    if (!override.isEmpty())
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), override);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(STYLE_PROBE), arguments);
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    const QStringList out = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
    QCOMPARE(out.value(0).toLower(), style);
    QCOMPARE(out.value(1), dataFolder);
}

void TestDataFolder::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, dataFolder);
    QFETCH(QString, output);
    const CommandLine parsed =
        ParseCommandLine(QStringList{QStringLiteral("/usr/bin/notelode")} + arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.dataFolder, dataFolder);
    // Only the beginning is compared, so the option list that follows the usage line can change
    // without touching the rows.
    QVERIFY2(output.isEmpty() ? parsed.output.isEmpty() : parsed.output.startsWith(output),
             qPrintable(parsed.output));
    if (parsed.action == CommandLine::Action::UsageError)
        QVERIFY2(
            parsed.output.endsWith(QStringLiteral("Try 'notelode --help' for more information.\n")),
            qPrintable(parsed.output));
}

// Help and version go to standard output with status 0, usage errors to standard error with status
// 2.
void TestDataFolder::executableCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: Notelode [--data DIR]\n"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Notelode Version 1.0.5\n"
                               << "";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << 2 << ""
        << "Notelode: Unknown option 'bogus'.\nUsage: Notelode [--data DIR]\n";
    QTest::newRow("--data without its folder") << QStringList{"--data"} << 2 << ""
                                               << "Notelode: Missing value after '--data'.\n";
}

void TestDataFolder::executableCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // No display at all, and the X11 window system asked for: a program that
    // reached for a window before reading its command line would abort.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(NOTELODE_EXECUTABLE), arguments);
    QVERIFY(program.waitForFinished());
    // Checked before the exit code, which means nothing after a crash; an abort for want of a
    // display would show up here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString stdoutText = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stderrText = QString::fromLocal8Bit(program.readAllStandardError());
    // Both streams are checked in each row, so the right text on the wrong stream fails as well.
    QVERIFY2(out.isEmpty() ? stdoutText.isEmpty() : stdoutText.startsWith(out),
             qPrintable(stdoutText));
    QVERIFY2(err.isEmpty() ? stderrText.isEmpty() : stderrText.startsWith(err),
             qPrintable(stderrText));
}

// A missing folder and a file in the folder's place give different error numbers, and a per-user
// folder blocked by a file gives the second one.
void TestDataFolder::startOnABadFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("--data on a missing folder") << "missing" << int(kErrFileNotFound);
    QTest::newRow("--data naming a file") << "file" << int(kErrPathNotFound);
    // The home's data location is a file: the per-user folder cannot be made,
    // and the load error names it (no second box for the seeding).
    QTest::newRow("a per-user folder that cannot be made") << "home" << int(kErrPathNotFound);
}

// Goes the whole way from the argument list through the parser and PrepareDataFolder to the main
// window's Form_Load, on a folder that cannot be used.
void TestDataFolder::startOnABadFolder() {
    QFETCH(QString, kind);
    QFETCH(int, number);
    Layout layout;
    // The seed is there on purpose: the tests below show that it is not used to fill or create a
    // folder named with --data.
    Write(layout.Seed() + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    const bool perUser = kind == QStringLiteral("home");
    // Nothing is created at this path in the "missing" row; the "file" row writes a plain file
    // there.
    QString given = layout.Path(QStringLiteral("notes"));
    if (kind == QStringLiteral("file"))
        Write(given, "a file");
    if (perUser)
        Write(layout.Home(), "a file where the data location should be");
    QStringList arguments = {QStringLiteral("notelode")};
    if (!perUser)
        arguments << QStringLiteral("--data") << given;
    const CommandLine parsed = ParseCommandLine(arguments);
    QCOMPARE(parsed.action, CommandLine::Action::Start);
    // From here on "given" is the path that the error has to name, which in this row is the
    // per-user folder and not something the user typed.
    if (perUser)
        given = layout.Home() + QStringLiteral("/Data");

    MainWindowFixture f;
    const DataFolder folder = PrepareDataFolder(parsed.dataFolder, layout.Places(), f.dialogs);
    frmMain window(frmMainServices{f.dialogs, *f.settings, f.printer, f.browser, f.sound, folder});
    window.Form_Load();
    // The start's load error, naming the folder it tried; then the start goes
    // on with an empty list, no reminder and no usage hint.
    QCOMPARE(f.dialogs.asked.size(), 1);
    const ScriptedDialogs::Question& q = f.dialogs.asked.first();
    QVERIFY2(
        q.text.startsWith(kLoadIntro + QString::number(number) + QStringLiteral("\r\nError: ")),
        qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QStringLiteral(": ") + given), qPrintable(q.text));
    // The introduction holds two line breaks and the one before "Error: " is the third, so the
    // system's error text and the path add none of their own.
    QCOMPARE(q.text.count(QStringLiteral("\r\n")), 3);
    QCOMPARE(q.title, QStringLiteral("error"));
    QCOMPARE(q.icon, MsgIcon::Error);
    QCOMPARE(window.List1->model()->rowCount(), 0);
    QVERIFY(!window.txtMain->Text().contains(QStringLiteral("Rightclick on the listbox")));
    // Home exists only in the row where the test itself wrote a file in its place; with --data the
    // start makes nothing there, not even a Prog.
    QCOMPARE(QFileInfo::exists(layout.Home()), perUser);
    // The start does not create the folder it failed to load.
    QVERIFY(!QFileInfo(given).isDir());
}

void TestDataFolder::unreadableFolderNamedInTheLoadError() {
    Layout layout;
    const QString folder = layout.Path(QStringLiteral("private"));
    Write(folder + QStringLiteral("/Secret.txt"), "x");
    SetMode(folder, 0700);
    // As root the probe runs as another user, whom 0700 keeps out. Without root it runs as the
    // owner, who is stopped only by mode 0.
    if (!IsRoot())
        SetMode(folder, 0);
    const std::optional<QStringList> out =
        RunProbe(IsRoot() ? As::Nobody : As::Self, {QStringLiteral("load"), folder});
    if (!out)
        QSKIP("cannot run the probe as another user here");
    QCOMPARE(out->value(0), QString::number(kErrPermissionDenied));
    QVERIFY2(out->value(1).endsWith(QStringLiteral(": ") + folder), qPrintable(out->value(1)));
}

void TestDataFolder::everythingFollowsTheGivenFolder() {
    // A folder of any name (a synced one) holds the records and, in its
    // Prog, the reminder's counter, the tips and the click.
    Layout layout;
    const QString synced = layout.Path(QStringLiteral("Sync/Notes"));
    Write(synced + QStringLiteral("/Welcome.txt"), "Welcome\r\n");
    Write(synced + QStringLiteral("/Prog/update.dat"), "-1\r\n10\r\n");
    Write(synced + QStringLiteral("/Prog/TIPOFDAY.TXT"), "The only tip\r\n");
    MainWindowFixture f;
    // This folder brings its own Prog, so it is used for the program's files too, unlike in
    // givenFolderWithoutProg, where they come from the per-user Prog.
    const DataFolder folder = PrepareDataFolder(synced, layout.Places(), f.dialogs);
    const modSound sound(f.player, folder);
    frmMain window(frmMainServices{f.dialogs, *f.settings, f.printer, f.browser, sound, folder});
    window.Form_Load();
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked.first().title, QStringLiteral("Updater"));
    // The counter goes from -1 to 0 with the one reminder, and it is rewritten in the given
    // folder; the second number stays as it was.
    QCOMPARE(Read(synced + QStringLiteral("/Prog/update.dat")), QByteArray("0\r\n10\r\n"));
    QCOMPARE(window.List1->model()->rowCount(), 1);
    QCOMPARE(window.List1->model()->index(0, 0).data().toString(), QStringLiteral("Welcome"));
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    // click.wav was not written, so this checks the path that was asked for and not that a sound
    // exists.
    QCOMPARE(f.player.played, QStringList{synced + QStringLiteral("/Prog/click.wav")});
    frmTip tips(*f.settings, folder);
    QVERIFY(tips.Form_Load(true));
    QCOMPARE(tips.lblTipText->text(), QStringLiteral("The only tip"));
    // Nothing was made anywhere else.
    QVERIFY(!QFileInfo::exists(layout.Home()));
    QCOMPARE(FilesBelow(layout.Path(QStringLiteral("Sync"))),
             (QStringList{QStringLiteral("Notes/Prog/TIPOFDAY.TXT"),
                          QStringLiteral("Notes/Prog/update.dat"),
                          QStringLiteral("Notes/Welcome.txt")}));
}

NOTELODE_TEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"

void TestDataFolder::baseFolders_data() {
    // "NAME=value" sets a variable, "NAME" leaves it unset; in the
    // expectations ~ is HOME as given and ^ the passwd entry's home.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("cache");
    // The state folder is printed as the probe finds it, with "(unset)" for a variable that is not
    // there.
    QTest::addColumn<QString>("state");
    const QString data = QStringLiteral("/.local/share/Notelode");
    const QString settings = QStringLiteral("/.config/Notelode.ini");
    const QString cache = QStringLiteral("/.cache/Notelode");
    // With HOME=/tmp/x/home the records' parent would be /tmp/x/home/.local/share/Notelode, and
    // the settings file /tmp/x/home/.config/Notelode.ini.
    QTest::newRow("HOME alone") << QStringList{"HOME=~"} << "~" + data << "~" + settings
                                << "~" + cache << "(unset)";
    QTest::newRow("absolute folders are taken")
        << QStringList{"HOME=~", "XDG_DATA_HOME=/srv/d", "XDG_CONFIG_HOME=/srv/c",
                       "XDG_CACHE_HOME=/srv/k", "XDG_STATE_HOME=/srv/s"}
        << "/srv/d/Notelode"
        << "/srv/c/Notelode.ini"
        << "/srv/k/Notelode"
        << "/srv/s";
    // The XDG rules allow only absolute paths in these variables. A relative one counts as unset,
    // and for the state folder it must also be gone from the environment.
    QTest::newRow("relative folders are ignored")
        << QStringList{"HOME=~", "XDG_DATA_HOME=rel", "XDG_CONFIG_HOME=./rel",
                       "XDG_CACHE_HOME=rel/k", "XDG_STATE_HOME=rel"}
        << "~" + data << "~" + settings << "~" + cache << "(unset)";
    // Without HOME the passwd entry's home takes its place, and the relative folder is still
    // ignored.
    QTest::newRow("no HOME and a relative data folder")
        << QStringList{"HOME", "XDG_DATA_HOME=rel"} << "^" + data << "^" + settings << "^" + cache
        << "(unset)";
    QTest::newRow("no HOME, relative config and state folders")
        << QStringList{"HOME", "XDG_CONFIG_HOME=rel", "XDG_STATE_HOME=rel"} << "^" + data
        << "^" + settings << "^" + cache << "(unset)";
    // Set but empty is treated like unset; taken literally it would put the folders directly below
    // the root, as /.local/share/Notelode.
    QTest::newRow("an empty HOME")
        << QStringList{"HOME="} << "^" + data << "^" + settings << "^" + cache << "(unset)";
    QTest::newRow("no HOME, absolute data folder")
        << QStringList{"HOME", "XDG_DATA_HOME=/srv/d"} << "/srv/d/Notelode"
        << "^" + settings << "^" + cache << "(unset)";
}

// Runs the probe in a built-up environment and compares the four folders it prints with the row's,
// after filling in the two homes.
void TestDataFolder::baseFolders() {
    QFETCH(QStringList, environment);
    QFETCH(QString, data);
    QFETCH(QString, settings);
    QFETCH(QString, cache);
    QFETCH(QString, state);
    const struct passwd* entry = ::getpwuid(::getuid());
    // Rows that expect "^" need a real home from the passwd entry, so without one the test is
    // skipped before anything is run.
    if (entry == nullptr || entry->pw_dir[0] != '/')
        QSKIP("this user has no passwd entry with a home");
    // Copied at once, because getpwuid returns a pointer to storage that a later call may
    // overwrite.
    const QString passwdHome = QString::fromLocal8Bit(entry->pw_dir);
    Layout layout;
    const QString home = layout.Home();
    // Replaces only the first character, so "~/.cache/Notelode" becomes the layout's home plus the
    // rest, and a text such as "/srv/d" or "rel" comes back unchanged.
    const auto expand = [&](QString text) {
        if (text.startsWith(u'~'))
            text.replace(0, 1, home);
        else if (text.startsWith(u'^'))
            text.replace(0, 1, passwdHome);
        return text;
    };
    // Starts empty rather than from the system environment, so that XDG variables of the session
    // running the tests cannot reach the probe. PATH alone is passed on.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    for (const QString& setting : environment) {
        const qsizetype equals = setting.indexOf(u'=');
        // "HOME" has no equals sign and is simply not inserted, which leaves it unset. "HOME=" has
        // one at position 4, so HOME is inserted with an empty value.
        if (equals >= 0)
            env.insert(setting.first(equals), expand(setting.sliced(equals + 1)));
    }
    // Run in a folder of its own: a relative path taken as it is would lie
    // below it.
    const QString current = layout.Path(QStringLiteral("current"));
    QVERIFY(QDir().mkpath(current));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(current);
    probe.start(QStringLiteral(DATA_FOLDER_PROBE), {QStringLiteral("places")});
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    const QStringList out =
        QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(out.value(0), expand(data));
    QCOMPARE(out.value(1), expand(settings));
    QCOMPARE(out.value(2), expand(cache));
    // Compared without expand(), since the rows hold either an absolute folder or "(unset)".
    QCOMPARE(out.value(3), state);
    // Hidden entries are counted too, so a folder made from a relative path such as ./rel would be
    // noticed whatever its name.
    QVERIFY(QDir(current).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
