#include "record_list_model.h"

#include "platform/file_names.h"

#include <QTextDocument>

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(entries.size()))
        return {};
    const RecordEntry& e = entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return e.displayName;
    case Qt::ToolTipRole:
        // A tool tip takes any text that looks like markup as markup; the
        // file name is handed over already escaped, so it shows as written.
        return Qt::convertFromPlainText(ShownFileName(e.fileName), Qt::WhiteSpacePre);
    default:
        return {};
    }
}

void RecordListModel::SetEntries(std::vector<RecordEntry> sorted) {
    beginResetModel();
    entries = std::move(sorted);
    endResetModel();
}

void RecordListModel::RemoveEntry(int row) {
    if (row < 0 || row >= int(entries.size()))
        return;
    beginRemoveRows({}, row, row);
    entries.erase(entries.begin() + row);
    endRemoveRows();
}
