/*
 * Changes a file with direct system calls and says beforehand which bytes it will hold.
 * ChangeFromOutside reads the old bytes first, then picks one action by the kind's name;
 * ContentAfter works out the result from the same old bytes and the same helpers, so the two
 * agree. ChangeFromAnotherProcess hands the kind and path to a helper program instead.
 */
#include "outside_change.h"

#include "platform/file_names.h"

#include <QProcess>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace outsideChange {

namespace {

const QByteArray kAppended = "added elsewhere\r\n";

// A short write counts as failure, and so does a failed close, which can report a late write
// error. The mode 0644 matters only when the flags hold O_CREAT.
bool Put(const QByteArray& native, const QByteArray& bytes, int flags) {
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QByteArray Read(const QByteArray& native) {
    QByteArray bytes;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// Other bytes of the same length.
QByteArray Flipped(QByteArray bytes) {
    for (char& c : bytes)
        c = c == 'x' ? 'y' : 'x';
    return bytes;
}

bool ViaRename(const QByteArray& native, const QByteArray& bytes) {
    // The temporary file lies beside the target, so the rename stays within one file system and
    // puts a new inode under the old name.
    const QByteArray temporary = native + ".sync-tmp";
    return Put(temporary, bytes, O_CREAT | O_TRUNC) &&
           ::rename(temporary.constData(), native.constData()) == 0;
}

bool MakeSocket(const QByteArray& native) {
    sockaddr_un address{};
    // The path must be shorter than sun_path, so that the zeroed array still ends it with a NUL.
    // Closing the descriptor later leaves the socket's name in the folder.
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

QByteArray ContentAfter(const QString& how, const QByteArray& before) {
    if (how == kAppendInPlace)
        return before + kAppended;
    if (how == kSameSizeSameTime)
        return Flipped(before);
    if (how == kReplaceViaRename)
        return "replaced elsewhere\r\n";
    return before;
}

bool ChangeFromOutside(const QString& how, const QString& path) {
    const QByteArray native = NativeFileName(path);
    const QByteArray before = Read(native);
    if (how == kAppendInPlace)
        return Put(native, kAppended, O_APPEND);
    if (how == kSameSizeSameTime) {
        struct stat st {};
        if (::stat(native.constData(), &st) != 0 || !Put(native, Flipped(before), O_TRUNC))
            return false;
        // These times were read before the rewrite, which set a new modification time; putting
        // them back leaves size and time as they were.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        return ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0;
    }
    if (how == kReplaceViaRename || how == kSameContentViaRename)
        return ViaRename(native, ContentAfter(how, before));
    if (how == kSameContentInPlace)
        return Put(native, before, O_TRUNC);
    if (how == kTouch) {
        struct timespec times[2] = {};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        // Five seconds ahead, so the new time differs even from that of a file written just now.
        times[0].tv_sec += 5;
        times[1] = times[0];
        return ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0;
    }
    // The kinds below put something else under this name, and symlink, mkdir, mkfifo, bind and
    // mknod fail while the name exists.
    if (::unlink(native.constData()) != 0)
        return false;
    if (how == kDelete)
        return true;
    if (how == kLinkToCopy) {
        // Beside the record folder, as a link out of it would point.
        const QByteArray folder = native.left(native.lastIndexOf('/'));
        // For /r/Data/a.txt the copy is /r/elsewhere-copy.
        const QByteArray copy = folder.left(folder.lastIndexOf('/')) + "/elsewhere-copy";
        return Put(copy, before, O_CREAT | O_TRUNC) &&
               ::symlink(copy.constData(), native.constData()) == 0;
    }
    if (how == kFolder)
        return ::mkdir(native.constData(), 0755) == 0;
    if (how == kFifo)
        return ::mkfifo(native.constData(), 0644) == 0;
    if (how == kSocket)
        return MakeSocket(native);
    if (how == kDevice)
        return ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    return false;
}

bool ChangeFromAnotherProcess(const QString& helper, const QString& how, const QString& path) {
    QProcess other;
    other.start(helper, {how, path});
    return other.waitForFinished() && other.exitStatus() == QProcess::NormalExit &&
           other.exitCode() == 0;
}

} // namespace outsideChange
