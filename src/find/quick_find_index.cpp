/*
 * Keeps the folded names and texts of a folder's records in memory and searches them with several
 * threads. Follow, Recheck and Reread only leave work under queueLock; the reader threads take it
 * in ReaderLoop, where Apply and GatherRecheck turn lists and rechecks into tasks, and Run reads a
 * file and hands the result to Store. The records are guarded by `lock`, which Query holds shared
 * while it scans and builds its rows. Where both locks are held, `lock` is taken first, and
 * ReaderLoop lets go of queueLock before it calls anything that takes `lock`.
 */
#include "quick_find_index.h"

#include "find/text_fold.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

QuickFindTuning DefaultQuickFindTuning() {
    QuickFindTuning tuning;
    // hardware_concurrency may give 0 when the number is not known, so at least one core is
    // assumed. One core gives 1 reader and 1 scanner, 4 cores give 2 and 4, and 16 cores give 4
    // and 8.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // Reading is mostly waiting for the system; the scan is memory bound and
    // stops gaining beyond a few threads on a machine that has other work.
    tuning.readers = std::clamp(cores / 2, 1, 4);
    tuning.scanners = std::clamp(cores, 1, 8);
    return tuning;
}

void GiveWayToTheWindow() {
    // On Linux a thread's nice value is its own. Failing to set it changes
    // nothing but the order of who runs first.
    (void)::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 5);
}

namespace {

// The product wraps at 32 bits and the shift keeps its top nine, so a pair of bytes falls on one
// of 512 bits. Different pairs may share a bit: a clear bit proves that a pair is absent, a set
// one only that it may be there.
quint32 PairBit(unsigned char a, unsigned char b) {
    return (quint32(a) << 8 | b) * 2654435761u >> 23; // 0..511
}

template <typename Mask> void MarkPairs(const QByteArray& text, Mask& mask) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const quint32 bit = PairBit(p[i], p[i + 1]);
        // Bit 130, for example, is bit 2 of mask word 2. A text shorter than two bytes has no pair
        // and marks nothing.
        mask[bit >> 6] |= quint64(1) << (bit & 63);
    }
}

bool Contains(const QByteArray& hay, const QByteArray& needle) {
    return memmem(hay.constData(), size_t(hay.size()), needle.constData(), size_t(needle.size())) !=
           nullptr;
}

// Counts hits that do not overlap: "aa" is found once in "aaa" and twice in "aaaa". The needle
// must not be empty, as the search moves on by its length. The caller sets `*first` to -1, and it
// stays so when nothing is found.
int CountIn(const QByteArray& hay, const QByteArray& needle, qsizetype* first) {
    int count = 0;
    const char* begin = hay.constData();
    const char* end = begin + hay.size();
    for (const char* at = begin; at < end;) {
        const void* found = memmem(at, size_t(end - at), needle.constData(), size_t(needle.size()));
        if (!found)
            break;
        const char* hit = static_cast<const char*>(found);
        if (first && (*first < 0 || hit - begin < *first))
            *first = hit - begin;
        ++count;
        at = hit + needle.size();
    }
    return count;
}

// How much of a hit's line a row shows before and after the hit.
constexpr qsizetype kBefore = 40;
constexpr qsizetype kAfter = 80;
// The first rows show the line as the record has it, read again, when the
// record is small enough for that to be quick; the others the folded line.
constexpr size_t kOriginalRows = 20;
constexpr qint64 kOriginalMax = qint64(256) * 1024;

// The line of the folded `text` around the byte `at`, cut to a readable
// length on character boundaries, with the hit's place in it.
void LineAround(const QByteArray& text, qsizetype at, qsizetype length, QuickFindRow& row) {
    // In UTF-8 the bytes after the first of a character have 10 as their top two bits.
    const auto isTail = [&](qsizetype i) { return (uchar(text[i]) & 0xC0) == 0x80; };
    qsizetype start = text.lastIndexOf('\n', at) + 1;
    if (at - start > kBefore) {
        start = at - kBefore;
        // A cut inside a character would decode as a broken one, so the start moves forward to the
        // next whole character, at most up to the hit.
        while (start < at && isTail(start))
            ++start;
    }
    qsizetype end = text.indexOf('\n', at + length);
    if (end < 0)
        end = text.size();
    if (end - (at + length) > kAfter) {
        end = at + length + kAfter;
        // Here the cut moves back instead, so a character that would be split is left out whole.
        while (end > at + length && end < text.size() && isTail(end))
            --end;
    }
    const QString before = QString::fromUtf8(text.constData() + start, at - start);
    const QString hit = QString::fromUtf8(text.constData() + at, length);
    row.line = before + hit +
               QString::fromUtf8(text.constData() + at + length, end - at - length)
                   .remove(QLatin1Char('\r'));
    // The place is counted in the decoded QChars, not in bytes: an "é" before the hit takes two
    // bytes in the index but moves the hit by one.
    row.lineHitAt = before.size();
    row.lineHitLength = hit.size();
}

// The same from the record's own text; false when its words are not there
// (the file changed since it was read).
bool OriginalLine(const QString& text, const QStringList& words, QuickFindRow& row) {
    const std::vector<TextHit> hits = FindHits(text, words);
    if (hits.empty())
        return false;
    const TextHit& hit = hits.front();
    // These offsets count QChars, where LineAround counts bytes. With no line break before the
    // hit, lastIndexOf gives -1 and the line starts at 0.
    const qsizetype start =
        std::max(text.lastIndexOf(QLatin1Char('\n'), hit.at) + 1, hit.at - kBefore);
    qsizetype end = text.indexOf(QLatin1Char('\n'), hit.at + hit.length);
    end = std::min(end < 0 ? text.size() : end, hit.at + hit.length + kAfter);
    row.line = text.mid(start, end - start);
    row.lineHitAt = hit.at - start;
    row.lineHitLength = hit.length;
    return true;
}

} // namespace

QuickFindIndex::QuickFindIndex(QString folder, QuickFindReadFn read, QuickFindTuning tuning)
    : folder(std::move(folder)), read(std::move(read)), tuning(tuning) {
    // There is at least one reader whatever the tuning says, since without one no list would be
    // worked in.
    for (int i = 0; i < std::max(1, tuning.readers); ++i)
        readers.emplace_back([this] {
            GiveWayToTheWindow();
            ReaderLoop();
        });
}

QuickFindIndex::~QuickFindIndex() {
    {
        // The flag is set under the lock so that a reader between its check and its wait cannot
        // miss the wake-up. Queued tasks are dropped, but a read already under way is waited for
        // by the joins.
        std::lock_guard guard(queueLock);
        stopping = true;
        queue.clear();
    }
    queueChanged.notify_all();
    for (std::thread& t : readers)
        t.join();
}

// The caller holds `lock` exclusively, as the version is written here. A new version makes Store
// drop the results of reads queued earlier for this record; a read that is only a check keeps the
// version.
void QuickFindIndex::Enqueue(Record& record, bool onlyIfChanged) {
    if (!onlyIfChanged)
        record.version = nextVersion++;
    std::lock_guard guard(queueLock);
    queue.push_back({record.fileName, record.version, onlyIfChanged});
}

void QuickFindIndex::Follow(const std::vector<RecordEntry>& entries) {
    // The list is handed to a reader: working it in takes a while at a
    // hundred thousand records, and the window's thread only copies it.
    auto list = std::make_shared<const std::vector<RecordEntry>>(entries);
    {
        std::lock_guard guard(queueLock);
        // A list that no reader has taken yet is replaced, so of several handed over in quick
        // succession only the newest is worked in.
        nextList = std::move(list);
        listPending = true;
    }
    queueChanged.notify_all();
}

void QuickFindIndex::Apply(const std::vector<RecordEntry>& entries) {
    std::vector<Task> tasks;
    {
        std::unique_lock guard(lock);
        QHash<QString, int> rankOf;
        rankOf.reserve(qsizetype(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            rankOf.insert(entries[i].fileName, int(i));
        // Gone records leave by moving the last one into their slot.
        for (size_t slot = 0; slot < records.size();) {
            const auto rank = rankOf.constFind(records[slot].fileName);
            if (rank != rankOf.cend()) {
                records[slot].rank = *rank;
                records[slot].displayName = entries[size_t(*rank)].displayName;
                ++slot;
                continue;
            }
            if (records[slot].state == State::Unread)
                --unread;
            slotOf.remove(records[slot].fileName);
            // The slot is not advanced, so the record moved in is checked next. With A, B and C
            // held and A gone, C moves to slot 0 and is looked up there before B. The test keeps
            // the last record from being moved onto itself.
            if (slot + 1 != records.size()) {
                records[slot] = std::move(records.back());
                slotOf[records[slot].fileName] = slot;
            }
            records.pop_back();
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            if (slotOf.contains(entries[i].fileName))
                continue;
            Record record;
            record.fileName = entries[i].fileName;
            record.displayName = entries[i].displayName;
            record.name = FoldToUtf8(record.displayName);
            record.rank = int(i);
            // Version numbers are not used twice, so a read queued for a record that left the list
            // and came back does not match the new entry.
            record.version = nextVersion++;
            tasks.push_back({record.fileName, record.version, false});
            slotOf.insert(record.fileName, records.size());
            records.push_back(std::move(record));
            ++unread;
        }
    }
    // Taken once the records are free again. Nobody is woken here: ReaderLoop does that after
    // Apply returns.
    std::lock_guard guard(queueLock);
    queue.insert(queue.end(), std::make_move_iterator(tasks.begin()),
                 std::make_move_iterator(tasks.end()));
}

void QuickFindIndex::Recheck() {
    // Called on every refresh tick from the window's thread, which only
    // leaves word: a reader gathers the records to look at.
    {
        std::lock_guard guard(queueLock);
        recheckWanted = true;
    }
    queueChanged.notify_all();
}

void QuickFindIndex::GatherRecheck() {
    std::vector<Task> tasks;
    {
        std::shared_lock guard(lock);
        tasks.reserve(records.size());
        for (const Record& record : records) {
            // An unread record still has its first read to come and needs no check. The others
            // carry their present version, so a Reread that comes before the check has finished
            // makes its result void.
            if (record.state != State::Unread)
                tasks.push_back({record.fileName, record.version, true});
        }
    }
    std::lock_guard guard(queueLock);
    queue.insert(queue.end(), std::make_move_iterator(tasks.begin()),
                 std::make_move_iterator(tasks.end()));
}

void QuickFindIndex::Reread(const QString& fileName) {
    {
        // Exclusive although the table is only looked up, because Enqueue changes the record's
        // version.
        std::unique_lock guard(lock);
        const auto slot = slotOf.constFind(fileName);
        if (slot == slotOf.cend())
            return;
        Enqueue(records[*slot], false);
    }
    queueChanged.notify_all();
}

bool QuickFindIndex::Busy() const {
    std::lock_guard guard(queueLock);
    // A task leaves the queue before it is run, so inFlight is what keeps this true while the work
    // is being done.
    return !queue.empty() || inFlight > 0 || nextList || recheckWanted;
}

void QuickFindIndex::WaitUntilIdle() const {
    std::unique_lock guard(queueLock);
    queueChanged.wait(guard, [this] {
        return stopping || (queue.empty() && inFlight == 0 && !nextList && !recheckWanted);
    });
}

// Runs on each reader thread until `stopping` is set. queueLock is held except while a piece of
// work is carried out, so the queue, the flags and inFlight change together. A waiting list goes
// first, then a recheck, then single reads.
void QuickFindIndex::ReaderLoop() {
    std::unique_lock guard(queueLock);
    for (;;) {
        // One reader at a time works a list or a recheck in, so two lists
        // handed over in a row are taken in that order.
        queueChanged.wait(guard, [this] {
            return stopping || ((nextList || recheckWanted) && !applying) || !queue.empty();
        });
        if (stopping)
            return;
        if (nextList && !applying) {
            const std::shared_ptr<const std::vector<RecordEntry>> list = std::move(nextList);
            nextList.reset();
            applying = true;
            ++inFlight;
            guard.unlock();
            Apply(*list);
            guard.lock();
            applying = false;
            // Another list may have come in during Apply, and then answers stay incomplete. Apply
            // has already counted the new records in `unread`, so there is no moment at which they
            // are covered by neither.
            listPending = nextList != nullptr;
            --inFlight;
            // Wakes the other readers for the tasks just queued, and for a list or recheck that
            // had to wait while `applying` was set.
            queueChanged.notify_all();
            continue;
        }
        // After the list, so the records it added are looked at too.
        if (recheckWanted && !applying) {
            recheckWanted = false;
            applying = true;
            ++inFlight;
            guard.unlock();
            GatherRecheck();
            guard.lock();
            applying = false;
            --inFlight;
            queueChanged.notify_all();
            continue;
        }
        const Task task = std::move(queue.front());
        queue.pop_front();
        ++inFlight;
        guard.unlock();
        Run(task);
        guard.lock();
        --inFlight;
        if (queue.empty() && inFlight == 0)
            queueChanged.notify_all();
    }
}

// Works without queueLock, and holds `lock` only to compare size and time, so a slow file holds up
// neither queries nor other readers. The result is gathered in a record of its own and put in
// place by Store.
void QuickFindIndex::Run(const Task& task) {
    const QString path = folder + QLatin1Char('/') + task.fileName;
    Record done;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The size stays -1 here, so a later recheck sees a difference as soon as the file is
        // there again.
        done.state = State::Unreadable;
    } else {
        done.size = st.st_size;
        done.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (task.onlyIfChanged) {
            std::shared_lock guard(lock);
            const auto slot = slotOf.constFind(task.fileName);
            if (slot == slotOf.cend())
                return;
            const Record& held = records[*slot];
            if (held.size == done.size && held.mtimeNs == done.mtimeNs)
                return;
        }
        // Decided from the size alone, before anything is read.
        if (st.st_size > tuning.largeFile) {
            done.state = State::NameOnly;
        } else if (const std::optional<QString> text = read(path)) {
            done.text = FoldToUtf8(*text);
            // The text is kept for as long as the record is, so spare room left by the folding is
            // given back.
            done.text.squeeze();
            if (tuning.pairMask)
                MarkPairs(done.text, done.mask);
            done.state = State::Read;
        } else {
            // Size and time are stored with this state too, so a recheck tries the file again only
            // after one of them has changed.
            done.state = State::Unreadable;
        }
    }
    Store(task, std::move(done));
}

// Looks the slot up afresh, since Apply may have moved or removed the record during the read. If
// the read was queued with version 7 and a Reread has since made it 9, the result is thrown away
// and the later task fills the record.
void QuickFindIndex::Store(const Task& task, Record&& done) {
    std::unique_lock guard(lock);
    const auto slot = slotOf.constFind(task.fileName);
    if (slot == slotOf.cend())
        return;
    Record& record = records[*slot];
    // A change queued since this read began reads the file again anyway.
    if (record.version != task.version)
        return;
    // Only the first result stored for a record counts down; later reads replace a state that is
    // no longer Unread.
    if (record.state == State::Unread)
        --unread;
    record.text = std::move(done.text);
    record.state = done.state;
    record.size = done.size;
    record.mtimeNs = done.mtimeNs;
    std::copy(std::begin(done.mask), std::end(done.mask), std::begin(record.mask));
}

std::optional<QuickFindAnswer> QuickFindIndex::Query(const QString& typed,
                                                     const std::atomic<quint64>& generation,
                                                     quint64 mine, int maxRows) const {
    QuickFindAnswer answer;
    answer.typed = typed;
    const QStringList folded = FoldedWords(typed);
    if (folded.isEmpty())
        return answer;
    // Names are searched for the typed text as one phrase, with runs of spaces made one, while
    // texts need only hold each word somewhere. For "red  car" a name must hold "red car", but a
    // text may have the two words far apart.
    const QByteArray whole = FoldToUtf8(typed.simplified());
    std::vector<QByteArray> words;
    std::vector<std::array<quint64, kMaskWords>> wordMasks;
    for (const QString& word : folded) {
        words.push_back(word.toUtf8());
        std::array<quint64, kMaskWords> mask{};
        MarkPairs(words.back(), mask);
        wordMasks.push_back(mask);
    }
    const auto stale = [&] { return generation.load(std::memory_order_relaxed) != mine; };

    // Held until the answer is done, because the matches refer to records by slot and the scanning
    // threads read them under this lock. Follow and Recheck do not wait for it, but storing a read
    // does.
    std::shared_lock guard(lock);
    answer.complete = unread == 0 && !listPending;
    struct Match {
        int kind;
        int rank;
        size_t slot;
    };
    constexpr size_t kChunk = 512;
    std::atomic<size_t> nextChunk{0};
    // One thread for each begun chunk, up to the tuning's limit: 1300 records give 1300 / 512 + 1
    // = 3 threads.
    const int threads = std::max(1, std::min(tuning.scanners, int(records.size() / kChunk) + 1));
    std::vector<std::vector<Match>> found(static_cast<size_t>(threads));
    const auto scan = [&](std::vector<Match>& out) {
        for (;;) {
            // The counter gives each chunk to one thread, and each thread adds to its own list, so
            // neither needs a lock. A newer query is noticed between chunks.
            const size_t from = nextChunk.fetch_add(1) * kChunk;
            if (from >= records.size() || stale())
                return;
            const size_t to = std::min(from + kChunk, records.size());
            for (size_t slot = from; slot < to; ++slot) {
                const Record& r = records[slot];
                if (const void* at = memmem(r.name.constData(), size_t(r.name.size()),
                                            whole.constData(), size_t(whole.size()))) {
                    out.push_back({at == r.name.constData() ? 0 : 1, r.rank, slot});
                    continue;
                }
                // Names are matched in any state, texts only once they have been read.
                if (r.state != State::Read)
                    continue;
                bool all = true;
                for (size_t w = 0; w < words.size() && all; ++w) {
                    if (tuning.pairMask) {
                        for (int m = 0; m < kMaskWords; ++m) {
                            // Every bit of the word must be set in the record's mask; one missing
                            // bit rules the record out without touching its text. A word of one
                            // byte has an empty mask, passes here and is decided by Contains.
                            if ((wordMasks[w][size_t(m)] & r.mask[m]) != wordMasks[w][size_t(m)]) {
                                all = false;
                                break;
                            }
                        }
                    }
                    all = all && Contains(r.text, words[w]);
                }
                if (all)
                    out.push_back({2, r.rank, slot});
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back([&scan, &found, t] {
            GiveWayToTheWindow();
            scan(found[size_t(t)]);
        });
    }
    // The calling thread takes part as well, so a small index is searched without starting
    // another.
    scan(found[0]);
    for (std::thread& t : helpers)
        t.join();
    // Tested only after the joins, since the helpers use this function's local variables by
    // reference.
    if (stale())
        return std::nullopt;

    std::vector<Match> matches;
    for (std::vector<Match>& part : found)
        matches.insert(matches.end(), part.begin(), part.end());
    answer.total = int(matches.size());
    const auto before = [](const Match& a, const Match& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.rank < b.rank;
    };
    const size_t shown = std::min(matches.size(), size_t(std::max(0, maxRows)));
    // Which thread found a match is a matter of chance, so the order is made here from kind and
    // list position. Only the rows to be shown are sorted; `total` has already counted the rest.
    std::partial_sort(matches.begin(), matches.begin() + std::ptrdiff_t(shown), matches.end(),
                      before);
    for (size_t i = 0; i < shown; ++i) {
        const Record& r = records[matches[i].slot];
        QuickFindRow row;
        row.kind = QuickFindRow::Kind(matches[i].kind);
        row.fileName = r.fileName;
        row.displayName = r.displayName;
        row.nameOnly = r.state == State::NameOnly;
        qsizetype first = -1;
        qsizetype firstLength = 0;
        // The hits of all words are added up, and the earliest of them picks the line to show. A
        // record found by its name may hold none of the words, and then its line stays empty.
        for (const QByteArray& word : words) {
            qsizetype at = -1;
            row.hits += CountIn(r.text, word, &at);
            if (at >= 0 && (first < 0 || at < first)) {
                first = at;
                firstLength = word.size();
            }
        }
        if (first >= 0) {
            std::optional<QString> original;
            if (i < kOriginalRows && r.size <= kOriginalMax) {
                // Reading a file is the slow step of building a row, so a newer query is looked
                // for before each one.
                if (stale())
                    return std::nullopt;
                original = read(folder + QLatin1Char('/') + r.fileName);
            }
            if (!original || !OriginalLine(*original, folded, row))
                LineAround(r.text, first, firstLength, row);
        }
        answer.rows.push_back(std::move(row));
    }
    if (stale())
        return std::nullopt;
    return answer;
}

qint64 QuickFindIndex::HeldBytes() const {
    std::shared_lock guard(lock);
    // Counts the room reserved, not just what is in use; the masks are part of sizeof(Record). A
    // QString's capacity is in characters of two bytes, hence the doubling below.
    qint64 bytes = qint64(records.capacity()) * qint64(sizeof(Record));
    for (const Record& r : records) {
        bytes += r.text.capacity() + r.name.capacity() +
                 (r.fileName.capacity() + r.displayName.capacity()) * 2;
    }
    return bytes;
}

qint64 QuickFindIndex::FileBytes() const {
    std::shared_lock guard(lock);
    qint64 bytes = 0;
    // A size of -1, for a record not yet read or a file not found, counts as nothing.
    for (const Record& r : records)
        bytes += std::max<qint64>(0, r.size);
    return bytes;
}
