#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP, the way systemd, a logout and a shutdown end a
// program, arrive in the event loop as `ended` (through a pipe the handler
// writes to, since a signal handler may do almost nothing itself).
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(QObject* parent = nullptr);
    ~SessionSignals() override;

signals:
    void ended(int signal);

private:
    void Readable();

    QSocketNotifier* notifier = nullptr;
};
