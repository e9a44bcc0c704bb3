#pragma once

#include <QByteArray>
#include <QString>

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
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
};

FileError FileErrorFromErrno(int err);

// Reads a whole regular file. It never blocks on a FIFO or device put in
// the file's place: those, folders and missing files give an error.
FileError ReadRegularFile(const QString& path, QByteArray& data);

// Replaces the file's content as a whole: the data goes to a temporary file
// beside it, every write and the flush are checked, and only then does the
// temporary file take the file's place. On any failure the file is left
// exactly as it was. A symbolic link is followed, so its target is written.
// Only a regular file is written: a folder, FIFO or device in its place is
// refused, and so is a file the system will not let us write.
FileError WriteFileSafely(const QString& path, QByteArrayView data);
