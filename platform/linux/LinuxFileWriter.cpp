/*
 * Writes files so that a reader finds either the old contents or the whole new ones. replace and
 * create both open the target's folder, write a temporary file there, rename it to the final name
 * and sync the folder. Both names lie in one folder, as an atomic rename needs. They differ in the
 * last step: replace overwrites a regular file, create refuses a name already in use. When a step
 * fails, the temporary is removed and error holds the reason.
 */
#include "platform/FileWriter.h"

#include "platform/FileReasons.h"

#include "platform/linux/LinuxFileSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the mode from the owner, group and other flags: ReadOwner, WriteOwner and ReadGroup
// together give 0640.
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

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; after
        // EINTR nothing was taken and the same bytes are tried again.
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
    // The descriptor belongs to this object, so pass it by reference or pointer: a copy would
    // close the same number twice.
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
    // Later calls name entries relative to this descriptor, so they stay in the same folder even
    // if its path is renamed meanwhile.
    entry->folder
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entry->folder < 0 || entry->name.isEmpty()) {
        *error = FileReason::Text(FileReason::FolderInaccessible).arg(folder, systemError(errno));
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

// A new file beside `entry`, of a name nobody uses, holding `prefix` (when given) and
// `contents`, synced to disk; false with errno set.
bool writeTemporary(const FolderEntry& entry, mode_t mode, ReadableFile* prefix,
    const QByteArray& contents, QByteArray* temporary)
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        *temporary = '.' + entry.name + '.'
            + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        // O_EXCL fails on a name in use, and only that failure is worth another random name. The
        // file starts with access for its owner alone until fchmod sets the final mode.
        fd = openat(entry.folder, temporary->constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    // fchmod is not subject to the umask. The sync comes before the caller's rename, so that the
    // final name does not stand for data still missing on disk.
    bool ok = fchmod(fd, mode) == 0 && (!prefix || copyFrom(*prefix, fd))
        && writeAll(fd, contents.constData(), contents.size()) && fsync(fd) == 0;
    // close and unlinkat may change errno, while the caller reports the first failure from it.
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlinkat(entry.folder, temporary->constData(), 0);
        errno = code;
    }
    return ok;
}

} // namespace

bool FileWriter::replace(
    const QString& path, const QByteArray& contents, QString* error, ReadableFile* prefix)
{
    FolderEntry entry;
    if (!openFolderOf(path, &entry, error))
        return false;
    struct stat st { };
    // The entry itself is examined, so a symbolic link is refused, not replaced. A missing entry
    // is no error: replace then makes the file.
    if (fstatat(entry.folder, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(st.st_mode)) {
        *error = notRegular(path, st);
        return false;
    }
    QByteArray temporary;
    // prefix may be the very file being replaced: it is read through its open descriptor before
    // the rename.
    if (!writeTemporary(entry, modeOf(permissions()), prefix, contents, &temporary)) {
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(errno));
        return false;
    }
    if (renameat(entry.folder, temporary.constData(), entry.folder, entry.name.constData()) != 0) {
        const int code = errno;
        unlinkat(entry.folder, temporary.constData(), 0);
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(code));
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
    auto taken = [&] {
        if (exists)
            *exists = true;
        *error = FileReason::Text(FileReason::Exists).arg(path);
        return false;
    };
    struct stat st { };
    // An early answer that spares the writing; the exclusive rename below decides, since the name
    // may be taken in between.
    if (fstatat(entry.folder, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return taken();
    // Written whole beside it first, then given its name only where none is taken: a
    // power cut never leaves a part of a file under the name.
    QByteArray temporary;
    if (!writeTemporary(entry, modeOf(permissions()), nullptr, contents, &temporary)) {
        *error = FileReason::Text(FileReason::NotCreated).arg(path, systemError(errno));
        return false;
    }
    int moved = renameat2(entry.folder, temporary.constData(), entry.folder, entry.name.constData(),
        RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the exclusive rename: a second link, made only where
        // no entry is, then the temporary name goes.
        moved
            = linkat(entry.folder, temporary.constData(), entry.folder, entry.name.constData(), 0);
        if (moved == 0)
            unlinkat(entry.folder, temporary.constData(), 0);
    }
    // Kept before the clean-up changes it; EEXIST here means the name was taken after the check
    // above.
    const int code = errno;
    if (moved != 0) {
        unlinkat(entry.folder, temporary.constData(), 0);
        if (code == EEXIST)
            return taken();
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(code));
        return false;
    }
    fsync(entry.folder);
    return true;
}

bool FileWriter::IsTemporaryName(const QString& name, QString* target)
{
    // "." + the name + "." + a random number in base 36 (writeTemporary).
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[0-9a-z]{1,13}$"));
    // The name .notes.txt.1a2b gives notes.txt, as the greedy group reaches to the last dot. 64
    // bits need at most 13 digits in base 36.
    const QRegularExpressionMatch m = temporary.match(name);
    if (!m.hasMatch())
        return false;
    *target = m.captured(1);
    return true;
}
