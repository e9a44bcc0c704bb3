#include "record_folder_seed.h"

#include "platform/dialogs.h"
#include "platform/file_names.h"
#include "records/record_file_copy.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Entry {
    QString name;
    bool folder = false;
};

// The visible entries of a folder: files (a link to one counts) and real
// folders; a link to a folder is not followed, so a loop cannot recurse.
FileError ListFolder(const QString& path, QList<Entry>& entries) {
    DIR* dir = ::opendir(NativeFileName(path).constData());
    if (!dir)
        return FileErrorFromErrno(errno);
    const int dirFd = ::dirfd(dir);
    // readdir() returns null both at the end and on an error, and only errno tells them apart. It
    // is cleared before each call because fstatat() in the loop may leave a value behind.
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (e->d_name[0] != '.' && ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // A link is judged by its target: one to a regular file takes on that file's mode and
            // is listed, one to anything else is zeroed and skipped. A link to nowhere keeps its
            // link mode and so fails the test below too.
            if (S_ISLNK(st.st_mode) && ::fstatat(dirFd, e->d_name, &st, 0) == 0 &&
                !S_ISREG(st.st_mode))
                st.st_mode = 0;
            if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))
                entries.append({FileNameFromNative(e->d_name), S_ISDIR(st.st_mode)});
        }
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    return readError ? FileErrorFromErrno(readError) : FileError{};
}

bool HoldsOnlyHiddenEntries(const QString& folder) {
    DIR* dir = ::opendir(NativeFileName(folder).constData());
    // A folder that does not exist yet counts as empty. One that cannot be opened for another
    // reason does not, so it is left alone.
    if (!dir)
        return errno == ENOENT;
    bool empty = true;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.') {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

// mkdir -p. Folders made here are private to the user: they hold notes.
bool MakeFolders(const QString& path) {
    const QByteArray native = NativeFileName(path);
    // Searching from 1 passes over the leading slash: "/a/b" makes "/a", then "/a/b", and the
    // round without a further slash is the last.
    for (qsizetype slash = native.indexOf('/', 1);; slash = native.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? native : native.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    // EEXIST is accepted above even when a plain file has the name, so the end result must be
    // checked to be a folder.
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CopyTree(const QString& from, const QString& to, SeedResult& result) {
    QList<Entry> entries;
    const FileError listed = ListFolder(from, entries);
    if (!listed.ok()) {
        result.failures.append({from, listed});
        return;
    }
    for (const Entry& entry : entries) {
        const QString source = from + QLatin1Char('/') + entry.name;
        const QString target = to + QLatin1Char('/') + entry.name;
        if (entry.folder) {
            if (MakeFolders(target))
                CopyTree(source, target, result);
            else
                result.failures.append({source, FileErrorFromErrno(errno)});
            continue;
        }
        RecordFileCopy copy(source, to);
        // A name already taken is skipped without counting as copied or failed. If it is taken
        // only after this test, CopyIn(false) refuses to replace it and that is reported as a
        // failure.
        if (copy.DestinationExists())
            continue;
        const FileError error = copy.CopyIn(false);
        if (!error.ok()) {
            result.failures.append({source, error});
            continue;
        }
        // The copy keeps the seed's permission bits, and a seed on read-only
        // media is often marked read-only: the user's copy must be the
        // user's to rewrite (the reminder's counter is, at every start).
        struct stat st {};
        const QByteArray placed = NativeFileName(copy.DestinationPath());
        // The mask drops the file type bits and keeps the permissions: a seed with mode 0444 ends
        // up as 0644.
        if (::stat(placed.constData(), &st) == 0 && !(st.st_mode & S_IWUSR))
            ::chmod(placed.constData(), (st.st_mode & 07777) | S_IWUSR);
        ++result.copied;
    }
}

} // namespace

SeedResult SeedRecordFolder(const QString& seed, const QString& folder) {
    SeedResult result;
    // The test must come before MakeFolders, so that a path that is not to be seeded is not
    // created either.
    if (!HoldsOnlyHiddenEntries(folder) || !MakeFolders(folder))
        return result;
    // Set before copying, so it stays true when some files fail; those are found in `failures`.
    result.seeded = true;
    if (!seed.isEmpty())
        CopyTree(seed, folder, result);
    return result;
}

QString SeedFailureText(const QList<SeedFailure>& failures) {
    if (failures.isEmpty())
        return {};
    const SeedFailure& first = failures.constFirst();
    QString text =
        ErrorLayoutText(QCoreApplication::translate(
                            "RecordFolderSeed",
                            "An error occured while copying the program's files into the records "
                            "folder:"),
                        first.error.number,
                        first.error.description + QStringLiteral(": ") + ShownFileName(first.path));
    for (qsizetype i = 1; i < failures.size(); ++i)
        text += QCoreApplication::translate("RecordFolderSeed", "\r\nError: ") +
                failures[i].error.description + QStringLiteral(": ") +
                ShownFileName(failures[i].path);
    return text;
}

DataFolder PrepareDataFolder(const QString& given, const DataFolderPlaces& places,
                             Dialogs& dialogs) {
    const DataFolderChoice choice = ChooseDataFolder(given, places);
    const auto seed = [&dialogs](const QString& from, const QString& folder) {
        const SeedResult seeded = SeedRecordFolder(from, folder);
        if (!seeded.failures.isEmpty())
            dialogs.MessageBox(nullptr, SeedFailureText(seeded.failures),
                               QCoreApplication::translate("RecordFolderSeed", "error"),
                               MsgIcon::Error, MsgButtons::Ok);
    };
    if (choice.source == DataFolderSource::PerUser)
        seed(choice.seed, choice.path);
    DataFolder asGiven(choice.path);
    if (choice.source != DataFolderSource::Given || !QFileInfo(choice.path).isDir() ||
        QFileInfo(asGiven.ProgFolder()).isDir())
        return asGiven;
    // A folder of the user's own keeps only the records; the tips, the
    // reminder's counter and the click live in the per-user Prog, filled on
    // its first use. (A folder that is no good is only named in the load
    // error, and nothing is made for it.)
    const QString prog = PerUserProgFolder(places);
    seed(ProgSeedFolder(places), prog);
    return DataFolder(choice.path, prog);
}
