#pragma once

// records/: the records folder and the list built from it: display names,
// refresh, the name and text searches, add, remove, new and rename.
// Uses: platform/.

#include "platform/safe_file.h"
#include "records/record_list_model.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QString>
#include <QStringList>

// How the folder's records changed, by file name.
struct FolderChanges {
    QStringList added;
    QStringList removed;
    // Files listed before and after whose content was written meanwhile;
    // only a watch of the folder can tell.
    QStringList changed;
    bool IsEmpty() const { return added.isEmpty() && removed.isEmpty() && changed.isEmpty(); }
};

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
    // A rebuild clears the selection. `changes`, when given, receives the
    // names added and removed.
    FileError RefreshRecordList(FolderChanges* changes = nullptr);
    // The same for a change seen the moment it happened (a sync engine's
    // arriving files): a rebuild keeps the selected record selected while
    // its file is still there, as the user had not chosen anything new.
    FileError FollowFolder(FolderChanges* changes = nullptr);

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
    // Whether files that arrived in the folder under the names `arrived` and
    // left it under `left` (hidden ones included) can have changed which
    // records it holds. A listed record written again through a rename
    // changes none, as long as it is still a file.
    bool MayHaveChanged(const QSet<QString>& arrived, const QSet<QString>& left) const;
    // Whether the list has an entry made from `fileName`.
    bool Lists(const QString& fileName) const { return listedFiles.contains(fileName); }

private:
    void Rebuild(const QStringList& fileNames);
    FileError Refresh(bool keepSelection, FolderChanges* changes);

    QString recordFolder;
    RecordListModel& model;
    QItemSelectionModel& selection;
    QSet<QString> listedFiles; // the entries' file names, for the refresh check
};
