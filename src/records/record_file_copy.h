#pragma once

#include "platform/safe_file.h"

#include <QString>

#include <sys/types.h>

// Copies one file into the record folder under its own name. The source is
// opened at once, without blocking and only when it is a regular file, so a
// FIFO or a device chosen by name can neither hang the window nor be copied.
// The bytes go to a hidden temporary file in the folder first; the record
// appears under its name only once every byte is written and on disk, so a
// copy that fails midway leaves neither a partial record nor a damaged old one.
class RecordFileCopy {
public:
    RecordFileCopy(const QString& sourcePath, const QString& recordFolder);
    ~RecordFileCopy();
    RecordFileCopy(const RecordFileCopy&) = delete;
    RecordFileCopy& operator=(const RecordFileCopy&) = delete;

    // Why the source cannot be read; ok() when it is open.
    FileError SourceError() const { return sourceError; }
    // The record's file name: the source's own name.
    QString FileName() const { return fileName; }
    QString DestinationPath() const;
    // Something already carries the record's name in the folder.
    bool DestinationExists() const;
    // The destination is the source itself (the same device and inode), for
    // instance a file chosen from the record folder: copying it onto itself
    // would destroy it.
    bool DestinationIsSource() const;

    // Writes the copy and puts it in place. With replace false an existing
    // file of that name is never overwritten. The copy has the source's
    // permission bits less the umask, also when it replaces a record.
    FileError CopyIn(bool replace);

private:
    FileError WriteTemporary(int out);

    QString recordFolder;
    QString fileName;
    int source = -1;
    mode_t sourceMode = 0600;
    FileError sourceError;
};

// Deletes a record's file. A record that is a symbolic link loses the link,
// never what it points to.
FileError DeleteRecordFile(const QString& path);
