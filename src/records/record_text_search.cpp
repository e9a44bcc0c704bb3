#include "record_text_search.h"

#include "records/record_search.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

PhraseFinder::PhraseFinder(QString phrase, const std::atomic<bool>& cancelled)
    : phrase(std::move(phrase)), cancelled(cancelled) {}

void PhraseFinder::Restart() {
    window.clear();
    found = false;
}

bool PhraseFinder::Take(QStringView piece) {
    if (found)
        return false;
    window += piece;
    if (FindInText(window, phrase) >= 0) {
        found = true;
        return false;
    }
    // Case folding keeps each character's length, so a match is as long as
    // the phrase and one that goes on into the next piece begins in the last
    // phrase length - 1 characters; a surrogate pair is kept whole.
    qsizetype keep = std::min(window.size(), std::max<qsizetype>(phrase.size() - 1, 0));
    if (keep > 0 && keep < window.size() && window[window.size() - keep].isLowSurrogate())
        ++keep;
    window.remove(0, window.size() - keep);
    return true;
}

namespace {

// One file of the search. No failure of its reading goes further: such a
// file is passed over as one that cannot be read.
bool FileHolds(const QString& path, const QString& text, const RecordTextFn& read,
               const std::atomic<bool>& cancelled) {
    try {
        PhraseFinder finder(text, cancelled);
        return read(path, finder) && finder.Found();
    } catch (...) {
        return false;
    }
}

} // namespace

int FindInRecords(const std::vector<QString>& paths, int start, const QString& text,
                  const RecordTextFn& read, const std::atomic<bool>& cancelled, int readers) {
    const int count = int(paths.size());
    if (start < 0 || start >= count)
        start = count - 1; // the search then begins at the top
    // Step k of the walk reads file (start + 1 + k) mod count. Blocks of
    // steps are handed out in order; `first` is the earliest step found to
    // hold the text, and no reader goes on past it.
    constexpr int kBlock = 32;
    std::atomic<int> nextBlock{0};
    std::atomic<int> first{count};
    const auto readBlocks = [&] {
        for (;;) {
            const int from = nextBlock.fetch_add(1) * kBlock;
            if (from >= std::min(count, first.load()))
                return;
            const int to = std::min(from + kBlock, count);
            for (int k = from; k < to && k < first.load(); ++k) {
                if (cancelled.load(std::memory_order_relaxed))
                    return;
                if (FileHolds(paths[size_t((start + 1 + k) % count)], text, read, cancelled)) {
                    int seen = first.load();
                    while (k < seen && !first.compare_exchange_weak(seen, k)) {
                    }
                    break;
                }
            }
        }
    };
    std::vector<std::thread> others;
    try {
        for (int r = 1; r < readers; ++r)
            others.emplace_back(readBlocks);
    } catch (const std::exception&) {
        // Fewer threads than asked for read it all the same.
    }
    readBlocks();
    for (std::thread& t : others)
        t.join();
    if (cancelled.load() || first.load() >= count)
        return -1;
    return (start + 1 + first.load()) % count;
}

int TextSearchReaders() {
    // hardware_concurrency may report 0 when unknown, which becomes one reader.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
}

RecordTextSearch::RecordTextSearch(RecordStore& records, Dialogs& dialogs, RecordTextFn read,
                                   QWidget* parent)
    : records(records), dialogs(dialogs), read(std::move(read)), parent(parent) {}

RecordTextSearch::~RecordTextSearch() {
    // The worker uses this object's members, so it must end before they are destroyed; the flag
    // keeps it from starting another file.
    cancelled = true;
    if (worker.joinable())
        worker.join();
}

void RecordTextSearch::Warn(const QString& text) {
    dialogs.MessageBox(parent, text, QCoreApplication::translate("RecordTextSearch", "Search"),
                       MsgIcon::Warning, MsgButtons::Ok);
}

void RecordTextSearch::SearchFor() {
    if (Running())
        return;
    const std::optional<QString> answer = dialogs.InputBox(
        parent,
        QCoreApplication::translate("RecordTextSearch", "Input the text you want to search for:"),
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
    auto search = [this, paths = std::move(paths), start, text = searchText](int readers) {
        try {
            return FindInRecords(paths, start, text, read, cancelled, readers);
        } catch (...) {
            return -1; // nothing left to search with
        }
    };
    try {
        worker = std::thread([this, search] {
            const int hit = search(TextSearchReaders());
            try {
                QMetaObject::invokeMethod(
                    this, [this, hit] { Done(hit); }, Qt::QueuedConnection);
            } catch (...) {
                // No memory even for the answer: the search stays running
                // and passes later requests over, but nothing ends.
            }
        });
    } catch (const std::exception&) {
        // No thread to be had: the window waits for the search instead.
        Done(search(1));
    }
}

void RecordTextSearch::Done(int hit) {
    if (worker.joinable())
        worker.join();
    // The entry is found again by its file: the list may have been rebuilt
    // while the search ran.
    int row = hit >= 0 ? records.RowOfFile(files[size_t(hit)]) : -1;
    if (!continuing && row < 0) {
        Warn(QCoreApplication::translate("RecordTextSearch", "This text does not exist."));
    } else if (continuing && (row < 0 || PassComplete(hit, startedFrom))) {
        Warn(QCoreApplication::translate("RecordTextSearch", "Search complete"));
        searchFrom = -1;
        row = -1;
    } else {
        records.Select(row);
        searchFrom = row;
        hitFileName = files[size_t(hit)];
    }
    emit Finished(row);
}
