#pragma once

#include "records/record_list_model.h"
#include "records/record_store.h"

#include <QItemSelectionModel>

// A record store over a real folder, as the window has it.
struct FolderStore {
    explicit FolderStore(const QString& folder) : store(folder, model, selection) {}
    RecordListModel model;
    QItemSelectionModel selection{&model};
    RecordStore store;
};
