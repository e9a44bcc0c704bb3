#pragma once

#include "platform/dialogs.h"
#include "records/record_store.h"

class QWidget;

// Adding a record by copying a file into the record folder, and removing
// one by deleting its file.
class RecordOps {
public:
    RecordOps(RecordStore& records, Dialogs& dialogs, QWidget* parent);

    // Silent, as a copy of any file should be, except for the two questions
    // a name collision raises: replacing another record is asked first, and
    // a file that is that very record is refused.
    void Add();
    // Asks before deleting the selected record (the first one when none is
    // selected); a deletion that fails is reported and the entry stays.
    void Remove();

private:
    bool Ask(const QString& text);
    void ShowError(const QString& text);

    RecordStore& records;
    Dialogs& dialogs;
    QWidget* parent;
};
