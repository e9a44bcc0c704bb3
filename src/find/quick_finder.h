#pragma once

#include "find/quick_find_index.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Runs Quick find's queries on a thread of its own, so typing never waits
// for a search. Each Ask makes the query still running give up (its
// generation is no longer the current one) and only the answer to the last
// text asked is delivered, on the thread that owns the finder.
class QuickFinder : public QObject {
    Q_OBJECT
public:
    explicit QuickFinder(const QuickFindIndex& index, int maxRows = 200);
    ~QuickFinder() override;

    void Ask(const QString& typed);

signals:
    void Answered(const QuickFindAnswer& answer);

private:
    void Loop();

    const QuickFindIndex& index;
    int maxRows;
    std::atomic<quint64> generation{0};
    std::mutex lock;
    std::condition_variable asked;
    QString pending;
    quint64 pendingGeneration = 0;
    bool stopping = false;
    std::thread worker;
};

Q_DECLARE_METATYPE(QuickFindAnswer)
