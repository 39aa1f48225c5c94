/*
 * Keeps one journal file open under an exclusive lock and syncs each append before reporting
 * success. open sets handle_, size_ and path_, which the other methods rely on, so it must succeed
 * first. size_ is the length to which a failed append cuts the file back; append and truncate
 * change it only after their sync. Closing the descriptor also gives up the lock.
 */
#include "platform/JournalFile.h"

#include "platform/FileReasons.h"

#include "platform/linux/LinuxFileSupport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

JournalFile::~JournalFile()
{
    close();
}

bool JournalFile::open(const QString& path, bool create, QString* why, bool* busy)
{
    close();
    if (busy)
        *busy = false;
    // O_NONBLOCK keeps the opening of a pipe from waiting, O_NOFOLLOW refuses a link as the last
    // part of the path, and O_EXCL makes create fail on an existing name.
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
        | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0) {
        *why = FileReason::Text(FileReason::NotOpened).arg(path, systemError(errno));
        return false;
    }
    struct stat st { };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = notRegular(path, st);
        ::close(fd);
        return false;
    }
    // LOCK_NB answers at once: EWOULDBLOCK means that another open of the file holds the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (busy)
            *busy = errno == EWOULDBLOCK;
        *why = FileReason::Text(FileReason::Busy).arg(path);
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (create) {
        // The new name on disk too: a power cut must not lose the whole journal.
        const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            ::close(folder);
        }
    }
    handle_ = fd;
    size_ = qint64(st.st_size);
    path_ = path;
    return true;
}

bool JournalFile::readAll(QByteArray* contents, QString* why)
{
    contents->clear();
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        // pread takes its own offset, so the file position is left alone; a result of 0 marks the
        // end.
        const ssize_t n = pread(int(handle_), buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *why = FileReason::Text(FileReason::NotRead).arg(path_, systemError(errno));
            return false;
        }
        if (n == 0)
            return true;
        contents->append(buffer, qsizetype(n));
        at += n;
    }
}

bool JournalFile::append(const QByteArray& bytes, QString* why)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    auto fail = [&](const char* what, int code) {
        *why = QString::fromUtf8(what).arg(path_, systemError(code));
        // What went in of these bytes goes again: the file ends where it ended before.
        if (ftruncate(int(handle_), off_t(size_)) == 0)
            fdatasync(int(handle_));
        return false;
    };
    while (left > 0) {
        const ssize_t n = ::write(int(handle_), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(FileReason::NotWritten, n == 0 ? ENOSPC : errno);
        data += n;
        left -= n;
    }
    if (fdatasync(int(handle_)) != 0)
        return fail(FileReason::NotOnDisk, errno);
    // Reached only once everything is synced. With size_ at 100 and an error after 20 of 50 bytes,
    // fail cuts the file back to 100.
    size_ += bytes.size();
    return true;
}

bool JournalFile::truncate(qint64 size, QString* why)
{
    if (ftruncate(int(handle_), off_t(size)) != 0 || fdatasync(int(handle_)) != 0) {
        *why = FileReason::Text(FileReason::NotWritten).arg(path_, systemError(errno));
        return false;
    }
    // O_APPEND puts the next write at the new end, so no seek is needed.
    size_ = size;
    return true;
}

void JournalFile::close(bool remove)
{
    // Makes a second close do nothing, as when the destructor follows an explicit call.
    if (handle_ == Closed)
        return;
    if (remove)
        ::unlink(QFile::encodeName(path_).constData()); // while still held
    ::close(int(handle_));
    handle_ = Closed;
}
