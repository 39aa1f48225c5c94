#pragma once

// What the file layer's Windows parts share: error texts and paths.
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <string>

#include <windows.h>

inline QString systemError(DWORD code)
{
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message
        = text ? QString::fromWCharArray(text).trimmed() : QString::number(qulonglong(code));
    LocalFree(text);
    return message;
}

inline std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

// A link (symbolic link or junction) or anything that is not a plain file.
inline bool isPlainFileAttributes(DWORD attributes)
{
    return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

inline QString notRegular(const QString& path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("%1 — символическая ссылка; программа не пишет и не читает через "
                              "ссылки")
            .arg(path);
    return QStringLiteral("%1 не является обычным файлом").arg(path);
}
