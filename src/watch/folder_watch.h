#pragma once

// watch/: the watch of the records folder, reporting changes to its entries
// in bursts. It knows nothing of records; app/ hands its reports on.
// Uses: platform/.

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QSocketNotifier;
class QTimer;

// What the watch of a folder saw between two reports.
struct FolderEvents {
    // The entries added, removed, renamed (both names), written or touched,
    // hidden ones too, as file names in the folder.
    QSet<QString> names;
    // Those among them that were created or moved in, and those deleted or
    // moved away: only these can change which files the folder holds.
    QSet<QString> arrived;
    QSet<QString> left;
    // The system dropped events (its queue ran full): anything may have
    // changed, and the names are not all of it.
    bool overflowed = false;
    // The folder itself was removed or moved away: no events follow until it
    // is watched again.
    bool folderGone = false;
};

// When a burst of events is reported: once the folder has been quiet for
// kQuietMs, and never later than kMaxDelayMs after the burst's first event,
// so a first sync of ten thousand files is one report (or a few) and a
// single change is seen at once. Times are in milliseconds of any clock.
class EventBurst {
public:
    static constexpr qint64 kQuietMs = 150;
    static constexpr qint64 kMaxDelayMs = 400;

    void Note(qint64 now);
    bool Pending() const { return first >= 0; }
    // When the burst is to be reported; only while one is pending.
    qint64 DueAt() const;
    void Clear() { first = last = -1; }

private:
    qint64 first = -1;
    qint64 last = -1;
};

// Watches one folder's entries through inotify on the folder itself (a watch
// on a file is lost when a sync engine replaces the file by a rename) and
// reports them in bursts, from the event loop. Only the entries of the
// folder are watched, not its sub-folders.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    using ClockFn = std::function<qint64()>;

    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Starts watching `folder` (any watch before ends). False when the system
    // refuses: the folder is missing or unreadable, or inotify has no room
    // left; a caller that polls anyway tries again later.
    bool Watch(const QString& folder);
    bool IsWatching() const { return watchId >= 0; }

    // Takes in what the system has queued; the event loop calls it when
    // there is something to read.
    void ReadEvents();
    // Reports the burst gathered so far when the clock says it is due (the
    // timer calls it); Flush reports it at once.
    void Deliver();
    void Flush();
    bool HasPending() const { return burst.Pending(); }

    // Milliseconds of a monotonic clock by default.
    void SetClock(ClockFn now) { clock = std::move(now); }

signals:
    void Changed(const FolderEvents& events);

private:
    void Stop();
    void Schedule();

    int inotifyFd = -1;
    int watchId = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
    ClockFn clock;
    EventBurst burst;
    FolderEvents pending;
};
