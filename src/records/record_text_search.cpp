#include "record_text_search.h"

#include "records/record_search.h"

#include <QMetaObject>

int FindInRecords(const std::vector<QString>& paths, int start, const QString& text,
                  const RecordTextFn& read, const std::atomic<bool>& cancelled) {
    const int count = int(paths.size());
    if (start < 0 || start >= count)
        start = count - 1; // the search then begins at the top
    int i = start;
    for (int step = 0; step < count; ++step) {
        if (cancelled.load(std::memory_order_relaxed))
            return -1;
        i = i + 1 == count ? 0 : i + 1;
        const std::optional<QString> content = read(paths[size_t(i)]);
        if (content && FindInText(*content, text) >= 0)
            return i;
    }
    return -1;
}

RecordTextSearch::RecordTextSearch(RecordStore& records, Dialogs& dialogs, RecordTextFn read,
                                   QWidget* parent)
    : records(records), dialogs(dialogs), read(std::move(read)), parent(parent) {}

RecordTextSearch::~RecordTextSearch() {
    cancelled = true;
    if (worker.joinable())
        worker.join();
}

void RecordTextSearch::Warn(const QString& text) {
    dialogs.MessageBox(parent, text, QStringLiteral("Search"), MsgIcon::Warning, MsgButtons::Ok);
}

void RecordTextSearch::SearchFor() {
    if (Running())
        return;
    const std::optional<QString> answer =
        dialogs.InputBox(parent, QStringLiteral("Input the text you want to search for:"),
                         QStringLiteral("Notelode"));
    searchText = answer.value_or(QString());
    if (searchText.isEmpty())
        return;
    Start(records.SelectedIndex(), false);
}

void RecordTextSearch::ContinueSearch() {
    if (Running() || searchText.isEmpty())
        return;
    Start(searchFrom, true);
}

void RecordTextSearch::Start(int start, bool continuingSearch) {
    continuing = continuingSearch;
    startedFrom = start;
    files.clear();
    files.reserve(records.Entries().size());
    for (const RecordEntry& entry : records.Entries())
        files.push_back(entry.fileName);

    std::vector<QString> paths;
    paths.reserve(files.size());
    const QString folder = records.RecordFolderPath() + QLatin1Char('/');
    for (const QString& file : files)
        paths.push_back(folder + file);
    cancelled = false;
    worker = std::thread([this, paths = std::move(paths), start, text = searchText] {
        const int hit = FindInRecords(paths, start, text, read, cancelled);
        QMetaObject::invokeMethod(
            this, [this, hit] { Done(hit); }, Qt::QueuedConnection);
    });
}

void RecordTextSearch::Done(int hit) {
    worker.join();
    // The entry is found again by its file: the list may have been rebuilt
    // while the search ran.
    int row = -1;
    if (hit >= 0) {
        const std::vector<RecordEntry>& entries = records.Entries();
        for (size_t r = 0; r < entries.size() && row < 0; ++r) {
            if (entries[r].fileName == files[size_t(hit)])
                row = int(r);
        }
    }
    if (!continuing && row < 0) {
        Warn(QStringLiteral("This text does not exist."));
    } else if (continuing && (row < 0 || PassComplete(hit, startedFrom))) {
        Warn(QStringLiteral("Search complete"));
        searchFrom = -1;
        row = -1;
    } else {
        records.Select(row);
        searchFrom = row;
        hitFileName = files[size_t(hit)];
    }
    emit Finished(row);
}
