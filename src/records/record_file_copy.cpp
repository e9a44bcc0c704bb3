#include "record_file_copy.h"

#include "platform/file_names.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) {
    return NativeFileName(path);
}

FileError NotRegular() {
    return {kErrPathFileAccess, QStringLiteral("Path/File access error (not a regular file)")};
}

// Moves the finished copy to its name. Without replace, a file that took the
// name in the meantime is kept and the copy fails.
int PlaceFile(const QByteArray& from, const QByteArray& to, bool replace) {
    if (replace)
        return ::rename(from.constData(), to.constData());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the no-replace flag: a hard link fails on an
    // existing name just the same.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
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

// The last part of a path, found by its text alone: QFileInfo would hand the
// name to Qt's own file name codec, which turns a kept invalid byte into
// U+FFFD.
QString LastPathPart(const QString& path) {
    return path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

RecordFileCopy::RecordFileCopy(const QString& sourcePath, const QString& recordFolder)
    : recordFolder(recordFolder), fileName(LastPathPart(sourcePath)) {
    if (fileName.isEmpty()) {
        sourceError = NotRegular();
        return;
    }
    struct stat st {};
    source = OpenRegularFile(sourcePath, sourceError, &st);
    if (source >= 0)
        sourceMode = st.st_mode & 0777;
}

RecordFileCopy::~RecordFileCopy() {
    if (source >= 0)
        ::close(source);
}

QString RecordFileCopy::DestinationPath() const {
    return recordFolder + QLatin1Char('/') + fileName;
}

bool RecordFileCopy::DestinationExists() const {
    struct stat st {};
    return ::lstat(Native(DestinationPath()).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool RecordFileCopy::DestinationIsSource() const {
    struct stat from {};
    struct stat to {};
    return source >= 0 && ::fstat(source, &from) == 0 &&
           ::stat(Native(DestinationPath()).constData(), &to) == 0 && from.st_dev == to.st_dev &&
           from.st_ino == to.st_ino;
}

FileError RecordFileCopy::WriteTemporary(int out) {
    constexpr size_t kChunk = size_t(1) << 20;
    const auto buffer = std::make_unique<char[]>(kChunk);
    if (::lseek(source, 0, SEEK_SET) < 0)
        return FileErrorFromErrno(errno);
    for (;;) {
        const ssize_t got = ::read(source, buffer.get(), kChunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorFromErrno(errno);
        }
        if (got == 0)
            break;
        if (!WriteAll(out, buffer.get(), size_t(got)))
            return FileErrorFromErrno(errno);
    }
    if (::fsync(out) != 0)
        return FileErrorFromErrno(errno);
    return {};
}

FileError RecordFileCopy::CopyIn(bool replace) {
    if (source < 0)
        return sourceError;
    if (DestinationIsSource())
        return {kErrPathFileAccess,
                QStringLiteral("Path/File access error (the file is this record itself)")};

    // A hidden name: the folder listing never shows it as a record, even if
    // the program is stopped before the copy is done.
    QByteArray temporary;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temporary = Native(recordFolder + QStringLiteral("/.notelode-add-") +
                           QString::number(QRandomGenerator::global()->generate64(), 16));
        // The copy gets the source's permission bits less the umask, as cp
        // gives them: a private file stays private. Set-user-ID, set-group-ID
        // and sticky bits are not carried over, as cp does not without -p.
        // Created with these bits rather than changed later, the copy is never
        // open to more people than the finished record, not even for a moment.
        out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceMode);
        if (out < 0 && errno != EEXIST)
            return FileErrorFromErrno(errno);
    }
    if (out < 0)
        return FileErrorFromErrno(EEXIST);

    FileError error = WriteTemporary(out);
    if (::close(out) != 0 && error.ok())
        error = FileErrorFromErrno(errno);
    if (error.ok() && PlaceFile(temporary, Native(DestinationPath()), replace) != 0)
        error = FileErrorFromErrno(errno);
    if (!error.ok()) {
        ::unlink(temporary.constData());
        return error;
    }
    SyncFolder(Native(recordFolder));
    return {};
}

FileError DeleteRecordFile(const QString& path) {
    // unlink() takes a link away, not its target, and keeps the system's
    // reason for a failure.
    if (::unlink(Native(path).constData()) != 0)
        return FileErrorFromErrno(errno, path);
    return {};
}
