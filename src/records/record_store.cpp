/*
 * Keeps the record list in step with its folder: a reading of the folder becomes sorted entries in
 * the model, and the same names are kept as a set. Rebuild replaces both together and RemoveEntry
 * takes a name out of both, since a refresh compares the next reading with the set alone. Rows are
 * only positions in the current entries, so a selection is carried over a rebuild by file name.
 */
#include "record_store.h"

#include <QFileInfo>

RecordStore::RecordStore(QString recordFolder, RecordListModel& model,
                         QItemSelectionModel& selection)
    : recordFolder(std::move(recordFolder)), model(model), selection(selection) {}

void RecordStore::Rebuild(const QStringList& fileNames) {
    selection.clear();
    model.SetEntries(MakeSortedEntries(fileNames));
    listedFiles = QSet<QString>(fileNames.begin(), fileNames.end());
}

int RecordStore::RowOfFile(const QString& fileName) const {
    const std::vector<RecordEntry>& entries = model.Entries();
    for (size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].fileName == fileName)
            return int(row);
    }
    return -1;
}

void RecordStore::RemoveEntry(int row) {
    // The name is looked up by row, so this comes before the model drops the row. With a, b, c and
    // row 1, the other order would take c out of the set instead of b.
    listedFiles.remove(EntryFileName(row));
    model.RemoveEntry(row);
}

FileError RecordStore::LoadRecordList() {
    const FolderListing listing = ReadRecordFolder(recordFolder);
    if (!listing.error.ok())
        return listing.error;
    Rebuild(listing.fileNames);
    return {};
}

FileError RecordStore::RefreshRecordList(FolderChanges* changes) {
    return Refresh(false, changes);
}

FileError RecordStore::FollowFolder(FolderChanges* changes) {
    return Refresh(true, changes);
}

FileError RecordStore::Refresh(bool keepSelection, FolderChanges* changes) {
    const FolderListing listing = ReadRecordFolder(recordFolder);
    if (!listing.error.ok())
        return listing.error;
    if (!ListingDiffers(listedFiles, listing.fileNames))
        return {};
    // Compared before Rebuild overwrites listedFiles. Names are appended to what the caller's
    // lists already hold: a, b listed and b, c in the folder add c and remove a.
    if (changes) {
        const QSet<QString> now(listing.fileNames.begin(), listing.fileNames.end());
        for (const QString& name : listing.fileNames) {
            if (!listedFiles.contains(name))
                changes->added.append(name);
        }
        for (const QString& name : std::as_const(listedFiles)) {
            if (!now.contains(name))
                changes->removed.append(name);
        }
    }
    // Read before Rebuild clears the selection; with nothing selected, row -1 gives an empty name
    // and nothing is restored.
    const QString selected = keepSelection ? EntryFileName(SelectedIndex()) : QString();
    Rebuild(listing.fileNames);
    // If the file has gone, RowOfFile gives -1 and Select leaves nothing selected.
    if (!selected.isEmpty())
        Select(RowOfFile(selected));
    return {};
}

int RecordStore::SelectedIndex() const {
    const QModelIndexList rows = selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void RecordStore::Select(int row) {
    if (row < 0 || row >= Count()) {
        selection.clear();
        return;
    }
    const QModelIndex index = model.index(row);
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QString RecordStore::EntryText(int row) const {
    if (row < 0 || row >= Count())
        return {};
    return model.Entries()[size_t(row)].displayName;
}

QString RecordStore::EntryFileName(int row) const {
    if (row < 0 || row >= Count())
        return {};
    return model.Entries()[size_t(row)].fileName;
}

QString RecordStore::EntryFullPath(int row) const {
    // A bad row would otherwise yield the folder's path with a slash.
    if (row < 0 || row >= Count())
        return {};
    return recordFolder + QLatin1Char('/') + EntryFileName(row);
}

// Leans towards true: a new subfolder counts as well, and the refresh then finds equal names and
// keeps the list.
bool RecordStore::MayHaveChanged(const QSet<QString>& arrived, const QSet<QString>& left) const {
    const auto isRecordName = [](const QString& name) {
        return !name.startsWith(QLatin1Char('.'));
    };
    for (const QString& name : left) {
        if (isRecordName(name))
            return true;
    }
    for (const QString& name : arrived) {
        // A listed name that arrived again must still be a file: a link to
        // nowhere put in a record's place is none.
        if (isRecordName(name) && (!listedFiles.contains(name) ||
                                   !QFileInfo(recordFolder + QLatin1Char('/') + name).isFile()))
            return true;
    }
    return false;
}
