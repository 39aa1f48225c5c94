/*
 * Turns error codes, user ids and file modes into text for the messages of the file classes.
 */
#pragma once

// What the file layer's Linux parts share: error texts and account names.
#include <QFile>
#include <QString>

#include <cstring>

#include <pwd.h>
#include <sys/stat.h>

inline QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

inline QString accountName(uid_t uid)
{
    // An id without an account entry is shown as its number, so the result still identifies the
    // owner.
    if (const passwd* pw = getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

inline QString notRegular(const QString& path, const struct stat& st)
{
    // The mode must come from a call that does not follow links, or this branch is not reached.
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 — символическая ссылка; программа не пишет и не читает через "
                              "ссылки")
            .arg(path);
    return QStringLiteral("%1 не является обычным файлом").arg(path);
}
