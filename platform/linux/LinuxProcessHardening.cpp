#include "platform/ProcessHardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void HardenProcess()
{
    // Not dumpable: no core file, no ptrace by the same user, /proc/PID/mem closed.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none); // also for a core handler that ignores the flag above
}
