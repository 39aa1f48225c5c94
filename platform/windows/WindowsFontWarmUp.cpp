#include "platform/FontWarmUp.h"

// The toolkit asks the system for its fonts directly; there is nothing to ready.
struct FontWarmUp::Worker { };

FontWarmUp::FontWarmUp() = default;

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::wait() { }
