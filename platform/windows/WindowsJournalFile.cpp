/*
 * Keeps one file open under an exclusive lock and adds bytes at its end, flushing them to disk
 * before they count. readAll(), append() and truncate() work on the handle that open() stores, so
 * they need a successful open() first. size_ is where the next append() starts: it moves only
 * after a flush, or once truncate() has cut the file. close() gives up the handle and the lock
 * with it, and can delete the file too.
 */
#include "platform/JournalFile.h"

#include "platform/FileReasons.h"

#include "platform/windows/WindowsFileSupport.h"

JournalFile::~JournalFile()
{
    close();
}

// After a failure the object is closed: any earlier file is let go first, and handle_ is set only
// at the end.
bool JournalFile::open(const QString& path, bool create, QString* why, bool* busy)
{
    close();
    if (busy)
        *busy = false;
    // DELETE: the journal goes through its own handle once the record is safe.
    HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, create ? CREATE_NEW : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = FileReason::Text(FileReason::NotOpened).arg(path, systemError(GetLastError()));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The file was opened with FILE_FLAG_OPEN_REPARSE_POINT, so for a link these are the link's
    // own attributes, not its target's.
    if (!GetFileInformationByHandle(file, &info) || !isPlainFileAttributes(info.dwFileAttributes)) {
        *why = notRegular(path, info.dwFileAttributes);
        CloseHandle(file);
        return false;
    }
    // Zeroed, it starts the lock at offset 0. LOCKFILE_FAIL_IMMEDIATELY turns a lock held
    // elsewhere into an error instead of a wait.
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
            MAXDWORD, &whole)) {
        if (busy)
            *busy = GetLastError() == ERROR_LOCK_VIOLATION;
        *why = FileReason::Text(FileReason::Busy).arg(path);
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    // The two halves make one 64-bit size: high 1 and low 5 give 4294967301.
    size_ = qint64((ULONGLONG(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    path_ = path;
    return true;
}

bool JournalFile::readAll(QByteArray* contents, QString* why)
{
    contents->clear();
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    char buffer[64 * 1024];
    for (ULONGLONG at = 0;;) {
        // Each read names its own offset, wherever the file pointer stands: at 4294967296, Offset
        // is 0 and OffsetHigh is 1.
        OVERLAPPED from{};
        from.Offset = DWORD(at & 0xffffffffu);
        from.OffsetHigh = DWORD(at >> 32);
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, &from)) {
            // A read at an explicit offset reports the end of the file as this error.
            if (GetLastError() == ERROR_HANDLE_EOF)
                return true;
            *why = FileReason::Text(FileReason::NotRead).arg(path_, systemError(GetLastError()));
            return false;
        }
        if (n == 0)
            return true;
        contents->append(buffer, qsizetype(n));
        at += n;
    }
}

namespace {

bool cutAt(HANDLE file, qint64 size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)
        && FlushFileBuffers(file);
}

} // namespace

bool JournalFile::append(const QByteArray& bytes, QString* why)
{
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    // The message is built before cutAt(), whose own system calls could replace the error code.
    auto fail = [&](const char* what) {
        *why = QString::fromUtf8(what).arg(path_, systemError(GetLastError()));
        // What went in of these bytes goes again: the file ends where it ended before.
        cutAt(file, size_);
        return false;
    };
    LARGE_INTEGER end{};
    end.QuadPart = size_;
    if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN))
        return fail(FileReason::NotWritten);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // WriteFile may take less than it was offered, so the loop goes on from what was written; 1
    // MiB steps keep the length within a DWORD.
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(qMin<qsizetype>(left, 1 << 20)), &written, nullptr)
            || written == 0)
            return fail(FileReason::NotWritten);
        data += written;
        left -= written;
    }
    if (!FlushFileBuffers(file))
        return fail(FileReason::NotOnDisk);
    size_ += bytes.size();
    return true;
}

bool JournalFile::truncate(qint64 size, QString* why)
{
    if (!cutAt(reinterpret_cast<HANDLE>(handle_), size)) {
        *why = FileReason::Text(FileReason::NotWritten).arg(path_, systemError(GetLastError()));
        return false;
    }
    size_ = size;
    return true;
}

void JournalFile::close(bool remove)
{
    if (handle_ == Closed)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    bool marked = false;
    // The mark is set while the handle is open; the file goes once its handles are closed.
    if (remove) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        marked = SetFileInformationByHandle(
            file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
    handle_ = Closed;
    if (remove && !marked)
        DeleteFileW(native(path_).c_str()); // by its name, now that it is closed
}
