#include "JournalFile.h"

#include "WindowsFileSupport.h"

JournalFile::~JournalFile()
{
    close();
}

bool JournalFile::open(const QString& path, bool create, QString* why, bool* busy)
{
    close();
    if (busy)
        *busy = false;
    HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, create ? CREATE_NEW : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = QStringLiteral("файл %1 нельзя открыть (%2)").arg(path, systemError(GetLastError()));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || !isPlainFileAttributes(info.dwFileAttributes)) {
        *why = notRegular(path, info.dwFileAttributes);
        CloseHandle(file);
        return false;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
            MAXDWORD, &whole)) {
        if (busy)
            *busy = GetLastError() == ERROR_LOCK_VIOLATION;
        *why = QStringLiteral("файл %1 занят другой программой").arg(path);
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    path_ = path;
    return true;
}

bool JournalFile::readAll(QByteArray* contents, QString* why)
{
    contents->clear();
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    char buffer[64 * 1024];
    for (ULONGLONG at = 0;;) {
        OVERLAPPED from{};
        from.Offset = DWORD(at & 0xffffffffu);
        from.OffsetHigh = DWORD(at >> 32);
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, &from)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return true;
            *why = QStringLiteral("файл %1 не прочитан (%2)")
                       .arg(path_, systemError(GetLastError()));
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
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(qMin<qsizetype>(left, 1 << 20)), &written, nullptr)
            || written == 0) {
            *why
                = QStringLiteral("файл %1 не записан (%2)").arg(path_, systemError(GetLastError()));
            return false;
        }
        data += written;
        left -= written;
    }
    if (!FlushFileBuffers(file)) {
        *why = QStringLiteral("файл %1 не записан на диск (%2)")
                   .arg(path_, systemError(GetLastError()));
        return false;
    }
    return true;
}

void JournalFile::close(bool remove)
{
    if (handle_ == Closed)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    if (remove) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
    handle_ = Closed;
}
