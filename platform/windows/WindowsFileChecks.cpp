#include "platform/FileChecks.h"

#include "platform/windows/WindowsFileSupport.h"

#include <QDir>

#include <string>
#include <vector>

#include <aclapi.h>
#include <sddl.h>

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

QString CurrentAccountName()
{
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size - 1));
    return qEnvironmentVariable("USERNAME");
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

namespace {

// The accounts that may change what the program trusts: this account, the system, the
// administrators and the installer's service account (which owns what Windows installs).
bool trustedAccount(PSID sid, PSID self)
{
    if (!sid || !IsValidSid(sid))
        return false;
    if (self && EqualSid(sid, self))
        return true;
    if (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
        return true;
    LPWSTR text = nullptr;
    bool installer = false;
    if (ConvertSidToStringSidW(sid, &text)) {
        installer = std::wstring(text)
            == L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
        LocalFree(text);
    }
    return installer;
}

QString accountName(PSID sid)
{
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return domainSize > 0
            ? QString::fromWCharArray(domain) + u'\\' + QString::fromWCharArray(name)
            : QString::fromWCharArray(name);
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return QStringLiteral("?");
    const QString result = QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

// This process's account.
struct ProcessAccount {
    ProcessAccount()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        buffer.resize(size);
        if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            buffer.clear();
        CloseHandle(token);
    }
    PSID sid() const
    {
        return buffer.empty() ? nullptr
                              : reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    }
    std::vector<char> buffer;
};

} // namespace

QString GroupWritingWithoutSharing(const QString&)
{
    return {}; // no set-group-ID bit: a shared folder is one its access list shares
}

bool OthersMayWrite(const QString& path, QString* why, bool)
{
    // Who may change it, as its owner and access list say: the owner may always change
    // the list; an allowing entry with a right to write, append, delete or change the
    // list or the owner lets its account change the content. Entries that only pass
    // on to what is made inside do not apply to the entry itself.
    auto yes = [why](const QString& reason) {
        *why = reason;
        return true;
    };
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = native(path);
    const DWORD rc = GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
        &descriptor);
    if (rc != ERROR_SUCCESS)
        return yes(QStringLiteral("cannot be examined (%1)").arg(systemError(rc)));
    const ProcessAccount self;
    bool others = false;
    if (!trustedAccount(owner, self.sid())) {
        others = yes(QStringLiteral("belongs to another user (%1)").arg(accountName(owner)));
    } else if (!dacl) {
        others = yes(QStringLiteral("can be written by every user (it has no access list)"));
    } else {
        constexpr ACCESS_MASK Changes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD
            | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
        for (DWORD i = 0; i < dacl->AceCount && !others; ++i) {
            ACE_HEADER* header = nullptr;
            if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)))
                continue;
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
            PSID sid = &ace->SidStart;
            if ((ace->Mask & Changes) && !trustedAccount(sid, self.sid()))
                others = yes(QStringLiteral("can be written by %1").arg(accountName(sid)));
        }
    }
    LocalFree(descriptor);
    return others;
}

bool IsSharedFolder(const QString&)
{
    return false; // sharing is a matter of the folder's access list there
}

bool MakePrivateFolder(const QString& folder, QString* why)
{
    // Each folder made gets an access list of its own, inherited from nothing: this
    // account, the system and the administrators, as a profile's own folders have.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    for (QString f = clean; !QFileInfo::exists(f) && !QDir(f).isRoot();
         f = QFileInfo(f).absolutePath())
        missing.prepend(f);
    const ProcessAccount self;
    LPWSTR selfText = nullptr;
    std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    if (self.sid() && ConvertSidToStringSidW(self.sid(), &selfText)) {
        sddl += L"(A;OICI;FA;;;" + std::wstring(selfText) + L")";
        LocalFree(selfText);
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl.c_str(), SDDL_REVISION_1, &attributes.lpSecurityDescriptor, nullptr))
        attributes.lpSecurityDescriptor = nullptr;
    bool made = true;
    for (const QString& f : missing) {
        if (!CreateDirectoryW(
                native(f).c_str(), attributes.lpSecurityDescriptor ? &attributes : nullptr)
            && GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD error = GetLastError();
            *why = QStringLiteral("the folder %1 cannot be made (%2)").arg(f, systemError(error));
            made = false;
            break;
        }
    }
    LocalFree(attributes.lpSecurityDescriptor);
    if (made && !QFileInfo(clean).isDir()) {
        *why = QStringLiteral("%1 is not a folder").arg(clean);
        made = false;
    }
    return made;
}

bool OthersMayReplaceEntries(const QString&, QString*)
{
    return false; // a matter of the folder's access list there, as for OthersMayWrite
}
