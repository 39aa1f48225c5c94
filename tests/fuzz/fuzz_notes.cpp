// The psychologist's notes file beside a table, as the results window reads it.
#include "formats/ResultsTable.h"
#include "storage/TestNotes.h"

#include <QUuid>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QMap<QString, QString> notes;
    QString why;
    if (!ParseNotes(bytes, &notes, &why))
        return 0;
    // Every note taken is a test's: its identity a UUID as the program writes it, its
    // text not empty.
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        if (QUuid::fromString(it.key()).toString(QUuid::WithoutBraces) != it.key()
            || it.value().isEmpty())
            std::abort();
    return 0;
}
