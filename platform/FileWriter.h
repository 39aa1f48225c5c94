#pragma once

#include "platform/FileChecks.h"
#include "platform/ReadableFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The one way the program reads back and writes its files: the settings, the results
// table, the reports and whatever the command line writes. A folder that others may
// write into (a results folder shared by a group) must never make the program write
// somewhere else, read a file it did not mean, or hang:
// - a symbolic link at the file's name is never followed, for reading or writing;
// - only regular files are read or replaced (no FIFO, no device, no folder);
// - opening never blocks;
// - a file is written whole into a new file beside it and then renamed over the old
//   name, so that it is never half written; a new file is created only where no
//   entry of that name exists.
// Messages are Russian, as the operator reads them.

// Writes files as described above. Tests put a failing one in its place.
class FileWriter {
public:
    virtual ~FileWriter() = default;

    // The permissions of the files written (owner read and write by default).
    void setPermissions(QFileDevice::Permissions permissions) { permissions_ = permissions; }
    QFileDevice::Permissions permissions() const { return permissions_; }

    // Makes `path` hold `prefix`'s bytes from its start (when given) and then
    // `contents`, as a whole: the old file, if any, stays as it was until the new one
    // is complete and on disk. A link, a folder or any other entry that is not a
    // regular file at `path` is refused, never replaced.
    virtual bool replace(const QString& path, const QByteArray& contents, QString* error,
        ReadableFile* prefix = nullptr);
    bool write(const QString& path, const QByteArray& contents, QString* error)
    {
        return replace(path, contents, error);
    }
    // Creates `path`, which must not exist in any form (not even as a dangling link),
    // and writes `contents` into it; nothing is left of it on failure. `exists`, when
    // given, says whether the name was taken.
    virtual bool create(
        const QString& path, const QByteArray& contents, QString* error, bool* exists = nullptr);

    // Whether `name` is that of a new file the writer makes beside a file before it takes
    // the file's name (one a kill may leave behind); `target` gets the file's own name.
    static bool IsTemporaryName(const QString& name, QString* target);

private:
    QFileDevice::Permissions permissions_ = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};
