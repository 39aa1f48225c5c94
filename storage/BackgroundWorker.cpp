/*
 * Runs one function on a thread of its own, asleep on a condition variable between runs. Callers
 * set flags under the mutex and notify. The loop in run() reads those flags, calls the function
 * with the mutex released, and uses the pause it returns as the time limit of the next sleep.
 */
#include "storage/BackgroundWorker.h"

BackgroundWorker::BackgroundWorker(Work work, bool runAtOnce)
    : work_(std::move(work))
    , woken_(runAtOnce)
    , thread_([this] { run(); })
{
}

BackgroundWorker::~BackgroundWorker()
{
    stop();
}

void BackgroundWorker::wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

void BackgroundWorker::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (!woken_ && !busy_) || !thread_.joinable(); });
}

void BackgroundWorker::finish()
{
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWorker::run()
{
    std::optional<std::chrono::milliseconds> pause;
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto due = [this] { return woken_ || stopping_ || finishing_; };
        if (pause)
            wake_.wait_for(lock, *pause, due);
        else
            wake_.wait(lock, due);
        if (stopping_ || (finishing_ && !woken_))
            break;
        // Cleared before the mutex is released, so a wake() that comes during the work sets it
        // again and the next wait ends at once.
        woken_ = false;
        busy_ = true;
        lock.unlock();
        pause = work_();
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    busy_ = false;
    woken_ = false;
    idle_.notify_all();
}
