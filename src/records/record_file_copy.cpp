#include "record_file_copy.h"

#include "platform/file_names.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Moves the finished copy to its name. Without replace, a file that took the
// name in the meantime is kept and the copy fails.
int PlaceFile(const QByteArray& from, const QByteArray& to, bool replace) {
    return replace ? ::rename(from.constData(), to.constData()) : RenameNoReplace(from, to);
}

} // namespace

RecordFileCopy::RecordFileCopy(const QString& sourcePath, const QString& recordFolder)
    : recordFolder(recordFolder), fileName(LastPathPart(sourcePath)) {
    if (fileName.isEmpty()) {
        sourceError = NotRegularFileError();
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
    return ::lstat(NativeFileName(DestinationPath()).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool RecordFileCopy::DestinationIsSource() const {
    struct stat from {};
    struct stat to {};
    return source >= 0 && ::fstat(source, &from) == 0 &&
           ::stat(NativeFileName(DestinationPath()).constData(), &to) == 0 &&
           from.st_dev == to.st_dev && from.st_ino == to.st_ino;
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
    if (!SyncFile(out))
        return FileErrorFromErrno(errno);
    return {};
}

FileError RecordFileCopy::CopyIn(bool replace) {
    if (source < 0)
        return sourceError;
    if (DestinationIsSource())
        return {kErrPathFileAccess,
                QCoreApplication::translate(
                    "RecordFileCopy", "Path/File access error (the file is this record itself)")};

    // A hidden name: the folder listing never shows it as a record, even if
    // the program is stopped before the copy is done.
    // The copy gets the source's permission bits less the umask, as cp gives
    // them: a private file stays private. Set-user-ID, set-group-ID and
    // sticky bits are not carried over, as cp does not without -p. Created
    // with these bits rather than changed later, the copy is never open to
    // more people than the finished record, not even for a moment.
    QByteArray temporary;
    const int out =
        CreateTemporaryFile(NativeFileName(recordFolder), "add-", sourceMode, temporary);
    if (out < 0)
        return FileErrorFromErrno(errno);

    FileError error = WriteTemporary(out);
    if (::close(out) != 0 && error.ok())
        error = FileErrorFromErrno(errno);
    if (error.ok() && PlaceFile(temporary, NativeFileName(DestinationPath()), replace) != 0)
        error = FileErrorFromErrno(errno);
    if (!error.ok()) {
        ::unlink(temporary.constData());
        return error;
    }
    SyncFolder(NativeFileName(recordFolder));
    return {};
}

FileError DeleteRecordFile(const QString& path) {
    // unlink() takes a link away, not its target, and keeps the system's
    // reason for a failure.
    if (::unlink(NativeFileName(path).constData()) != 0)
        return FileErrorFromErrno(errno, path);
    return {};
}
