#include "platform/OptionalLibraries.h"

// As their own builds for Windows name them (MinGW's "lib" prefix kept; libtool puts the
// major version into ReadStat's name), beside the program.
QList<LibraryFileName> LibraryFileNames(OptionalLibrary library)
{
    switch (library) {
    case OptionalLibrary::PostgreSql:
        return {{QStringLiteral("libpq")}};
    case OptionalLibrary::XlsxWriter:
        return {{QStringLiteral("libxlsxwriter")}};
    case OptionalLibrary::ReadStat:
        return {{QStringLiteral("libreadstat-1")}, {QStringLiteral("libreadstat")}};
    }
    return {};
}
