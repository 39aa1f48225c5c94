#include "FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString accountName(uid_t uid)
{
    if (const passwd* pw = getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const group* gr = getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {{QFileDevice::ReadOwner, S_IRUSR},
        {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP}, {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto& [flag, bit] : bits)
        if (p.testFlag(flag))
            m |= bit;
    return m;
}

QString notRegular(const QString& path, const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 — символическая ссылка; программа не пишет и не читает через "
                              "ссылки")
            .arg(path);
    return QStringLiteral("%1 не является обычным файлом").arg(path);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The folder of `path`, open; the entry's name in it.
struct FolderEntry {
    int folder = -1;
    QByteArray name;
    ~FolderEntry()
    {
        if (folder >= 0)
            ::close(folder);
    }
};

bool openFolderOf(const QString& path, FolderEntry* entry, QString* error)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    entry->name = QFile::encodeName(info.fileName());
    entry->folder
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entry->folder < 0 || entry->name.isEmpty()) {
        *error = QStringLiteral("папка %1 недоступна (%2)").arg(folder, systemError(errno));
        return false;
    }
    return true;
}

// Copies the rest of `source` from its start to `fd`.
bool copyFrom(ReadableFile& source, int fd)
{
    if (!source.seek(0))
        return false;
    for (;;) {
        const QByteArray chunk = source.read(256 * 1024);
        if (chunk.isEmpty())
            return true;
        if (!writeAll(fd, chunk.constData(), chunk.size()))
            return false;
    }
}

} // namespace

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
        const int code = errno;
        struct stat st { };
        if (code == ELOOP && lstat(QFile::encodeName(path).constData(), &st) == 0)
            *error = notRegular(path, st);
        else
            *error = QStringLiteral("файл %1 нельзя прочитать (%2)").arg(path, systemError(code));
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
        *error = QStringLiteral("файл %1 слишком велик (%2 байт, допускается не более %3)")
                     .arg(path_)
                     .arg(size_)
                     .arg(limit);
        return false;
    }
    if (!seek(0)) {
        *error = QStringLiteral("файл %1 нельзя прочитать (%2)").arg(path_, systemError(errno));
        return false;
    }
    contents->reserve(qsizetype(size_));
    for (;;) {
        const QByteArray chunk = read(qMin<qint64>(256 * 1024, limit + 1 - contents->size()));
        if (chunk.isEmpty())
            return true;
        *contents += chunk;
        if (contents->size() > limit) { // it grew while being read
            *error = QStringLiteral("файл %1 слишком велик").arg(path_);
            contents->clear();
            return false;
        }
    }
}

bool FileWriter::replace(
    const QString& path, const QByteArray& contents, QString* error, ReadableFile* prefix)
{
    FolderEntry entry;
    if (!openFolderOf(path, &entry, error))
        return false;
    struct stat st { };
    if (fstatat(entry.folder, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(st.st_mode)) {
        *error = notRegular(path, st);
        return false;
    }
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = '.' + entry.name + '.'
            + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = openat(entry.folder, temporary.constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = QStringLiteral("файл %1 нельзя создать (%2)").arg(path, systemError(errno));
        return false;
    }
    bool ok = fchmod(fd, modeOf(permissions())) == 0 && (!prefix || copyFrom(*prefix, fd))
        && writeAll(fd, contents.constData(), contents.size()) && fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok
        && renameat(entry.folder, temporary.constData(), entry.folder, entry.name.constData())
            != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlinkat(entry.folder, temporary.constData(), 0);
        *error = QStringLiteral("файл %1 не записан (%2)").arg(path, systemError(code));
        return false;
    }
    fsync(entry.folder); // the new name is on disk too
    return true;
}

bool FileWriter::create(
    const QString& path, const QByteArray& contents, QString* error, bool* exists)
{
    if (exists)
        *exists = false;
    FolderEntry entry;
    if (!openFolderOf(path, &entry, error))
        return false;
    const int fd = openat(entry.folder, entry.name.constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int code = errno;
        if (exists)
            *exists = code == EEXIST;
        *error = code == EEXIST
            ? QStringLiteral("файл %1 уже существует").arg(path)
            : QStringLiteral("файл %1 нельзя создать (%2)").arg(path, systemError(code));
        return false;
    }
    bool ok = fchmod(fd, modeOf(permissions())) == 0
        && writeAll(fd, contents.constData(), contents.size()) && fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlinkat(entry.folder, entry.name.constData(), 0);
        *error = QStringLiteral("файл %1 не записан (%2)").arg(path, systemError(code));
        return false;
    }
    fsync(entry.folder);
    return true;
}

EntryKind EntryKindOf(const QString& path)
{
    struct stat st { };
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    if (S_ISREG(st.st_mode))
        return EntryKind::RegularFile;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool ProcessIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString OthersMayWrite(const QString& path, bool sharedFolder)
{
    struct stat st { };
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("cannot be examined (%1)").arg(systemError(errno));
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return QStringLiteral("belongs to another user (%1)").arg(accountName(st.st_uid));
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("can be written by every user");
    const bool shared = sharedFolder && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
    if ((st.st_mode & S_IWGRP) && !shared)
        return QStringLiteral("can be written by the group %1").arg(groupName(st.st_gid));
    return {};
}
