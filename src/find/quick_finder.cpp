/*
 * Hands typed text to a worker thread and brings the answer back to the finder's own thread. Ask
 * overwrites one pending slot under the lock, so Loop takes only the newest text when it comes
 * round again. The generation number ties the two together: an answer is emitted only while its
 * number is still the current one.
 */
#include "quick_finder.h"

#include <QMetaObject>

QuickFinder::QuickFinder(const QuickFindIndex& index, int maxRows)
    : index(index), maxRows(maxRows) {
    worker = std::thread([this] {
        GiveWayToTheWindow();
        Loop();
    });
}

QuickFinder::~QuickFinder() {
    {
        std::lock_guard guard(lock);
        stopping = true;
        // Makes a running query's number stale, since the join below waits for it to return.
        ++generation;
    }
    asked.notify_all();
    worker.join();
}

void QuickFinder::Ask(const QString& typed) {
    {
        std::lock_guard guard(lock);
        pending = typed;
        pendingGeneration = ++generation;
    }
    asked.notify_all();
}

void QuickFinder::Loop() {
    quint64 done = 0;
    std::unique_lock guard(lock);
    for (;;) {
        asked.wait(guard, [&] { return stopping || pendingGeneration != done; });
        if (stopping)
            return;
        const QString typed = pending;
        const quint64 mine = pendingGeneration;
        done = mine;
        guard.unlock();
        std::optional<QuickFindAnswer> answer = index.Query(typed, generation, mine, maxRows);
        if (answer) {
            // Checked again on arrival: a key pressed meanwhile makes it stale.
            QMetaObject::invokeMethod(
                this,
                [this, mine, a = std::move(*answer)] {
                    if (generation.load() == mine)
                        emit Answered(a);
                },
                Qt::QueuedConnection);
        }
        guard.lock();
    }
}
