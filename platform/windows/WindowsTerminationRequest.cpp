#include "platform/TerminationRequest.h"

void QuitOnTerminationRequest()
{
    // Windows ends a program's session by WM_QUERYENDSESSION and WM_ENDSESSION, which
    // Qt already turns into closing the windows.
}

void MainLoopStarts() { }

bool TerminationRequested()
{
    return false;
}
