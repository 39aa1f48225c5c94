/*
 * Writes files so that the wanted name only ever receives finished contents: the data goes to a
 * temporary file beside the target, is flushed, and is then moved onto the name. replace() lets
 * the move overwrite an existing plain file, while create() refuses a name already taken. Both
 * remove the temporary file when the move fails. IsTemporaryName() recognises such files by name,
 * so its pattern and the name built in writeTemporary must change together.
 */
#include "platform/FileWriter.h"

#include "platform/FileReasons.h"

#include "platform/windows/WindowsFileSupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// WriteFile takes a 32-bit size and may write less than asked, so the data goes in pieces of at
// most 1 MiB and advances by what was written: 2.5 MiB takes three calls when each writes in full.
// Zero bytes written counts as failure, or the loop might never end.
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

// CREATE_NEW fails when the name exists, so no existing file is ever overwritten here. The share
// mode 0 keeps others from opening the file until it is closed.
HANDLE createNew(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool fill(HANDLE file, ReadableFile* prefix, const QByteArray& contents)
{
    if (prefix) {
        // The prefix is copied from its start, wherever its reading position was, and in chunks,
        // so a large one is not held in memory whole.
        if (!prefix->seek(0))
            return false;
        for (QByteArray chunk; !(chunk = prefix->read(256 * 1024)).isEmpty();)
            if (!writeAll(file, chunk.constData(), chunk.size()))
                return false;
    }
    // The flush comes before the caller's move, so that the name is not given to data still
    // waiting in the cache.
    return writeAll(file, contents.constData(), contents.size()) && FlushFileBuffers(file);
}

// A new file beside `target`, of a name nobody uses, holding `prefix` (when given) and
// `contents`, flushed to disk; false with the system's error code in `code`.
bool writeTemporary(const std::wstring& target, ReadableFile* prefix, const QByteArray& contents,
    std::wstring* temporary, DWORD* code)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        *temporary = target + L"."
            + QString::number(QRandomGenerator::system()->generate64(), 36).toStdWString()
            + L".tmp";
        file = createNew(*temporary);
        // Only a name collision is worth another random name; any other error, such as a missing
        // folder, would repeat and ends the loop.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *code = GetLastError();
        return false;
    }
    // The error is read before CloseHandle and DeleteFileW, which may change it. It means
    // something only when `ok` is false.
    const bool ok = fill(file, prefix, contents);
    *code = GetLastError();
    CloseHandle(file);
    if (!ok)
        DeleteFileW(temporary->c_str());
    return ok;
}

} // namespace

bool FileWriter::replace(
    const QString& path, const QByteArray& contents, QString* error, ReadableFile* prefix)
{
    const std::wstring target = native(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A missing target passes, as there is nothing to check; links and folders are refused before
    // anything is written.
    if (attributes != INVALID_FILE_ATTRIBUTES && !isPlainFileAttributes(attributes)) {
        *error = notRegular(path, attributes);
        return false;
    }
    std::wstring temporary;
    DWORD code = 0;
    if (!writeTemporary(target, prefix, contents, &temporary, &code)) {
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(code));
        return false;
    }
    // The temporary file is in the same folder, so the move is a rename and needs no copying.
    // WRITE_THROUGH makes the call wait until the move has reached the disk.
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileW(temporary.c_str());
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(code));
        return false;
    }
    return true;
}

bool FileWriter::create(
    const QString& path, const QByteArray& contents, QString* error, bool* exists)
{
    // `exists` may be null. It is cleared first so that true afterwards means a taken name and no
    // other failure.
    if (exists)
        *exists = false;
    const std::wstring target = native(path);
    auto taken = [&] {
        if (exists)
            *exists = true;
        *error = FileReason::Text(FileReason::Exists).arg(path);
        return false;
    };
    // This early check only saves writing in vain. The name can still be taken meanwhile, so the
    // move below decides.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return taken();
    // Written whole beside it first, then given its name only where none is taken: a
    // power cut never leaves a part of a file under the name.
    std::wstring temporary;
    DWORD code = 0;
    if (!writeTemporary(target, nullptr, contents, &temporary, &code)) {
        *error = FileReason::Text(FileReason::NotCreated).arg(path, systemError(code));
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name, which is then reported
    // just as in the early check.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileW(temporary.c_str());
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return taken();
        *error = FileReason::Text(FileReason::NotWritten).arg(path, systemError(code));
        return false;
    }
    return true;
}

// "notes.txt.1k9z.tmp" gives the target "notes.txt". Thirteen digits suffice, as the largest
// 64-bit number has 13 in base 36. `target` is set only on a match.
bool FileWriter::IsTemporaryName(const QString& name, QString* target)
{
    // The name + "." + a random number in base 36 + ".tmp" (writeTemporary).
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[0-9a-z]{1,13}\\.tmp$"));
    const QRegularExpressionMatch m = temporary.match(name);
    if (!m.hasMatch())
        return false;
    *target = m.captured(1);
    return true;
}
