/*
 * Answers questions about paths and processes without changing them. EntryKindOf examines the
 * entry itself, while OthersMayWrite and IsSharedFolder follow a link to its target. A folder with
 * the set-group-ID bit may be group-writable by design, which OthersMayWrite accepts when its
 * caller asks for that.
 */
#include "FileChecks.h"

#include "LinuxFileSupport.h"

#include <QFile>

#include <cerrno>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString groupName(gid_t gid)
{
    if (const group* gr = getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

} // namespace

EntryKind EntryKindOf(const QString& path)
{
    struct stat st { };
    // With lstat a symbolic link comes out as Other, whatever it points to.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? EntryKind::Missing
            : errno == EACCES  ? EntryKind::Inaccessible
                               : EntryKind::Other;
    if (S_ISREG(st.st_mode))
        return EntryKind::RegularFile;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool ProcessIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and just tests for existence; EPERM means the process exists but
    // belongs to someone else. Zero and negative values would address process groups, hence the
    // check above.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool OthersMayWrite(const QString& path, QString* why, bool sharedFolder)
{
    auto yes = [why](const QString& reason) {
        *why = reason;
        return true;
    };
    struct stat st { };
    // A path that cannot be examined counts as writable by others, so a failure here leads to the
    // cautious answer.
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return yes(QStringLiteral("cannot be examined (%1)").arg(systemError(errno)));
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return yes(QStringLiteral("belongs to another user (%1)").arg(accountName(st.st_uid)));
    if (st.st_mode & S_IWOTH)
        return yes(QStringLiteral("can be written by every user"));
    const bool shared = sharedFolder && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
    if ((st.st_mode & S_IWGRP) && !shared)
        return yes(QStringLiteral("can be written by the group %1").arg(groupName(st.st_gid)));
    return false;
}

bool IsSharedFolder(const QString& folder)
{
    struct stat st { };
    return stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP);
}
