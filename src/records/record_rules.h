#pragma once

#include "platform/safe_file.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// One entry of the record list: the name the user sees and the file it was
// made from. Two files can share a display name; each keeps its own entry.
// fileName is the name as the folder holds it (bytes that are not UTF-8 kept,
// see file_names.h); displayName is made from its visible form.
struct RecordEntry {
    QString displayName;
    QString fileName;
};

// The file name without its last extension; a name without a dot is its own.
QString RecordDisplayName(const QString& fileName);

// The names of every record file directly in the folder: regular files (or
// links to one) whose names do not begin with '.'. Folders, sockets, FIFOs,
// devices and dangling links are not records.
struct FolderListing {
    FileError error;
    QStringList fileNames;
};
FolderListing ReadRecordFolder(const QString& folderPath);

// Entries for the names, each shown by the display name of its shown form,
// sorted by display name alphabetically, ignoring case, in the user's locale;
// equal names keep a stable order by file name.
std::vector<RecordEntry> MakeSortedEntries(const QStringList& fileNames);

// A refresh rebuilds the list when the folder's set of names is not the
// list's set of names (not only when the counts differ).
// listedFiles: the file names of the list's entries (one entry per file).
bool ListingDiffers(const QSet<QString>& listedFiles, const QStringList& folderNames);
