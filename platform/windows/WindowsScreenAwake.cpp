// The display stays on and no screen saver starts while the program's thread runs.
#include "platform/ScreenAwake.h"

#include <windows.h>

void KeepScreenAwake()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}
