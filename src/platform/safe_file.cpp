#include "safe_file.h"

#include "platform/file_names.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError Described(int number, const QString& what, const QString& detail, QStringView path) {
    QString description = what;
    // "Permission denied (Permission denied)" tells nothing twice.
    if (!detail.isEmpty() && detail.compare(what, Qt::CaseInsensitive) != 0)
        description += QStringLiteral(" (") + detail + QLatin1Char(')');
    if (!path.isEmpty())
        description += QStringLiteral(": ") + ShownFileName(path.toString());
    return {number, description};
}

} // namespace

FileError FileErrorFromErrno(int err, QStringView path) {
    const QString detail = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOENT:
        return Described(kErrFileNotFound,
                         QCoreApplication::translate("FileError", "File not found"), detail, path);
    case ENOTDIR:
        return Described(kErrPathNotFound,
                         QCoreApplication::translate("FileError", "Path not found"), detail, path);
    case EEXIST:
        return Described(kErrFileAlreadyExists,
                         QCoreApplication::translate("FileError", "File already exists"), detail,
                         path);
    case EACCES:
    case EPERM:
    case EROFS:
        return Described(kErrPermissionDenied,
                         QCoreApplication::translate("FileError", "Permission denied"), detail,
                         path);
    case ENOSPC:
    case EDQUOT:
        return Described(kErrDiskFull, QCoreApplication::translate("FileError", "Disk full"),
                         detail, path);
    default:
        return Described(kErrPathFileAccess,
                         QCoreApplication::translate("FileError", "Path/File access error"), detail,
                         path);
    }
}

FileError NotRegularFileError(QStringView path) {
    return Described(kErrPathFileAccess,
                     QCoreApplication::translate("FileError", "Path/File access error"),
                     QCoreApplication::translate("FileError", "not a regular file"), path);
}

size_t ContentHash(QByteArrayView data) {
    // A fixed seed: stamps are compared within one run, and only to notice
    // a change, never to trust a file.
    return qHashBits(data.constData(), size_t(data.size()), 0x6e6f74656c6f6465ULL);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, std::min<size_t>(size, size_t(1) << 20));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= size_t(put);
    }
    return true;
}

int OpenRegularFile(const QString& path, FileError& error, struct stat* info) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(NativeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = FileErrorFromErrno(errno);
        return -1;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        error = statted ? NotRegularFileError() : FileErrorFromErrno(errno);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info)
        *info = st;
    error = {};
    return fd;
}

namespace {

qint64 Nanoseconds(const struct timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

bool StatusMatches(const struct stat& st, const FileStamp& stamp) {
    return stamp.inode != 0 && st.st_dev == stamp.device && st.st_ino == stamp.inode &&
           qint64(st.st_size) == stamp.size && Nanoseconds(st.st_mtim) == stamp.modifiedNs &&
           Nanoseconds(st.st_ctim) == stamp.changedNs;
}

FileStamp StatusStamp(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = Nanoseconds(st.st_mtim);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    stamp.permissions = st.st_mode & 0777;
    return stamp;
}

FileStamp StampOf(const QString& path, const struct stat* st, QByteArrayView data) {
    FileStamp stamp;
    if (st)
        stamp = StatusStamp(*st);
    struct stat link {};
    stamp.exists = true;
    stamp.isLink = ::lstat(NativeFileName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode);
    stamp.size = data.size();
    stamp.hash = ContentHash(data);
    return stamp;
}

namespace {

FileError ReadAll(int fd, qsizetype expected, QByteArray& data) {
    QByteArray buffer;
    buffer.resize(expected > 0 ? expected : 0);
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() + 65536);
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorFromErrno(errno);
        }
        if (got == 0)
            break;
        filled += got;
    }
    buffer.resize(filled);
    data = std::move(buffer);
    return {};
}

} // namespace

FileError ReadRegularFile(const QString& path, QByteArray& data, FileStamp* stamp) {
    data.clear();
    FileError error;
    struct stat st {};
    const int fd = OpenRegularFile(path, error, &st);
    if (fd < 0)
        return error;
    return ReadOpenedFile(fd, path, st, data, stamp);
}

FileError ReadOpenedFile(int fd, const QString& path, const struct stat& st, QByteArray& data,
                         FileStamp* stamp) {
    data.clear();
    // Closed however the read ends: a file larger than the memory left
    // throws from the buffer's growth, and its callers go on.
    const std::unique_ptr<const int, void (*)(const int*)> closing(
        &fd, [](const int* f) { ::close(*f); });
    FileError error = ReadAll(fd, qsizetype(st.st_size), data);
    if (!error.ok()) {
        data.clear();
        return error;
    }
    if (stamp)
        *stamp = StampOf(path, &st, data);
    return {};
}

int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link fails on an existing name
    // just the same. Should the old name refuse to go, the new one goes
    // again, so the file never ends up under both.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        const int err = errno;
        ::unlink(to.constData());
        errno = err;
        return -1;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return -1;
    // Nor hard links (FAT on a memory stick): look, then rename.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

int CreateTemporaryFile(const QByteArray& folder, QByteArrayView kind, mode_t mode,
                        QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + '/' + kTemporaryPrefix + kind.toByteArray() +
               QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool SyncFile(int fd) {
    // EINVAL: the file system cannot sync at all, which is no failure of ours.
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Where a write to `path` lands: the path itself, or the end of its chain of
// symbolic links, which may not exist yet.
QByteArray WriteTarget(const QByteArray& path) {
    QByteArray target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray points(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.constData(), points.data(), size_t(points.size()));
        if (n <= 0)
            return target;
        points.truncate(n);
        target = points.startsWith('/') ? points : FolderOf(target) + '/' + points;
    }
    return target;
}

// The temporary file beside the target, under a hidden name that is short
// whatever the record's name is.
// Replacing a file, the temporary is private until it gets that file's mode,
// so text from a record only its owner may read is never readable by others
// meanwhile. A new file has its own mode (less the umask) from the start.
int CreateTemporary(const QByteArray& folder, bool replacing, mode_t newFileMode,
                    QByteArray& name) {
    return CreateTemporaryFile(folder, "save-", replacing ? 0600 : newFileMode & 0777, name);
}

// Writes, keeps the old file's mode and owner, and syncs the temporary file.
int FillTemporary(int fd, QByteArrayView data, const struct stat* old) {
    if (!WriteAll(fd, data.constData(), size_t(data.size())))
        return errno;
    if (old) {
        // Only an administrator may give a file away; for anyone else the
        // owner is theirs already.
        // Not every file system has owners (FAT): the data matters more.
        if (::geteuid() == 0) {
            const int owned = ::fchown(fd, old->st_uid, old->st_gid);
            Q_UNUSED(owned);
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return errno;
    }
    if (!SyncFile(fd))
        return errno;
    return 0;
}

} // namespace

FileError WriteFileSafely(const QString& path, QByteArrayView data, WriteMode mode,
                          FileStamp* written, const WriteRules& rules) {
    const QByteArray native = NativeFileName(path);
    const QByteArray target = mode == WriteMode::FollowLink ? WriteTarget(native) : native;
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return FileErrorFromErrno(errno, path);
    if (exists && mode == WriteMode::CreateOnly)
        return FileErrorFromErrno(EEXIST, path);
    // Still a link after following the chain: the links go round in circles.
    if (exists && mode == WriteMode::FollowLink && S_ISLNK(old.st_mode))
        return FileErrorFromErrno(ELOOP, path);
    // A link that is replaced leaves its target alone; the new file is the
    // user's own, with the usual mode.
    if (exists && !S_ISLNK(old.st_mode)) {
        // Only a regular file is replaced: a folder, a FIFO, a socket or a
        // device in the record's place (or at the end of its link) is left
        // alone.
        if (S_ISDIR(old.st_mode))
            return FileErrorFromErrno(EISDIR, path);
        if (!S_ISREG(old.st_mode))
            return NotRegularFileError(path);
        // A file whose write bits are all gone is read-only as its owner
        // meant it; the mode says so, whoever runs the program.
        if ((old.st_mode & 0222) == 0)
            return Described(
                kErrPermissionDenied, QCoreApplication::translate("FileError", "Permission denied"),
                QCoreApplication::translate("FileError", "the file is read-only"), path);
        // Ask the system, so the user learns whether the file is immutable or
        // on a read-only disk before anything is written.
        if (::access(target.constData(), W_OK) != 0)
            return FileErrorFromErrno(errno, path);
    }

    const QByteArray folder = FolderOf(target);
    QByteArray temporary;
    const bool replacing = exists && S_ISREG(old.st_mode);
    const int fd = CreateTemporary(folder, replacing, rules.newFileMode, temporary);
    if (fd < 0)
        return FileErrorFromErrno(errno, path);
    int err = FillTemporary(fd, data, replacing ? &old : nullptr);
    struct stat mine {};
    if (::fstat(fd, &mine) != 0 && err == 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // The last look at the path comes after the slow part (writing and
    // syncing), so only the rename is left for another program's write to
    // slip in before.
    bool changed = false;
    if (err == 0 && rules.stillAsSeen && !rules.stillAsSeen()) {
        changed = true;
        err = EAGAIN;
    }
    if (err == 0) {
        const int placed = mode == WriteMode::CreateOnly
                               ? RenameNoReplace(temporary, target)
                               : ::rename(temporary.constData(), target.constData());
        if (placed != 0)
            err = errno;
    }
    if (err != 0) {
        ::unlink(temporary.constData());
        if (changed)
            return {kErrChangedMeanwhile,
                    QCoreApplication::translate("FileError",
                                                "The file changed while it was written: ") +
                        ShownFileName(path)};
        return FileErrorFromErrno(err, path);
    }
    SyncFolder(folder);
    if (written) {
        // The times after the rename, and only of the file just written: a
        // later check that finds them unchanged need not read it again.
        struct stat now {};
        const bool same = ::stat(target.constData(), &now) == 0 && now.st_dev == mine.st_dev &&
                          now.st_ino == mine.st_ino;
        *written = StampOf(path, same ? &now : nullptr, data);
    }
    return {};
}

void RemoveStaleTemporaries(const QStringList& folders, const QDateTime& now, int minAgeSeconds) {
    const qint64 before = now.toSecsSinceEpoch() - minAgeSeconds;
    const qsizetype prefixLength = qsizetype(std::strlen(kTemporaryPrefix));
    for (const QString& folder : folders) {
        const QByteArray native = NativeFileName(folder);
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.constData()), ::closedir);
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir.get())) {
            if (std::strncmp(entry->d_name, kTemporaryPrefix, size_t(prefixLength)) != 0)
                continue;
            const QByteArray path = native + '/' + entry->d_name;
            struct stat st {};
            // A save still running in another instance is younger than that.
            if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_mtim.tv_sec < before)
                ::unlink(path.constData());
        }
    }
}
