/*
 * Opens a regular file for reading and refuses links, pipes, devices and folders, judging by the
 * opened descriptor so that the answer fits what is read. open must succeed before read, seek or
 * readAll; it records the size and owner found then. Opening again closes the earlier file first.
 */
#include "platform/ReadableFile.h"

#include "platform/FileReasons.h"

#include "platform/linux/LinuxFileSupport.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadableFile::~ReadableFile()
{
    close();
}

void ReadableFile::close()
{
    if (handle_ != Closed)
        ::close(int(handle_));
    handle_ = Closed;
}

bool ReadableFile::open(const QString& path, QString* error, bool* missing)
{
    close();
    path_ = path;
    if (missing)
        *missing = false;
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // lstat below may overwrite errno. ELOOP is what O_NOFOLLOW gives for a link, which then
        // gets the reason for an entry that is not regular.
        const int code = errno;
        struct stat st { };
        if (code == ELOOP && lstat(QFile::encodeName(path).constData(), &st) == 0)
            *error = notRegular(path, st);
        else
            *error = FileReason::Text(FileReason::Unreadable).arg(path, systemError(code));
        if (missing)
            *missing = code == ENOENT;
        return false;
    }
    struct stat st { };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = notRegular(path, st);
        ::close(fd);
        return false;
    }
    // Non-blocking mode only kept the open from waiting on a pipe; it is dropped once the file is
    // known to be regular.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    size_ = qint64(st.st_size);
    owner_ = accountName(st.st_uid);
    return true;
}

QByteArray ReadableFile::read(qint64 max)
{
    QByteArray buffer(qsizetype(max), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(int(handle_), buffer.data(), size_t(max));
        if (n < 0 && errno == EINTR)
            continue;
        // Cut to what came, which may be less than max even before the end.
        buffer.truncate(n > 0 ? qsizetype(n) : 0);
        return buffer;
    }
}

bool ReadableFile::seek(qint64 position)
{
    return lseek(int(handle_), off_t(position), SEEK_SET) == off_t(position);
}

bool ReadableFile::readAll(qint64 limit, QByteArray* contents, QString* error)
{
    contents->clear();
    if (size_ > limit) {
        *error = FileReason::Text(FileReason::TooLargeOf).arg(path_).arg(size_).arg(limit);
        return false;
    }
    if (!seek(0)) {
        *error = FileReason::Text(FileReason::Unreadable).arg(path_, systemError(errno));
        return false;
    }
    contents->reserve(qsizetype(size_));
    for (;;) {
        // Asks for up to one byte past the limit, to notice growth: with limit 10 and 8 bytes held
        // it asks for 3, and an 11th byte fails the call.
        const QByteArray chunk = read(qMin<qint64>(256 * 1024, limit + 1 - contents->size()));
        if (chunk.isEmpty())
            return true;
        *contents += chunk;
        if (contents->size() > limit) { // it grew while being read
            *error = FileReason::Text(FileReason::TooLarge).arg(path_);
            contents->clear();
            return false;
        }
    }
}
