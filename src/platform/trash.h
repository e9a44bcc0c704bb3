#pragma once

#include "platform/dialogs.h"
#include "platform/safe_file.h"

#include <QString>

class QWidget;

// The desktop's trash, as the freedesktop.org Trash specification lays it
// out, so the file manager lists what the program took away and its Restore
// puts a file back where it was.
//
// A file on the file system of the user's data folder goes to the home trash,
// $XDG_DATA_HOME/Trash (~/.local/share/Trash; a relative XDG_DATA_HOME is
// ignored), created when missing. A file on another file system goes to the
// trash at the top of that file system: $topdir/.Trash/$uid when the
// administrator made $topdir/.Trash (a real folder with the sticky bit),
// otherwise $topdir/.Trash-$uid, created when missing. A file never goes to
// a trash on another file system: that would be a copy, slow for a large
// file and gone with the medium.
//
// Each trashed file is files/NAME beside info/NAME.trashinfo, which holds the
// path it came from (its bytes percent-encoded, so a name that is not UTF-8
// comes back byte for byte) and the local time it was trashed. The info file
// is created first and exclusively, which claims NAME against another
// program trashing at the same moment; NAME gets a number before its
// extension when it is taken.
enum class TrashOutcome {
    // The file is in the trash.
    Moved,
    // No trash can take the file: none on its file system that the user may
    // write to (a read-only home, a medium without one that cannot be given
    // one). The file is where it was. `error` says why.
    NoTrash,
    // The file itself cannot be taken (it is gone, or its folder may not be
    // changed). The file, if any, is where it was. `error` says why.
    Failed,
};

struct TrashResult {
    TrashOutcome outcome = TrashOutcome::Failed;
    FileError error;
    // Where the file (or its copy) now lies in the trash: the trash's
    // files/NAME, with info/NAME.trashinfo beside it. Empty unless Moved.
    QString trashedPath;
    bool moved() const { return outcome == TrashOutcome::Moved; }
};

// Moves the file (a symbolic link itself, never its target) into the trash.
TrashResult MoveToTrash(const QString& path);

// Puts a copy of the file's bytes into the trash and leaves the file in
// place, for a file about to be overwritten: Restore then gives back what
// was there before. A symbolic link is followed, and the copy is of the file
// it points to, recorded under that file's path. The copy is a second hard
// link where the file system has them (no bytes are copied), else a copy
// with the file's permission bits. Only a regular file can be copied.
TrashResult CopyToTrash(const QString& path);

// What a write about to replace `path` would take away, kept first: the
// regular file there (with followLink, the one a symbolic link leads to) is
// copied into the trash. Nothing there, a link that the write replaces
// (followLink false) and something that is no regular file (which the write
// refuses) keep nothing and give Moved with an empty trashedPath.
TrashResult KeepInTrash(const QString& path, bool followLink);

// The second question when a trash could not take a file, asked before
// anything is destroyed: `what` is the record as the question names it
// ("The record \"x\""), `action` the question itself ("Delete it for
// good?"). The default answer is No. True when the user answered Yes.
bool AskToGoOnWithoutTrash(Dialogs& dialogs, QWidget* parent, const QString& what,
                           const TrashResult& result, const QString& action);
