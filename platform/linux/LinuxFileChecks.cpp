/*
 * Answers questions about files and folders from their owner and mode bits. The effective user and
 * root count as rightful owners, and the two OthersMay checks also say yes for a path that cannot
 * be examined. Where a function takes why, it is written only along with the unfavourable answer.
 */
#include "platform/FileChecks.h"

#include "platform/linux/LinuxFileSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString groupName(gid_t gid)
{
    // getgrgid returns storage that it reuses, so the name is copied at once; a group without an
    // entry shows as its number.
    if (const group* gr = getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

} // namespace

EntryKind EntryKindOf(const QString& path)
{
    struct stat st { };
    // lstat does not follow a link, so a symbolic link is Other even when it points to a regular
    // file.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? EntryKind::Missing
            : errno == EACCES  ? EntryKind::Inaccessible
                               : EntryKind::Other;
    if (S_ISREG(st.st_mode))
        return EntryKind::RegularFile;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

QString CurrentAccountName()
{
    return accountName(geteuid());
}

bool ProcessIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only tests: EPERM means the process exists under another user. Zero and negative
    // numbers would address process groups, hence the check above.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool OthersMayWrite(const QString& path, QString* why, bool sharedFolder)
{
    auto yes = [why](const QString& reason) {
        *why = reason;
        return true;
    };
    struct stat st { };
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return yes(QStringLiteral("cannot be examined (%1)").arg(systemError(errno)));
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return yes(QStringLiteral("belongs to another user (%1)").arg(accountName(st.st_uid)));
    if (st.st_mode & S_IWOTH)
        return yes(QStringLiteral("can be written by every user"));
    // The set-group-ID bit marks intended sharing: with sharedFolder set, a folder of mode 2775
    // passes, while 0775 is reported.
    const bool shared = sharedFolder && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
    if ((st.st_mode & S_IWGRP) && !shared)
        return yes(QStringLiteral("can be written by the group %1").arg(groupName(st.st_gid)));
    return false;
}

QString GroupWritingWithoutSharing(const QString& folder)
{
    struct stat st { };
    // Names the group only for the case in between: mode 0775 gives its name, while 2775 and 0777
    // give an empty string.
    if (stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || (st.st_uid != geteuid() && st.st_uid != 0) || (st.st_mode & S_IWOTH)
        || !(st.st_mode & S_IWGRP) || (st.st_mode & S_ISGID))
        return {};
    return groupName(st.st_gid);
}

bool IsSharedFolder(const QString& folder)
{
    struct stat st { };
    return stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP);
}

bool MakePrivateFolder(const QString& folder, QString* why)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    // Walks up to the nearest existing folder. With only /a there, /a/b/c gives /a/b, then /a/b/c,
    // so parents are made first.
    for (QString f = clean; !QFileInfo::exists(f) && !QDir(f).isRoot();
         f = QFileInfo(f).absolutePath())
        missing.prepend(f);
    for (const QString& f : missing) {
        const QByteArray name = QFile::encodeName(f);
        if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            *why = QStringLiteral("the folder %1 cannot be made (%2)").arg(f, systemError(errno));
            return false;
        }
        chmod(name.constData(), 0700); // the umask takes nothing from it, nor adds
    }
    if (!QFileInfo(clean).isDir()) {
        *why = QStringLiteral("%1 is not a folder").arg(clean);
        return false;
    }
    return true;
}

bool OthersMayReplaceEntries(const QString& folder, QString* why)
{
    struct stat st { };
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) {
        *why = QStringLiteral("cannot be examined (%1)").arg(systemError(errno));
        return true;
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        *why = QStringLiteral("belongs to another user (%1)").arg(accountName(st.st_uid));
        return true;
    }
    // In a sticky folder only an entry's owner, the folder's owner or root may rename or delete
    // it: a root-owned folder of mode 1777 passes, 0777 does not.
    if ((st.st_mode & (S_IWOTH | S_IWGRP)) && !(st.st_mode & S_ISVTX)) {
        *why = QStringLiteral("can be written by others");
        return true;
    }
    return false;
}
