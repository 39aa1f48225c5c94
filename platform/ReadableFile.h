#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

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
