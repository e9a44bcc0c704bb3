#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

// A failure as the program reports it: a number and a description.
struct FileError {
    int number = 0;
    QString description;
    bool ok() const { return number == 0; }
};

// Error numbers follow the classic BASIC file errors that users of the
// original program know from its messages.
enum : int {
    kErrFileNotFound = 53,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    // No BASIC error: the file changed while it was being written, and was
    // left as the other program made it. Callers ask rather than report it.
    kErrChangedMeanwhile = 1001,
};

// The class of failure ("Permission denied"), the system's own words after
// it when they say more, and the file concerned when one is given, so the
// user learns which file could not be written.
FileError FileErrorFromErrno(int err, QStringView path = {});
FileError NotRegularFileError(QStringView path = {});

// What a file looked like when it was read or written, to tell later whether
// someone else has changed it since.
struct FileStamp {
    bool exists = false;
    // The path itself was a symbolic link (whose target was read).
    bool isLink = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    size_t hash = 0;
    // The permission bits, when the file's status was known.
    mode_t permissions = 0;
};

size_t ContentHash(QByteArrayView data);

// What `path` holds: `data`, in the file whose status is `st` (when known).
FileStamp StampOf(const QString& path, const struct stat* st, QByteArrayView data);

// A stamp of the status alone (no hash): identity, size, times, mode.
FileStamp StatusStamp(const struct stat& st);

// The file whose status is `st` is the one of the stamp, not written since:
// nobody can write a file without its change time moving.
bool StatusMatches(const struct stat& st, const FileStamp& stamp);

// Opens a regular file for reading without blocking on a FIFO or device put
// in its place: those and folders give an error. Returns the descriptor
// (blocking again, for plain reads) or -1 with `error` set. `info`, when
// given, receives the file's status.
int OpenRegularFile(const QString& path, FileError& error, struct stat* info = nullptr);

// Writes all of `size` bytes, going on after short writes; false with errno
// set on failure.
bool WriteAll(int fd, const char* data, size_t size);

// Reads a whole regular file (see OpenRegularFile). `stamp`, when given,
// receives what was read: identity, size, times and the content's hash.
FileError ReadRegularFile(const QString& path, QByteArray& data, FileStamp* stamp = nullptr);
// The same for a file that OpenRegularFile opened (`st` its status, `path`
// its name then), read from where it stands and closed: what is read is the
// file that was opened, whatever became of its name since.
FileError ReadOpenedFile(int fd, const QString& path, const struct stat& st, QByteArray& data,
                         FileStamp* stamp = nullptr);

// Replaces the file's content as a whole: the data goes to a hidden
// temporary file beside it, every write, the flush and the sync are checked,
// and only then does the temporary file take the file's place. On any
// failure the file is left exactly as it was. A symbolic link is followed,
// so its target is written (unless `mode` says otherwise); the file keeps its permission bits (and,
// for an administrator, its owner). Only a regular file is written: a folder, FIFO, socket or
// device in its place is refused, and so is a file whose every write permission was taken away,
// even for a user the system would let through.
enum class WriteMode {
    // A symbolic link at the path is followed: its target is written.
    FollowLink,
    // A symbolic link at the path is itself replaced by the file.
    ReplaceLink,
    // Nothing that exists at the path is ever replaced.
    CreateOnly,
};
// What a write does beyond putting the data in place.
struct WriteRules {
    // The permission bits a file new at the path is created with (less the
    // umask, as any file the user creates); a file replaced keeps its own.
    mode_t newFileMode = 0666;
    // Asked once the data is on disk, right before it takes the path's place:
    // false leaves whatever the path holds as it is, and the write fails
    // with kErrChangedMeanwhile. Only a rename follows it.
    std::function<bool()> stillAsSeen;
};
// `written`, when given, receives a stamp of what the path now holds.
FileError WriteFileSafely(const QString& path, QByteArrayView data,
                          WriteMode mode = WriteMode::FollowLink, FileStamp* written = nullptr,
                          const WriteRules& rules = {});

// Every temporary name of the program's safe writes begins with this, so a
// crash never leaves something that looks like a record.
inline constexpr char kTemporaryPrefix[] = ".notelode-";

// Gives the file `from` the name `to` (both native paths), never replacing
// what has that name already: -1 with errno EEXIST then. Where the file
// system cannot rename without replacing, a hard link stands in, and where it
// has no hard links either (FAT), the name is looked for first. -1 with errno
// set on any failure, and the file keeps its old name.
int RenameNoReplace(const QByteArray& from, const QByteArray& to);

// Creates a new, empty hidden file in `folder` (a native path) for writing,
// named kTemporaryPrefix, then `kind`, then a random part, with `mode` less
// the umask. Returns the descriptor, and `name` its native path; -1 with
// errno set on failure.
int CreateTemporaryFile(const QByteArray& folder, QByteArrayView kind, mode_t mode,
                        QByteArray& name);

// Puts the file's data on disk; false with errno set on failure. A file
// system that cannot sync at all is no failure.
bool SyncFile(int fd);

// Makes the names just created or renamed in `folder` (a native path) last:
// a file's own sync does not cover its folder entry.
void SyncFolder(const QByteArray& folder);

// Removes the program's own temporaries older than `minAgeSeconds` from each
// folder: what a save or copy that was killed midway left behind.
void RemoveStaleTemporaries(const QStringList& folders, const QDateTime& now,
                            int minAgeSeconds = 60);
