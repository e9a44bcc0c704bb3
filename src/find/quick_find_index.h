#pragma once

// find/: Quick find: the folding, the index of the records' folded text, the
// query thread and the F3 step rule. Uses: records/, platform/.

#include "records/record_rules.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

// A record's whole text as Open shows it, or nothing when the file cannot
// be read. Called on the index's own threads, so it must keep no shared state.
using QuickFindReadFn = std::function<std::optional<QString>(const QString& path)>;

// One result of Quick find.
struct QuickFindRow {
    // Names that begin with the typed text come first, then names that hold
    // it, then records whose text holds every typed word.
    enum class Kind { NameStart, NameHolds, Text };
    Kind kind = Kind::Text;
    QString fileName;
    QString displayName;
    // Occurrences of the typed words in the record's text.
    int hits = 0;
    // The line of the first hit, as the index holds it (folded), and the
    // hit's place in it; empty when the text holds none of the words.
    QString line;
    qsizetype lineHitAt = -1;
    qsizetype lineHitLength = 0;
    // The file is too large to be searched by its text; only its name was.
    bool nameOnly = false;
};

struct QuickFindAnswer {
    QString typed;
    // The first rows in result order (see QuickFindRow::Kind), each group in
    // list order; `total` counts every matching record.
    std::vector<QuickFindRow> rows;
    int total = 0;
    // False while records are still being read: the answer covers only
    // those read so far.
    bool complete = true;
};

// How the index is built and searched; the benchmark tries each side by side.
struct QuickFindTuning {
    // Threads that read the records.
    int readers = 4;
    // Threads that scan the texts for one query.
    int scanners = 8;
    // A file larger than this is indexed by its name only.
    qint64 largeFile = qint64(64) * 1024 * 1024;
    // Keep a small mask of each record's letter pairs, so a query skips
    // the records that cannot hold its words without reading their text.
    bool pairMask = true;
};
QuickFindTuning DefaultQuickFindTuning();

// Lowers the calling thread's priority a little, so the index's readers and
// scanners give way to the window's thread whenever both want a processor.
void GiveWayToTheWindow();

// The folded text of every record in the folder, kept in memory and searched
// on every key. The list tells it which records there are (Follow); reader
// threads read them in the background, decoded as Open decodes them, and
// Recheck or Reread read again what changed. Every function may be called
// from the window's thread while queries run on others.
class QuickFindIndex {
public:
    QuickFindIndex(QString folder, QuickFindReadFn read,
                   QuickFindTuning tuning = DefaultQuickFindTuning());
    ~QuickFindIndex();
    QuickFindIndex(const QuickFindIndex&) = delete;
    QuickFindIndex& operator=(const QuickFindIndex&) = delete;

    // The record list as it is now, in list order: records no longer in it
    // are dropped, new ones are queued for reading. Worked in by a reader;
    // answers say they are incomplete until it is.
    void Follow(const std::vector<RecordEntry>& entries);
    // Every record's file is looked at again and read again when its size or
    // time changed (a change made outside the program).
    void Recheck();
    // One record's file is read again (the program wrote it).
    void Reread(const QString& fileName);

    // True until every queued read and recheck is done.
    bool Busy() const;
    // Blocks until no read is queued (the benchmark, the tests).
    void WaitUntilIdle() const;

    // The records whose name or text matches `typed`, with up to `maxRows`
    // rows worked out. Gives nothing when `generation` moves away from
    // `mine` before the answer is ready: a newer query is waiting.
    std::optional<QuickFindAnswer> Query(const QString& typed,
                                         const std::atomic<quint64>& generation, quint64 mine,
                                         int maxRows = 200) const;

    // The bytes held for the records' texts, names and masks, and the sizes
    // of the files they were read from.
    qint64 HeldBytes() const;
    qint64 FileBytes() const;

private:
    static constexpr int kMaskWords = 8; // 512 bits

    enum class State : quint8 { Unread, Read, NameOnly, Unreadable };
    struct Record {
        QString fileName;
        QString displayName;
        QByteArray name; // folded display name, UTF-8
        QByteArray text; // folded text, UTF-8
        int rank = 0;    // list position
        State state = State::Unread;
        qint64 size = -1; // what the file was when it was read
        qint64 mtimeNs = 0;
        quint64 version = 0; // a read queued before the last change is dropped
        quint64 mask[kMaskWords] = {};
    };
    struct Task {
        QString fileName;
        quint64 version = 0;
        bool onlyIfChanged = false;
    };

    void ReaderLoop();
    void Apply(const std::vector<RecordEntry>& entries);
    void GatherRecheck();
    void Run(const Task& task);
    void Enqueue(Record& record, bool onlyIfChanged);
    void Store(const Task& task, Record&& read);

    QString folder;
    QuickFindReadFn read;
    QuickFindTuning tuning;

    mutable std::shared_mutex lock; // the records
    std::vector<Record> records;
    QHash<QString, size_t> slotOf;
    int unread = 0;
    quint64 nextVersion = 1;

    mutable std::mutex queueLock;
    mutable std::condition_variable queueChanged;
    std::deque<Task> queue;
    // The list handed over last, not yet worked in; whether a recheck was
    // asked for; and whether a reader is working either in.
    std::shared_ptr<const std::vector<RecordEntry>> nextList;
    bool recheckWanted = false;
    bool applying = false;
    std::atomic<bool> listPending{false};
    int inFlight = 0;
    bool stopping = false;
    std::vector<std::thread> readers;
};
