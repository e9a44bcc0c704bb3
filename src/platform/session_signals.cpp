/*
 * Turns SIGTERM and SIGHUP into `ended`: the handler writes the signal number as one byte to a
 * process-wide pipe, whose read end wakes the event loop to emit it.
 */
#include "session_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

void OnSignal(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing else is safe here; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

} // namespace

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
    // The pipe outlives the object, so a later instance reuses it; when it cannot be made, both
    // signals keep their current action.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SessionSignals::Readable);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

SessionSignals::~SessionSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void SessionSignals::Readable() {
    unsigned char byte = 0;
    // Reading the emptied non-blocking pipe fails at once, which ends the loop instead of stalling
    // the event loop.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit ended(byte);
}
