#pragma once

#include <memory>

// Readies the system's font configuration on a thread of its own while the
// application object comes up, so that the first font lookup finds it loaded.
// Created before the application object; wait() (or the destructor) joins the
// thread, and must come before the first font is used. Where the toolkit reads
// the system's fonts without a separate configuration, this does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void wait();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
