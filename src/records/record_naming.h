#pragma once

#include "platform/safe_file.h"

#include <QString>

// Names typed for a new or renamed record. A record is a file directly in the
// record folder, shown by its name without the last extension, so the typed
// name must be a file name here that the list will show as typed.

// Why `name` cannot become the record file `fileName` in `folder`, or an empty
// text when it can. Only the name itself is judged here, not whether a record
// of that name exists already.
QString RecordNameRefusal(const QString& name, const QString& fileName, const QString& folder);

// The file name of a record renamed to `name`: the old file's extension stays
// (`letter.2004.doc` renamed to "memo" becomes `memo.doc`).
QString RenamedFileName(const QString& oldFileName, const QString& name);

// Creates an empty file. Created exclusively: a file, folder or link that has
// the name already is never touched, and that case gives kErrFileAlreadyExists.
FileError CreateEmptyRecordFile(const QString& path);

// Gives a file another name in the same folder; never replaces a file that
// has the new name (kErrFileAlreadyExists then).
FileError RenameRecordFile(const QString& from, const QString& to);
