#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

// Loading the configuration and the font caches is most of the first font lookup;
// fontconfig makes its current configuration once, safely from any thread.
struct FontWarmUp::Worker {
    std::thread thread{[] { FcInit(); }};
};

FontWarmUp::FontWarmUp()
{
    try {
        worker_ = std::make_unique<Worker>();
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit loads the configuration when it needs it.
    }
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (worker_ && worker_->thread.joinable())
        worker_->thread.join();
}
