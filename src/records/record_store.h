#pragma once

// records/: the records folder and the list built from it: display names,
// refresh, the name and text searches, add, remove, new and rename.
// Uses: platform/.

#include "platform/safe_file.h"
#include "records/record_list_model.h"

#include <QItemSelectionModel>
#include <QString>

// The record folder and the record list built from it. It works on the
// list's model and selection only, so it needs no widget.
class RecordStore {
public:
    RecordStore(QString recordFolder, RecordListModel& model, QItemSelectionModel& selection);

    QString RecordFolderPath() const { return recordFolder; }

    // Reads the folder and rebuilds the list; on failure the list keeps its
    // entries and the failure is returned.
    FileError LoadRecordList();
    // Rebuilds the list only when the folder's names are no longer the
    // list's; otherwise the entries and the selection stay as they are.
    FileError RefreshRecordList();

    int Count() const { return model.rowCount(); }
    const std::vector<RecordEntry>& Entries() const { return model.Entries(); }
    int SelectedIndex() const; // -1 when none is selected
    void Select(int row);
    QString EntryText(int row) const;
    QString EntryFileName(int row) const;
    QString EntryFullPath(int row) const;
    // The row of the entry made from `fileName`, -1 when there is none: an
    // entry is found again by its file after the list may have been rebuilt.
    int RowOfFile(const QString& fileName) const;
    void RemoveEntry(int row);

private:
    void Rebuild(const QStringList& fileNames);

    QString recordFolder;
    RecordListModel& model;
    QItemSelectionModel& selection;
    QSet<QString> listedFiles; // the entries' file names, for the refresh check
};
