#pragma once

#include "records/record_rules.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The names that sync engines and this program give the losing side of a
// conflict, kept beside the record it conflicts with. The copies stay
// records of their own in the list; these rules only tell which record a
// copy belongs to, so the two can be compared.
enum class ConflictEngine {
    Syncthing, // NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.ext
    Nextcloud, // NAME (conflicted copy [USER ]YYYY-MM-DD HHMMSS).ext,
               // NAME_conflict-YYYYMMDD-HHMMSS.ext
    Dropbox,   // NAME (HOST's conflicted copy YYYY-MM-DD[ (N)]).ext
    Notelode,  // NAME (conflict YYYY-MM-DD HHMM[, N]).ext
    Recovered, // NAME (recovered YYYY-MM-DD HHMM[, N]).ext
};

struct ConflictCopy {
    // The file name of the record the copy was made from, byte for byte
    // the copy's own but for the conflict's mark.
    QString originalName;
    ConflictEngine engine = ConflictEngine::Syncthing;
    // When the conflict was found, in local time as the names give it; a
    // name with a date only gives midnight.
    QDateTime when;
};

// What a file name says when it is a conflict copy's; nothing for any other
// name. Only the mark and the extension after it are read, so a name with
// bytes that are not UTF-8 keeps them in `originalName`.
std::optional<ConflictCopy> ConflictCopyOf(const QString& fileName);

// The record and the conflict copy that Compare takes for the list's entry
// at `row`: a copy and its record, or a record and the oldest of its copies.
// Nothing when the entry is neither, or its record is not in the list.
struct ConflictPair {
    QString recordFile;
    QString copyFile;
};
std::optional<ConflictPair> ConflictPairFor(const std::vector<RecordEntry>& entries, int row);
