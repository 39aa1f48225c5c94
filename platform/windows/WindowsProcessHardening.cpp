#include "platform/ProcessHardening.h"

#include <windows.h>

namespace {

// WerSetFlags lives in kernel32 from Windows 7 on; it is looked up there, which spares
// the program werapi.h (incomplete in some tool chains) and the wer import library.
using WerSetFlagsCall = HRESULT(WINAPI*)(DWORD);
constexpr DWORD FaultReportingNoHeap = 1; // WER_FAULT_REPORTING_FLAG_NOHEAP

} // namespace

void HardenProcess()
{
    // No crash dialog, and Windows Error Reporting keeps the heap (where a password
    // may be) out of any report it makes.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        const auto setFlags = reinterpret_cast<WerSetFlagsCall>(reinterpret_cast<void (*)()>(
            GetProcAddress(kernel, "WerSetFlags"))); // the usual way through a void (*)()
        if (setFlags)
            setFlags(FaultReportingNoHeap);
    }
}
