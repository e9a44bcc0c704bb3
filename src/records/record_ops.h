#pragma once

#include "platform/dialogs.h"
#include "records/record_store.h"

#include <optional>

class QWidget;

// Adding a record by copying a file into the record folder, and removing
// one by deleting its file.
class RecordOps {
public:
    RecordOps(RecordStore& records, Dialogs& dialogs, QWidget* parent);

    // Silent, as a copy of any file should be, except for the two questions
    // a name collision raises: replacing another record is asked first, and
    // a file that is that very record is refused. The record replaced goes
    // to the trash first (see KeptBeforeReplacing).
    void Add();
    // Asks before removing the selected record (the first one when none is
    // selected) and moves its file to the trash; where no trash can take it,
    // a second question offers to delete it for good. A removal that fails
    // is reported and the entry stays.
    void Remove();

    // Asks for a name and creates the empty record NAME.txt, never replacing
    // a file; a name in use by any record is refused, as is one that cannot
    // be a file name here. The new entry is selected. Returns its file name,
    // or nothing when no record was made. The box starts with `proposed`.
    std::optional<QString> New(const QString& proposed = QString());

    // Asks for the selected record's new name (nothing happens when none is
    // selected), proposing the current one, and renames its file keeping
    // the extension, never onto an existing file. The renamed entry is
    // selected. Returns the old and new full paths, or nothing.
    struct Renamed {
        QString from;
        QString to;
    };
    std::optional<Renamed> Rename();

private:
    // Why `name` cannot be the name of the record file `fileName`, or empty.
    // `keeping`: the file being renamed, which may keep its display name.
    QString Refusal(const QString& name, const QString& fileName, const QString& keeping);
    // Reports a failed create or rename; false when there was none.
    bool Failed(const FileError& error, const QString& intro, const QString& fileName);
    void SelectFile(const QString& fileName);
    // "The record \"NAME\"", as the trash's second question names it.
    static QString RecordNamed(const QString& shownName);
    // Keeps the file about to be replaced in the trash; where no trash can
    // take it, asks whether to replace it for good. False: leave it alone.
    bool KeptBeforeReplacing(const QString& path, const QString& shownName);
    bool Ask(const QString& text);
    void ShowError(const QString& text);

    RecordStore& records;
    Dialogs& dialogs;
    QWidget* parent;
};
