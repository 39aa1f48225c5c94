/*
 * Opens an existing plain file for reading while others may still read, write or delete it. open()
 * stores the handle and the size seen at that moment; read() then goes on from the file pointer,
 * which seek() moves. readAll() starts again from the beginning and holds the contents to a limit.
 */
#include "platform/ReadableFile.h"

#include "platform/FileReasons.h"

#include "platform/windows/WindowsFileSupport.h"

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
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, so that the check of its attributes
    // can turn it down.
    HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Kept at once, as later calls could change the last error.
        const DWORD code = GetLastError();
        if (missing)
            *missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        *error = FileReason::Text(FileReason::Unreadable).arg(path, systemError(code));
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
    // A failed read counts as zero bytes and gives an empty array, as the end of the file does.
    // max must fit a DWORD.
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
        *error = FileReason::Text(FileReason::TooLargeOrUnreadable).arg(path_);
        return false;
    }
    for (QByteArray chunk; !(chunk = read(256 * 1024)).isEmpty();) {
        *contents += chunk;
        // The file may have grown since open(): with a limit of 1000, a size_ of 900 passes the
        // first check, but 1200 bytes read are refused here.
        if (contents->size() > limit) {
            *error = FileReason::Text(FileReason::TooLarge).arg(path_);
            contents->clear();
            return false;
        }
    }
    return true;
}
