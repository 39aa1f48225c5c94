#include "FileWriter.h"

#include "WindowsFileSupport.h"

#include <QRandomGenerator>

namespace {

bool writeAll(HANDLE file, const char* data, qint64 size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(qMin<qint64>(size, 1 << 20));
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

HANDLE createNew(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool fill(HANDLE file, ReadableFile* prefix, const QByteArray& contents)
{
    if (prefix) {
        if (!prefix->seek(0))
            return false;
        for (QByteArray chunk; !(chunk = prefix->read(256 * 1024)).isEmpty();)
            if (!writeAll(file, chunk.constData(), chunk.size()))
                return false;
    }
    return writeAll(file, contents.constData(), contents.size()) && FlushFileBuffers(file);
}

} // namespace

bool FileWriter::replace(
    const QString& path, const QByteArray& contents, QString* error, ReadableFile* prefix)
{
    const std::wstring target = native(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !isPlainFileAttributes(attributes)) {
        *error = notRegular(path, attributes);
        return false;
    }
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = target + L"."
            + QString::number(QRandomGenerator::system()->generate64(), 36).toStdWString()
            + L".tmp";
        file = createNew(temporary);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *error
            = QStringLiteral("файл %1 нельзя создать (%2)").arg(path, systemError(GetLastError()));
        return false;
    }
    bool ok = fill(file, prefix, contents);
    DWORD code = GetLastError();
    CloseHandle(file);
    if (ok
        && !MoveFileExW(temporary.c_str(), target.c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        code = GetLastError();
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        *error = QStringLiteral("файл %1 не записан (%2)").arg(path, systemError(code));
    }
    return ok;
}

bool FileWriter::create(
    const QString& path, const QByteArray& contents, QString* error, bool* exists)
{
    if (exists)
        *exists = false;
    const std::wstring target = native(path);
    HANDLE file = createNew(target);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const bool taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        if (exists)
            *exists = taken;
        *error = taken ? QStringLiteral("файл %1 уже существует").arg(path)
                       : QStringLiteral("файл %1 нельзя создать (%2)").arg(path, systemError(code));
        return false;
    }
    const bool ok = fill(file, nullptr, contents);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(target.c_str());
        *error = QStringLiteral("файл %1 не записан (%2)").arg(path, systemError(code));
    }
    return ok;
}
