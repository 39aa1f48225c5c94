#include "SystemServices.h"

namespace sys {

ModuleHandle HInstance()
{
    static const char module = 0;
    return &module;
}

} // namespace sys
