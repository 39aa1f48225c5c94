// A test's journal as the program reads it at sign-in: whatever the bytes, the parser
// gives a state within its bounds or refuses the file.
#include "storage/TestJournal.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    JournalState state;
    QString why;
    qsizetype intact = -1;
    if (!ParseJournal(bytes, &state, &why, &intact))
        return 0;
    if (intact < 0 || intact > bytes.size() || state.confirmed < 0
        || state.confirmed > Resource::ItemCount)
        std::abort();
    for (int rating : state.ratings)
        if (rating < 0 || rating > 5)
            std::abort();
    const TestRecord record = state.record();
    (void)state.pendingRating();
    (void)record.durationSeconds();
    return 0;
}
