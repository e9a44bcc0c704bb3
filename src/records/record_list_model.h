#pragma once

#include "records/record_rules.h"

#include <QAbstractListModel>
#include <vector>

// The record list's entries, kept sorted by whoever fills it. Each row keeps
// the file it was made from.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<RecordEntry>& Entries() const { return entries; }
    void SetEntries(std::vector<RecordEntry> sorted);
    void RemoveEntry(int row);

private:
    std::vector<RecordEntry> entries;
};
