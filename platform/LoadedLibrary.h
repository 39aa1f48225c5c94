#pragma once

#include "platform/OptionalLibraries.h"

#include <QLibrary>
#include <QString>

// A shared library that the program opens when a feature first needs it (the results
// database, the exports), so that a start without the feature maps neither it nor the
// libraries it depends on. A derived struct lists the functions it calls, as members
// named after them, and binds each in its constructor:
//     #define PQ_FUNCTIONS(F) F(PQconnectdb) F(PQfinish)
//     struct Pq : LoadedLibrary {
//         Pq() : LoadedLibrary(OptionalLibrary::PostgreSql) { PQ_FUNCTIONS(VELK_BIND_FUNCTION) }
//         PQ_FUNCTIONS(VELK_DECLARE_FUNCTION)
//     };
// and calls them as Loaded<Pq>().PQconnectdb(...) once error() is empty. The library stays
// open.
class LoadedLibrary {
public:
    // Opens the first of the library's file names on this system that loads.
    explicit LoadedLibrary(OptionalLibrary which)
    {
        for (const LibraryFileName& file : LibraryFileNames(which)) {
            if (file.version >= 0)
                library_.setFileNameAndVersion(file.name, file.version);
            else
                library_.setFileName(file.name);
            if (library_.load()) {
                error_.clear();
                return;
            }
            if (error_.isEmpty())
                error_ = library_.errorString();
        }
    }

    // Why the library cannot be used (it or one of its functions is missing); empty
    // when it can.
    const QString& error() const { return error_; }

protected:
    template <typename Function> void bind(Function& function, const char* symbol)
    {
        if (!error_.isEmpty())
            return;
        function = reinterpret_cast<Function>(library_.resolve(symbol));
        if (!function)
            error_ = library_.errorString();
    }

private:
    QLibrary library_;
    QString error_;
};

// The one instance of a derived struct: the library is opened (and its functions bound)
// at the first call, once, from whichever thread makes it.
template <typename Library> const Library& Loaded()
{
    static const Library library;
    return library;
}

#define VELK_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
#define VELK_BIND_FUNCTION(name) bind(name, #name);
