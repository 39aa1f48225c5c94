// A database connection string as the settings give it (libpq parses it; the program
// decides what it adds and refuses).
#include "database/ResultsDatabase.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString conninfo
        = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    ConnectionFacts facts;
    // What the program makes of a string is itself a string it takes.
    if (EffectiveConnection(conninfo, true, &facts, &why)
        && !EffectiveConnection(facts.effective, true, &facts, &why))
        __builtin_trap();
    return 0;
}
