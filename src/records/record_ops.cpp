#include "record_ops.h"

#include "platform/file_names.h"
#include "records/record_file_copy.h"

RecordOps::RecordOps(RecordStore& records, Dialogs& dialogs, QWidget* parent)
    : records(records), dialogs(dialogs), parent(parent) {}

bool RecordOps::Ask(const QString& text) {
    return dialogs.MessageBox(parent, text, QStringLiteral("sure?"), MsgIcon::Question,
                              MsgButtons::YesNo) == MsgResult::Yes;
}

void RecordOps::ShowError(const QString& text) {
    dialogs.MessageBox(parent, text, QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
}

void RecordOps::Add() {
    const std::optional<QString> chosen =
        dialogs.OpenFileDialog(parent, QStringLiteral("Add file"), QStringLiteral("All files (*)"));
    if (!chosen)
        return;

    RecordFileCopy copy(*chosen, records.RecordFolderPath());
    if (copy.SourceError().ok()) {
        if (copy.DestinationIsSource()) {
            ShowError(QStringLiteral("The file \"") + VisibleFileName(copy.FileName()) +
                      QStringLiteral("\" is this record itself and cannot be added again."));
        } else {
            const bool exists = copy.DestinationExists();
            if (!exists || Ask(QStringLiteral("Really replace recordset \"") +
                               VisibleFileName(copy.FileName()) + QStringLiteral("\"?")))
                copy.CopyIn(exists); // a failed copy is not reported
        }
    }
    records.RefreshRecordList();
}

void RecordOps::Remove() {
    if (records.Count() == 0)
        return;
    // A folder that cannot be read leaves the list as it is; deleting from
    // it then reports its own failure.
    records.RefreshRecordList();
    if (records.Count() == 0)
        return;
    if (records.SelectedIndex() < 0)
        records.Select(0);

    // The question is modal and the refresh tick still runs behind it, so
    // the entry is held by its file, not by its position.
    const int asked = records.SelectedIndex();
    const QString fileName = records.EntryFileName(asked);
    const QString path = records.EntryFullPath(asked);
    if (!Ask(QStringLiteral("Really delete recordset \"") + records.EntryText(asked) +
             QStringLiteral("\"?")))
        return;

    const FileError error = DeleteRecordFile(path);
    if (!error.ok()) {
        ShowError(ErrorLayoutText(QStringLiteral("An error occured while deleting the record:"),
                                  error.number, error.description));
        return;
    }
    const std::vector<RecordEntry>& entries = records.Entries();
    for (size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].fileName == fileName) {
            records.RemoveEntry(int(row));
            break;
        }
    }
}
