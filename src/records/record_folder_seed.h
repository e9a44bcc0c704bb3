#pragma once

#include "platform/data_folder.h"
#include "platform/safe_file.h"

#include <QList>
#include <QString>

class Dialogs;

struct SeedFailure {
    QString path; // the seed file (or folder) that could not be copied
    FileError error;
};

struct SeedResult {
    bool seeded = false; // the folder was new or empty and was filled
    int copied = 0;
    QList<SeedFailure> failures;
};

// Fills a new per-user records folder from the installed, read-only one: the
// folder (and the folders above it) is created, then every file of the seed
// and of its sub-folders is copied in. This happens only while the folder
// holds nothing but hidden entries (a sync tool's marker), so records the
// user removed never come back, and a file already there is never
// overwritten. A folder that cannot be created is left to the record list's
// own load error, which names it.
SeedResult SeedRecordFolder(const QString& seed, const QString& folder);

// The one message for the files that could not be copied: the program's
// error layout, one Error line for each file.
QString SeedFailureText(const QList<SeedFailure>& failures);

// The start's folder: chosen, seeded when it is a new per-user folder, and
// any file that could not be copied reported in one box.
DataFolder PrepareDataFolder(const QString& given, const DataFolderPlaces& places,
                             Dialogs& dialogs);
