#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <cstdint>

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

// A regular file open for reading.
class ReadableFile {
public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Opens `path` unless its last component is a link or it is not a regular file.
    // False with the reason; `missing` (when given) says whether nothing is there.
    bool open(const QString& path, QString* error, bool* missing = nullptr);
    bool isOpen() const { return handle_ != Closed; }
    void close();

    qint64 size() const { return size_; }
    // The owner's account name, for messages.
    QString ownerName() const { return owner_; }
    // Up to `max` bytes from the current position; empty at the end or on error.
    QByteArray read(qint64 max);
    bool seek(qint64 position);
    // The whole file, when it is no larger than `limit` bytes.
    bool readAll(qint64 limit, QByteArray* contents, QString* error);

    std::intptr_t handle() const { return handle_; }

private:
    static constexpr std::intptr_t Closed = -1;
    std::intptr_t handle_ = Closed;
    qint64 size_ = 0;
    QString path_;
    QString owner_;
};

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

private:
    QFileDevice::Permissions permissions_ = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};

// What a folder entry is, without following a link there.
enum class EntryKind { Missing, RegularFile, Folder, Other };
EntryKind EntryKindOf(const QString& path);

// Whether the process that holds a lock file is still running on this machine.
bool ProcessIsRunning(qint64 pid);

// Whether anyone but this account (and root) could change `path`, a file or a folder,
// followed through links: it belongs to another account, or its group or others may
// write it. `sharedFolder` accepts a folder that its group may write when it carries
// the set-group-ID bit, the way a folder is shared by a group on purpose. Empty when
// only the owner can; else the reason, in English, for the command line.
QString OthersMayWrite(const QString& path, bool sharedFolder = false);
