/*
 * Writes a journal on a thread of its own, so that handing over an edit does not wait for the
 * disk. Create or Adopt gives the writer a descriptor; Append and AppendEdit then queue pieces
 * under the mutex, and Run takes the whole queue, writes it unlocked and syncs it. Two counters
 * link the sides: `handedOver` counts the pieces queued and `onDisk` those synced, and Flush waits
 * for the second to reach the first. After a failed write the writer drops whatever it is given,
 * and TakeFailure tells why.
 */
#include "journal_writer.h"

#include "journal/journal_file.h"
#include "platform/file_names.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString JournalFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(state)
                             ? state
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Notelode");
}

QString DiscardedFolder(const QString& journals) {
    return journals + QStringLiteral("/discarded");
}

// Does not wait: false comes back at once when the lock is held elsewhere. The lock goes with the
// open file and not the process, so a second open of the same journal is refused even within one
// instance.
bool LockJournal(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

std::unique_ptr<JournalWriter> JournalWriter::Create(const QString& folder, const QByteArray& head,
                                                     FileError& error, int gatherMs) {
    // Private: the journal holds the user's text.
    if (!QDir().mkpath(folder)) {
        error = FileErrorFromErrno(errno ? errno : EACCES, folder);
        return nullptr;
    }
    ::chmod(NativeFileName(folder).constData(), 0700);
    // O_EXCL refuses a name that exists instead of opening that file, and a new random part is
    // then tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            folder + QLatin1Char('/') + QString::number(QDateTime::currentMSecsSinceEpoch()) +
            QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-') +
            QString::number(QRandomGenerator::global()->generate(), 16) + kJournalSuffix;
        const int fd = ::open(NativeFileName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = FileErrorFromErrno(errno, folder);
            return nullptr;
        }
        // Locked before anything is in it: a start meanwhile never offers a
        // journal that is being written.
        LockJournal(fd);
        std::unique_ptr<JournalWriter> writer(new JournalWriter(fd, path, gatherMs));
        // Queued before the caller has the writer, so the head comes first in the file. A failure
        // to write it shows later, through TakeFailure, and not in `error`.
        writer->Append(head);
        return writer;
    }
    error = FileErrorFromErrno(EEXIST, folder);
    return nullptr;
}

// Takes over `fd` in either case and closes it on failure. With 500 bytes of which 460 are valid,
// the file is cut to 460 and the next edit follows there.
std::unique_ptr<JournalWriter> JournalWriter::Adopt(int fd, const QString& path, qint64 validBytes,
                                                    FileError& error, int gatherMs) {
    if (::ftruncate(fd, validBytes) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        error = FileErrorFromErrno(errno, path);
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND);
    return std::unique_ptr<JournalWriter>(new JournalWriter(fd, path, gatherMs));
}

JournalWriter::JournalWriter(int fd, QString path, int gatherMs)
    : fd(fd), path(std::move(path)), gatherMs(gatherMs) {
    // Started in the body, when the members Run uses are all initialised.
    thread = std::thread([this] { Run(); });
}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(mutex);
        // Run still writes what is queued before it ends; `flushNow` only spares it the gathering
        // time.
        stop = true;
        flushNow = true;
    }
    wake.notify_all();
    thread.join();
    if (fd >= 0)
        ::close(fd);
}

template <class Add> void JournalWriter::HandOver(Add add) {
    bool first = false;
    {
        const std::lock_guard lock(mutex);
        if (failed)
            return;
        // Counts calls, not bytes or framed edits: three keys folded into one insertion add 3.
        ++handedOver;
        // Must be asked before `add` fills the queue. A wake-up sent while the thread is writing
        // is not lost, as Run checks the queue before it waits.
        first = !HasPending();
        add();
    }
    // While the thread gathers it needs no wake-up for each key.
    if (first)
        wake.notify_one();
}

// Within one batch these bytes are written ahead of the queued edits, even of those handed over
// earlier.
void JournalWriter::Append(const QByteArray& bytes) {
    HandOver([&] { pending.append(bytes); });
}

namespace {

// Folds `edit` into `last`, the edit before it, when it goes on where
// `last` ended: a key after a key, or a Backspace over the last key.
bool Fold(JournalEdit& last, const JournalEdit& edit) {
    // An insertion with piece joins is not folded into: chopping its text could leave a join
    // offset past the end.
    if (last.kind != JournalEdit::Kind::Insert || !last.pieceJoins.empty())
        return false;
    // After "abc" at 10 the end is 13: "d" at 13 makes "abcd", while removing 1 at 12 makes "ab".
    const qint64 end = last.position + last.text.size();
    if (edit.kind == JournalEdit::Kind::Insert && edit.position == end && edit.pieceJoins.empty()) {
        last.text += edit.text;
    } else if (edit.kind == JournalEdit::Kind::Remove && edit.count <= last.text.size() &&
               edit.position == end - edit.count) {
        last.text.chop(edit.count);
    } else {
        return false;
    }
    // The folded edit carries the time of its latest key, which LastChange reads after a crash.
    last.timeMs = edit.timeMs;
    return true;
}

} // namespace

void JournalWriter::AppendEdit(JournalEdit edit) {
    HandOver([&] {
        // Only edits still queued can be folded into; once Run has taken a batch, the next key
        // starts a new edit.
        if (pendingEdits.empty() || !Fold(pendingEdits.back(), edit))
            pendingEdits.push_back(std::move(edit));
    });
}

bool JournalWriter::Flush(int timeoutMs) {
    std::unique_lock lock(mutex);
    flushNow = true;
    wake.notify_one();
    // Fixed now, so pieces handed over during the wait do not prolong it.
    const qint64 target = handedOver;
    // A failure ends the wait too, so `failed` is asked again to tell it from success.
    return synced.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return failed || onDisk >= target;
    }) && !failed;
}

void JournalWriter::Remove() {
    {
        const std::lock_guard lock(mutex);
        stop = true;
        failed = true; // nothing more is written
        pending.clear();
        pendingEdits.clear();
    }
    wake.notify_all();
    // A write under way ends before the file is unlinked and the descriptor closed.
    thread.join();
    ::unlink(NativeFileName(path).constData());
    ::close(fd);
    fd = -1;
    // The destructor joins without asking, and joining an empty std::thread throws, so a thread
    // that does nothing takes its place.
    thread = std::thread([] {});
}

std::optional<FileError> JournalWriter::TakeFailure() {
    const std::lock_guard lock(mutex);
    return std::exchange(failure, std::nullopt);
}

// The observer runs with the mutex held, so it must not call back into the writer: Append or
// HandedOver would deadlock.
void JournalWriter::SetSyncedObserver(SyncedFn fn) {
    const std::lock_guard lock(mutex);
    onSynced = std::move(fn);
}

qint64 JournalWriter::HandedOver() {
    const std::lock_guard lock(mutex);
    return handedOver;
}

void JournalWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stop || HasPending(); });
        // A plain stop with pieces still queued goes on to write them.
        if (failed || (stop && !HasPending()))
            break;
        // Keys typed together go to disk with one sync.
        if (!flushNow)
            wake.wait_for(lock, std::chrono::milliseconds(gatherMs), [this] { return flushNow; });
        flushNow = false;
        // Both queues are taken in one go, so that encoding and disk work run without the lock
        // while new pieces gather.
        QByteArray data = std::exchange(pending, QByteArray());
        const std::vector<JournalEdit> edits = std::exchange(pendingEdits, {});
        // Read under the same lock as the queues. If 5 pieces were handed over by now and 2 more
        // come during the write, `onDisk` becomes 5 and a Flush waiting for 7 goes on waiting.
        const qint64 upTo = handedOver;
        lock.unlock();
        for (const JournalEdit& e : edits)
            data += EncodeJournalEdit(e);
        int err = 0;
        // The sync is skipped when the write failed, and errno is kept before another call can
        // change it.
        if (!WriteAll(fd, data.constData(), size_t(data.size())) || !SyncFile(fd))
            err = errno;
        lock.lock();
        if (err != 0) {
            // The protection is gone for this journal; the window is told
            // once and the program goes on.
            failed = true;
            failure = FileErrorFromErrno(err, path);
            pending.clear();
            pendingEdits.clear();
        } else {
            onDisk = upTo;
            if (onSynced)
                onSynced(onDisk);
        }
        synced.notify_all();
    }
    synced.notify_all();
}
