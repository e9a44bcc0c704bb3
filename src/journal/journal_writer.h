#pragma once

#include "journal/journal_file.h"
#include "platform/safe_file.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The journals' folder: $XDG_STATE_HOME/Notelode (an XDG_STATE_HOME that is
// not an absolute path is ignored, as the XDG rules say), else
// ~/.local/state/Notelode. Never the records folder: a sync engine must not
// carry half-typed text to other machines.
QString JournalFolder();
// Where discarded journals wait before they are removed.
QString DiscardedFolder(const QString& journals);

// Takes the lock of an open journal. The instance that writes a journal holds
// it for as long as it runs, so another instance leaves that journal alone.
bool LockJournal(int fd);

// One journal file and the thread that writes it: the window's thread hands
// over bytes and never waits for the disk. The thread writes what has
// gathered and syncs it, then waits for more; anything handed over is on
// disk after at most the gathering time plus the write and the sync.
class JournalWriter {
public:
    // Called on the writer's thread with how many bytes are now on disk.
    using SyncedFn = std::function<void(qint64)>;

    // A new journal in `folder` (created when missing), locked, beginning
    // with `head`. Null with `error` set when the file cannot be made.
    static std::unique_ptr<JournalWriter> Create(const QString& folder, const QByteArray& head,
                                                 FileError& error, int gatherMs = 200);
    // Goes on with a journal left behind, whose descriptor `fd` is open for
    // reading and writing and locked: what follows its first `validBytes`
    // (a torn edit) is cut off.
    static std::unique_ptr<JournalWriter> Adopt(int fd, const QString& path, qint64 validBytes,
                                                FileError& error, int gatherMs = 200);
    // Writes what is pending; the file stays for the next start.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void Append(const QByteArray& bytes);
    // An edit, framed on the writer's thread. Keys typed one after another
    // go into one insertion while they wait, and a Backspace takes back the
    // last of them there.
    void AppendEdit(JournalEdit edit);
    // Waits until everything handed over is on disk, at most `timeoutMs`;
    // false when it is not (a failure, or a disk too slow).
    bool Flush(int timeoutMs);
    // Stops writing and removes the file.
    void Remove();
    const QString& Path() const { return path; }
    // The first write or sync that failed, handed out once.
    std::optional<FileError> TakeFailure();
    void SetSyncedObserver(SyncedFn fn);
    // How many pieces (bytes or edits) were handed over in all; the synced
    // observer is given the same count of those on disk.
    qint64 HandedOver();

private:
    JournalWriter(int fd, QString path, int gatherMs);
    void Run();

    int fd = -1;
    QString path;
    int gatherMs;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable synced;
    bool HasPending() const { return !pending.isEmpty() || !pendingEdits.empty(); }
    // Hands something to the writer under the lock (`add` puts it in the
    // pending bytes or edits), waking the thread for the first of a batch.
    template <class Add> void HandOver(Add add);

    QByteArray pending; // written before pendingEdits
    std::vector<JournalEdit> pendingEdits;
    qint64 handedOver = 0; // pieces handed over in all
    qint64 onDisk = 0;     // of those, written and synced
    bool flushNow = false;
    bool stop = false;
    bool failed = false;
    std::optional<FileError> failure;
    SyncedFn onSynced;
    std::thread thread;
};
