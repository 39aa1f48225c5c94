// A record of the database's spool as the sender reads it.
#include "database/ResultsDatabase.h"
#include "formats/ResultsTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SpoolEntry entry;
    if (!ParseSpoolRecord(bytes, &entry))
        return 0;
    // What is taken is a record the program could have written.
    for (int rating : entry.record.ratings)
        if (rating < 1 || rating > 5)
            std::abort();
    (void)ResultsTable::Row(entry.record);
    return 0;
}
