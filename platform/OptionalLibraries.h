#pragma once

#include <QList>
#include <QString>

// The libraries the program opens when a feature first needs them (LoadedLibrary), and
// the names their files have on this system: one table per system, so that the code that
// opens them names the library, never its file.
enum class OptionalLibrary { PostgreSql, XlsxWriter, ReadStat };

// A file name as QLibrary takes it: the name without its system's prefix and suffix where
// QLibrary adds them, and the major version (-1: none in the name).
struct LibraryFileName {
    QString name;
    int version = -1;
};

// The names to try, in order.
QList<LibraryFileName> LibraryFileNames(OptionalLibrary library);
