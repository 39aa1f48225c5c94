/*
 * Maps each optional library to its base name and major version, as pq and 5 for libpq.so.5; an
 * unlisted value gives an empty list.
 */
#include "platform/OptionalLibraries.h"

// Debian's packages: libpq5 (libpq.so.5), libxlsxwriter4, libreadstat1.
QList<LibraryFileName> LibraryFileNames(OptionalLibrary library)
{
    switch (library) {
    case OptionalLibrary::PostgreSql:
        return {{QStringLiteral("pq"), 5}};
    case OptionalLibrary::XlsxWriter:
        return {{QStringLiteral("xlsxwriter"), 4}};
    case OptionalLibrary::ReadStat:
        return {{QStringLiteral("readstat"), 1}};
    }
    return {};
}
