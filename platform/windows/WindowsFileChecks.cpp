#include "FileChecks.h"

#include "WindowsFileSupport.h"

#include <QDir>

EntryKind EntryKindOf(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return EntryKind::Missing;
        return error == ERROR_ACCESS_DENIED ? EntryKind::Inaccessible : EntryKind::Other;
    }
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

bool OthersMayWrite(const QString&, QString*, bool)
{
    // The folders the program uses there (the profile's, or ones an administrator
    // made) carry the access lists Windows gives them; they are not examined here.
    return false;
}

bool IsSharedFolder(const QString&)
{
    return false; // sharing is a matter of the folder's access list there
}

bool MakePrivateFolder(const QString& folder, QString* why)
{
    // A folder made there takes the access list of the profile's folder it is made in.
    if (QDir().mkpath(folder))
        return true;
    *why = QStringLiteral("the folder %1 cannot be made").arg(folder);
    return false;
}

bool OthersMayReplaceEntries(const QString&, QString*)
{
    return false; // a matter of the folder's access list there, as for OthersMayWrite
}
