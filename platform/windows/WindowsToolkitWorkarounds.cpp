#include "platform/ToolkitWorkarounds.h"

#include <QByteArray>
#include <QtGlobal>

void ApplyToolkitWorkarounds()
{
    // The toolkit's per-thread data of a thread it did not start (the journal's writer,
    // the spool's sender) is cleaned up on Windows by a thread of its own after that
    // thread has ended; freeing the stack the regular expressions' just-in-time compiled
    // code ran on crashed there as the program ended (in pcre2_jit_stack_free, after a
    // record was sent). Matched without that compilation they keep no such stack; the
    // program matches few and short texts.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
}
