#include "trash.h"

#include "platform/file_names.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many numbered names are tried before a trash counts as full.
constexpr int kMaxNames = 1000;

QByteArray Parent(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray HomeFolder() {
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
}

QByteArray HomeTrashFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base
    // directories say.
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/')) {
        const QByteArray home = HomeFolder();
        if (home.isEmpty())
            return {};
        data = Join(home, ".local/share");
    }
    return Join(data, "Trash");
}

// The folder and each missing one above it, private to the user. Qt 6.4's
// own trash moved files into ./files/ when ~/.local/share was missing; here
// every folder is made before anything is moved.
bool MakeFolders(const QByteArray& folder) {
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT)
        return false;
    if (folder != "/" && !MakeFolders(Parent(folder)))
        return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// A folder of the trash that is the user's own: a real folder (no link
// that someone else could point elsewhere), owned by the user.
// Made when missing.
bool OwnFolder(const QByteArray& folder) {
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(folder.constData(), 0700) != 0 ||
            ::lstat(folder.constData(), &st) != 0)
            return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EACCES;
        return false;
    }
    return true;
}

// files/ and info/ of a trash, made when missing and writable.
bool Usable(const QByteArray& trash) {
    for (const char* part : {"files", "info"}) {
        const QByteArray sub = Join(trash, part);
        if ((::mkdir(sub.constData(), 0700) != 0 && errno != EEXIST) ||
            ::access(sub.constData(), W_OK | X_OK) != 0)
            return false;
    }
    return true;
}

// The highest folder above `folder` on the same file system: where that file
// system is mounted.
QByteArray TopFolder(QByteArray folder, dev_t device) {
    while (folder != "/") {
        const QByteArray up = Parent(folder);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device)
            break;
        folder = up;
    }
    return folder;
}

// The trash at the top of a file system other than the home's.
bool TopTrash(const QByteArray& top, QByteArray& trash) {
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    // The administrator's shared .Trash counts only as a real folder with the
    // sticky bit, so nobody can take another user's folder from it.
    const QByteArray shared = Join(top, ".Trash");
    struct stat st {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        trash = Join(shared, uid);
        if (OwnFolder(trash) && Usable(trash))
            return true;
    }
    trash = Join(top, ".Trash-" + uid);
    return OwnFolder(trash) && Usable(trash);
}

// Every byte but letters, digits, "-._~" and "/" as %XX, as in a URL, so the
// bytes of a name that is not UTF-8 come back as they were.
QByteArray PercentEncoded(const QByteArray& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~' || b == '/') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[b >> 4];
            encoded += kHex[b & 0xF];
        }
    }
    return encoded;
}

QByteArray InfoText(const QByteArray& where) {
    return "[Trash Info]\nPath=" + PercentEncoded(where) + "\nDeletionDate=" +
           QDateTime::currentDateTime()
               .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
               .toLatin1() +
           '\n';
}

// The name in the trash: the file's own, then NAME.2.ext, NAME.3.ext…
QByteArray TrashName(const QByteArray& name, int number) {
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype cut = dot > 0 ? dot : name.size();
    return name.left(cut) + '.' + QByteArray::number(number) + name.mid(cut);
}

// How the file gets into the trash: moved there, or copied for a file that
// stays where it is.
enum class Place { Move, Copy };

// A copy of `from` at `to`, never replacing a file: a second hard link, or
// the bytes with the file's permission bits where there cannot be one.
int PlaceCopy(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    // No hard links here (FAT), or none across this mount: the bytes.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
        return -1;
    QByteArray data;
    struct stat st {};
    if (!ReadRegularFile(FileNameFromNative(from), data).ok() || ::stat(from.constData(), &st) != 0)
        return -1;
    const int out =
        ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0)
        return -1;
    const bool written = WriteAll(out, data.constData(), size_t(data.size())) && SyncFile(out);
    const int err = errno;
    ::close(out);
    if (!written) {
        ::unlink(to.constData());
        errno = err;
        return -1;
    }
    return 0;
}

TrashResult Failure(TrashOutcome outcome, int err, const QByteArray& path) {
    return {outcome, FileErrorFromErrno(err, FileNameFromNative(path)), {}};
}

// Puts `file` (absolute, its folder canonical) into `trash`, recording it as
// `recorded`. `otherMount` says that the trash is on another mount of the
// file's file system, which cannot take it.
TrashResult IntoTrash(const QByteArray& file, const QByteArray& trash, const QByteArray& recorded,
                      Place place, bool& otherMount) {
    otherMount = false;
    const QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    const QByteArray text = InfoText(recorded);
    for (int number = 1; number <= kMaxNames; ++number) {
        const QByteArray entry = TrashName(name, number);
        const QByteArray info = Join(trash, "info/" + entry + ".trashinfo");
        // The info comes first and exclusively: it claims the name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Failure(TrashOutcome::NoTrash, errno, info);
        }
        const bool written = WriteAll(fd, text.constData(), size_t(text.size())) && SyncFile(fd);
        int err = errno;
        if (::close(fd) != 0 && written)
            err = errno;
        if (!written) {
            ::unlink(info.constData());
            return Failure(TrashOutcome::NoTrash, err, info);
        }
        const QByteArray target = Join(trash, "files/" + entry);
        const int placed =
            place == Place::Move ? RenameNoReplace(file, target) : PlaceCopy(file, target);
        if (placed == 0) {
            SyncFolder(Join(trash, "files"));
            SyncFolder(Join(trash, "info"));
            SyncFolder(Parent(file));
            return {TrashOutcome::Moved, {}, FileNameFromNative(target)};
        }
        err = errno;
        ::unlink(info.constData());
        if (err == EEXIST)
            continue; // a file without its info, left by someone else
        otherMount = err == EXDEV;
        if (err == EXDEV || err == ENOSPC || err == EDQUOT)
            return Failure(TrashOutcome::NoTrash, err, target);
        return Failure(TrashOutcome::Failed, err, file);
    }
    return Failure(TrashOutcome::NoTrash, EEXIST, Join(trash, "info"));
}

TrashResult ToTrash(const QByteArray& file, Place place) {
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0)
        return Failure(TrashOutcome::Failed, errno, file);
    const dev_t device = st.st_dev;

    // The home trash when it is on the file's file system. Made first, so
    // what decides is where it really is, not where it would be.
    const QByteArray home = HomeTrashFolder();
    const bool homeReady = !home.isEmpty() && MakeFolders(home) && Usable(home);
    const int homeError = homeReady ? 0 : (home.isEmpty() ? ENOENT : errno);
    QByteArray probe = home;
    while (!probe.isEmpty() && ::stat(probe.constData(), &st) != 0 && probe != "/")
        probe = Parent(probe);
    const bool homeFileSystem = !probe.isEmpty() && st.st_dev == device;
    if (homeFileSystem) {
        if (!homeReady)
            return Failure(TrashOutcome::NoTrash, homeError, home);
        bool otherMount = false;
        TrashResult result = IntoTrash(file, home, file, place, otherMount);
        // A second mount of the home's file system cannot rename into it;
        // the trash at that mount's top may.
        if (!otherMount)
            return result;
    }

    const QByteArray top = TopFolder(Parent(file), device);
    QByteArray trash;
    if (!TopTrash(top, trash))
        return Failure(TrashOutcome::NoTrash, errno, trash);
    // Relative to the top, so the medium's trash still holds when it is
    // mounted elsewhere.
    const QByteArray recorded = top == "/" ? file.mid(1) : file.mid(top.size() + 1);
    bool otherMount = false;
    return IntoTrash(file, trash, recorded, place, otherMount);
}

QByteArray Absolute(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    QByteArray here(PATH_MAX, '\0');
    if (!::getcwd(here.data(), size_t(here.size())))
        return path;
    here.truncate(qsizetype(qstrlen(here.constData())));
    return Join(here, path);
}

QByteArray Canonical(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return {};
    QByteArray result(real);
    std::free(real);
    return result;
}

} // namespace

TrashResult MoveToTrash(const QString& path) {
    // The file's own folder without links or "..": the path Restore writes
    // back to. The name itself stays, which may be a link.
    const QByteArray native = Absolute(NativeFileName(path));
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray name = native.mid(slash + 1);
    const QByteArray folder = Canonical(slash == 0 ? QByteArrayLiteral("/") : native.left(slash));
    if (folder.isEmpty() || name.isEmpty() || name == "." || name == "..")
        return Failure(TrashOutcome::Failed, folder.isEmpty() ? errno : EINVAL, native);
    return ToTrash(Join(folder, name), Place::Move);
}

TrashResult CopyToTrash(const QString& path) {
    const QByteArray native = Absolute(NativeFileName(path));
    const QByteArray file = Canonical(native);
    if (file.isEmpty())
        return Failure(TrashOutcome::Failed, errno, native);
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        return Failure(TrashOutcome::Failed, errno, native);
    if (!S_ISREG(st.st_mode))
        return {TrashOutcome::Failed, NotRegularFileError(path), {}};
    return ToTrash(file, Place::Copy);
}

TrashResult KeepInTrash(const QString& path, bool followLink) {
    const QByteArray native = NativeFileName(path);
    struct stat st {};
    const int found =
        followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    if (found != 0 || !S_ISREG(st.st_mode))
        return {TrashOutcome::Moved, {}, {}};
    return CopyToTrash(path);
}

bool AskToGoOnWithoutTrash(Dialogs& dialogs, QWidget* parent, const QString& what,
                           const TrashResult& result, const QString& action) {
    return dialogs.MessageBox(
               parent,
               QCoreApplication::translate("Trash", "%1 cannot go to the trash:\r\n%2\r\n\r\n%3")
                   .arg(what, result.error.description, action),
               QCoreApplication::translate("Trash", "sure?"), MsgIcon::Warning,
               MsgButtons::YesNoDefaultNo) == MsgResult::Yes;
}
