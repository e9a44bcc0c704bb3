#include "safe_file.h"

#include "platform/file_names.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileError FileErrorFromErrno(int err) {
    const QString what = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOENT:
        return {kErrFileNotFound, QStringLiteral("File not found (%1)").arg(what)};
    case ENOTDIR:
        return {kErrPathNotFound, QStringLiteral("Path not found (%1)").arg(what)};
    case EACCES:
    case EPERM:
    case EROFS:
        return {kErrPermissionDenied, QStringLiteral("Permission denied (%1)").arg(what)};
    case ENOSPC:
    case EDQUOT:
        return {kErrDiskFull, QStringLiteral("Disk full (%1)").arg(what)};
    default:
        return {kErrPathFileAccess, QStringLiteral("Path/File access error (%1)").arg(what)};
    }
}

namespace {

FileError NotRegularFile() {
    return {kErrPathFileAccess, QStringLiteral("Path/File access error (not a regular file)")};
}

} // namespace

FileError ReadRegularFile(const QString& path, QByteArray& data) {
    data.clear();
    const QByteArray native = NativeFileName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return FileErrorFromErrno(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotRegularFile();
    }
    QByteArray buffer;
    buffer.resize(st.st_size > 0 ? qsizetype(st.st_size) : 0);
    qsizetype filled = 0;
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() + 65536);
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return FileErrorFromErrno(err);
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    buffer.resize(filled);
    data = std::move(buffer);
    return {};
}

namespace {

FileError SaveError(const QFileDevice& file, int fallbackErrno) {
    FileError e = FileErrorFromErrno(fallbackErrno ? fallbackErrno : EIO);
    if (!file.errorString().isEmpty())
        e.description += QStringLiteral(": ") + file.errorString();
    return e;
}

} // namespace

FileError WriteFileSafely(const QString& path, QByteArrayView data) {
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Write through the link, never replace the link with a file.
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    }
    const QByteArray native = NativeFileName(target);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        // Only a regular file is replaced: a folder, a FIFO or a device in
        // the record's place (or at the end of its link) is left alone.
        if (S_ISDIR(st.st_mode))
            return FileErrorFromErrno(EISDIR);
        if (!S_ISREG(st.st_mode))
            return NotRegularFile();
        // QSaveFile refuses a file it may not write without saying why; ask
        // the system, so the user learns whether it is read-only, immutable
        // or on a read-only disk.
        if (::access(native.constData(), W_OK) != 0)
            return FileErrorFromErrno(errno);
    }

    QSaveFile file(target);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return SaveError(file, errno);
    qsizetype done = 0;
    while (done < data.size()) {
        const qsizetype chunk = std::min<qsizetype>(data.size() - done, 1 << 20);
        errno = 0;
        const qint64 written = file.write(data.constData() + done, chunk);
        if (written != chunk) {
            const int err = errno;
            file.cancelWriting();
            return SaveError(file, err);
        }
        done += chunk;
    }
    // commit() ignores a failed sync and can report success after a short
    // write, so the data must be known to be on disk before the rename.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const int err = errno;
        file.cancelWriting();
        return SaveError(file, err);
    }
    // EINVAL: the file system cannot sync at all, which is no failure of ours.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        const int err = errno;
        file.cancelWriting();
        return SaveError(file, err);
    }
    errno = 0;
    if (!file.commit())
        return SaveError(file, errno);
    return {};
}
