#include "FileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

QString systemError(DWORD code)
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

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

// A link (symbolic link or junction) or anything that is not a plain file.
bool isPlainFileAttributes(DWORD attributes)
{
    return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

QString notRegular(const QString& path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("%1 — символическая ссылка; программа не пишет и не читает через "
                              "ссылки")
            .arg(path);
    return QStringLiteral("%1 не является обычным файлом").arg(path);
}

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

ReadableFile::~ReadableFile()
{
    close();
}

void ReadableFile::close()
{
    if (handle_ != Closed)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = Closed;
}

bool ReadableFile::open(const QString& path, QString* error, bool* missing)
{
    close();
    path_ = path;
    if (missing)
        *missing = false;
    HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (missing)
            *missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        *error = QStringLiteral("файл %1 нельзя прочитать (%2)").arg(path, systemError(code));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || !isPlainFileAttributes(info.dwFileAttributes)
        || GetFileType(file) != FILE_TYPE_DISK) {
        *error = notRegular(path, info.dwFileAttributes);
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    owner_ = QString();
    return true;
}

QByteArray ReadableFile::read(qint64 max)
{
    QByteArray buffer(qsizetype(max), Qt::Uninitialized);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer.data(), DWORD(max), &n, nullptr))
        n = 0;
    buffer.truncate(qsizetype(n));
    return buffer;
}

bool ReadableFile::seek(qint64 position)
{
    LARGE_INTEGER to{};
    to.QuadPart = position;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN) != 0;
}

bool ReadableFile::readAll(qint64 limit, QByteArray* contents, QString* error)
{
    contents->clear();
    if (size_ > limit || !seek(0)) {
        *error = QStringLiteral("файл %1 слишком велик или не читается").arg(path_);
        return false;
    }
    for (QByteArray chunk; !(chunk = read(256 * 1024)).isEmpty();) {
        *contents += chunk;
        if (contents->size() > limit) {
            *error = QStringLiteral("файл %1 слишком велик").arg(path_);
            contents->clear();
            return false;
        }
    }
    return true;
}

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

EntryKind EntryKindOf(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? EntryKind::Missing : EntryKind::Other;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Other;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::RegularFile;
}

bool ProcessIsRunning(qint64 pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

QString OthersMayWrite(const QString&, bool)
{
    // The folders the program uses there (the profile's, or ones an administrator
    // made) carry the access lists Windows gives them; they are not examined here.
    return {};
}
