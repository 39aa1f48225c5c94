// The log of erasures beside a results folder's tables, as the results window reads it and
// as an erasure adds to it.
#include "storage/SubjectFiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<ErasureEntry> entries;
    QString why;
    if (!ParseErasureLog(bytes, &entries, &why))
        return 0;
    // Every entry taken has its time and its count.
    for (const ErasureEntry& e : entries)
        if (!e.when.isValid())
            std::abort();
    return 0;
}
