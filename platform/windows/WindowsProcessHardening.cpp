#include "ProcessHardening.h"

#include <windows.h>

#include <werapi.h>

void HardenProcess()
{
    // No crash dialog, and Windows Error Reporting keeps the heap out of any report.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    WerSetFlags(WER_FAULT_REPORTING_FLAG_NOHEAP);
}
