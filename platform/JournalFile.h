#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The file of a test's journal: append-only, created for this account alone (0600)
// without following a link, and held by the process that writes it, so that another
// running program never takes it over. Each append is on disk (the data synced)
// before it returns.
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
    // Closes the file, giving up its lock; `remove` deletes it first.
    void close(bool remove = false);

private:
    static constexpr std::intptr_t Closed = -1;
    std::intptr_t handle_ = Closed;
    QString path_;
};
