#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The file of a test's journal: append-only, created for this account alone (0600)
// without following a link, and held by the process that writes it, so that another
// running program never takes it over. Each append is on disk (the data synced)
// before it returns; one that fails leaves the file as it was before it (never a part
// of the bytes at its end), so that a later append follows whole entries.
class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Opens `path` (creating it when `create`; an existing one is then refused) and
    // takes its lock. False with the reason; `busy`, when given, says whether another
    // process holds it.
    bool open(const QString& path, bool create, QString* why, bool* busy = nullptr);
    bool isOpen() const { return handle_ != Closed; }
    QString path() const { return path_; }
    // The bytes written so far, from the start.
    bool readAll(QByteArray* contents, QString* why);
    bool append(const QByteArray& bytes, QString* why);
    // Cuts the file to its first `size` bytes, on disk before it returns.
    bool truncate(qint64 size, QString* why);
    // The file's size: what was there at opening and every append since.
    qint64 size() const { return size_; }
    // Closes the file, giving up its lock; `remove` deletes it first.
    void close(bool remove = false);

private:
    static constexpr std::intptr_t Closed = -1;
    std::intptr_t handle_ = Closed;
    qint64 size_ = 0;
    QString path_;
};
