/*
 * Turns inotify events on one folder into batched Changed signals. Watch opens the descriptor and
 * hooks a notifier to it; ReadEvents then drains the queue into `pending` and notes the time in
 * `burst`, and Schedule arms a single-shot timer. When it fires, Deliver checks the clock again
 * and Flush emits what was gathered. Stop ends the watch but leaves `pending`, `burst` and the
 * timer alone, so events already read are still reported.
 */
#include "folder_watch.h"

#include "platform/file_names.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

void EventBurst::Note(qint64 now) {
    if (first < 0)
        first = now;
    last = now;
}

qint64 EventBurst::DueAt() const {
    // With events at 0, 100, 200 and 300 ms, quiet would end at 450 but the cap gives 400; a
    // single event at 0 is due at 150.
    return std::min(last + kQuietMs, first + kMaxDelayMs);
}

namespace {

// What changes a folder's entries or a file's content in it. IN_CLOSE_WRITE
// rather than IN_MODIFY: an editor writing in place is one event, not one
// per write.
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                              IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    clock = [] { return started.elapsed(); };
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &FolderWatch::Deliver);
}

FolderWatch::~FolderWatch() {
    Stop();
}

void FolderWatch::Stop() {
    // The notifier goes first, so that it never listens on a closed descriptor.
    delete notifier;
    notifier = nullptr;
    if (inotifyFd >= 0)
        ::close(inotifyFd);
    inotifyFd = -1;
    watchId = -1;
}

bool FolderWatch::Watch(const QString& folder) {
    Stop();
    inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0)
        return false;
    watchId = ::inotify_add_watch(inotifyFd, NativeFileName(folder).constData(), kWatched);
    if (watchId < 0) {
        Stop();
        return false;
    }
    notifier = new QSocketNotifier(inotifyFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
    return true;
}

void FolderWatch::ReadEvents() {
    if (inotifyFd < 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    bool any = false;
    bool gone = false;
    for (;;) {
        const ssize_t got = ::read(inotifyFd, buffer, sizeof buffer);
        if (got <= 0)
            break; // EAGAIN: all read
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: a header plus `len` bytes of name. Stepping on here, before
            // the `continue` below, keeps a nameless event from looping forever.
            at += ssize_t(sizeof(inotify_event) + e->len);
            any = true;
            if (e->mask & IN_Q_OVERFLOW)
                pending.overflowed = true;
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                gone = true;
            // The name is padded with NULs to `len`.
            const size_t nameLength = e->len > 0 ? ::strnlen(e->name, e->len) : 0;
            if (nameLength == 0)
                continue;
            const QString name = FileNameFromNative(QByteArrayView(e->name, qsizetype(nameLength)));
            pending.names.insert(name);
            // A file deleted and created again within one burst ends up in both sets; their order
            // is not kept.
            if (e->mask & (IN_CREATE | IN_MOVED_TO))
                pending.arrived.insert(name);
            if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                pending.left.insert(name);
        }
    }
    if (gone) {
        // The watch is gone with its folder; a folder put back under the same
        // name is another one, which the caller watches again.
        pending.folderGone = true;
        Stop();
    }
    if (!any)
        return;
    burst.Note(clock());
    Schedule();
}

void FolderWatch::Schedule() {
    if (!burst.Pending())
        return;
    // A due time already past gives 0, so the timer fires on the next pass of the event loop.
    const qint64 wait = std::max<qint64>(0, burst.DueAt() - clock());
    timer->start(int(std::min<qint64>(wait, INT_MAX)));
}

void FolderWatch::Deliver() {
    if (!burst.Pending())
        return;
    if (clock() < burst.DueAt()) {
        Schedule();
        return;
    }
    Flush();
}

void FolderWatch::Flush() {
    if (!burst.Pending())
        return;
    timer->stop();
    burst.Clear();
    // The state is emptied before the signal, so a slot that calls back into this object starts a
    // new burst instead of reporting this one twice.
    const FolderEvents events = std::move(pending);
    pending = {};
    emit Changed(events);
}
