#pragma once

#include "storage/BackgroundWorker.h"
#include "storage/Spool.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <vector>

// What one round of sending gave.
struct SyncOutcome {
    int sent = 0; // committed, and gone from the spool
    int waiting = 0; // still in the spool, to be sent
    QStringList unreadable; // spool files that cannot be read: never sent, never removed
    std::vector<RefusedRecord> refused; // set aside, now or before
    QString error; // why the rest waits; empty when nothing failed
    bool throttled = false; // the server takes no more from this login for now
    // Whether anything is left that has not reached the server.
    bool left() const { return waiting > 0 || !unreadable.isEmpty() || !refused.empty(); }
};

// Sends every spooled record to the server, oldest first, one transaction each. A
// record the server refuses is set aside and the rest go on; a failure to reach the
// server leaves the rest waiting. `stop`, when set, ends the round within a fraction
// of a second.
SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder,
    const std::atomic<bool>* stop = nullptr, bool weakTlsAllowed = false);

// Sends the spool in the background while the program runs: at once when woken (at
// start, after each test), else every few minutes, waiting longer after each failure.
// A server that is slow, gone or never answers never holds up the window, nor the
// program's end: the destructor stops a round under way within a fraction of a second.
class SpoolSender {
public:
    SpoolSender(QString conninfo, QString spoolFolder, bool weakTlsAllowed = false);
    ~SpoolSender();
    SpoolSender(const SpoolSender&) = delete;
    SpoolSender& operator=(const SpoolSender&) = delete;

    void wake() { worker_.wake(); }

private:
    // One round; the pause until the next.
    std::chrono::milliseconds sendRound();

    QString conninfo_, folder_;
    bool weakTlsAllowed_;
    int failures_ = 0;
    BackgroundWorker worker_; // last: it starts sending at once
};
