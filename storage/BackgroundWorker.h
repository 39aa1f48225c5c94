#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A thread of its own that does one kind of work whenever it is woken: the journal's
// writes, the spool's sending, so that the window never waits for a disk or a server.
// A run goes to its end before the next; a wake while it runs makes it run once more
// afterwards. A run may ask to run again, unwoken, after a pause.
class BackgroundWorker {
public:
    // Returns the pause after which it runs again unwoken; none: only when woken.
    using Work = std::function<std::optional<std::chrono::milliseconds>()>;

    // Starts the thread; with `runAtOnce` the work runs once without a wake.
    explicit BackgroundWorker(Work work, bool runAtOnce = false);
    // Stops (see stop()).
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void wake();
    // Waits until no run is under way and none is due.
    void waitIdle();
    // Does what is due (a wake not yet served runs), then stops.
    void finish();
    // Stops at once: a run under way is waited for (it ends early by watching
    // stopping()), nothing due runs any more.
    void stop();
    // Set once stop() is called, for a run under way to end early.
    const std::atomic<bool>& stopping() const { return stopping_; }

private:
    void run();

    Work work_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool woken_ = false, busy_ = false, finishing_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};
