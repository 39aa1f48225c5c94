// VELKTarlen.com: the program's face for a console. The program itself (VELKTarlen.exe)
// is a windowed program, which a console does not wait for and gives no streams; typed
// as "VELKTarlen" in a console, this one is found first (.com before .exe), starts the
// program beside it with the same arguments and the console's streams, waits for it,
// and ends with its exit code.
#include <windows.h>

#include <string>

namespace {

// The command line's arguments after the program's own name, as they were typed.
const wchar_t* argumentsOf(const wchar_t* line)
{
    bool quoted = false;
    for (; *line; ++line) {
        if (*line == L'"')
            quoted = !quoted;
        else if (!quoted && (*line == L' ' || *line == L'\t'))
            break;
    }
    return line;
}

} // namespace

int wmain()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
        if (n == 0)
            return 1;
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    const std::wstring program = self.substr(0, self.find_last_of(L'.')) + L".exe";
    std::wstring line = L"\"" + program + L"\"" + argumentsOf(GetCommandLineW());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
            &startup, &process)) {
        const std::wstring text = L"VELKTarlen.com: " + program + L" cannot be started\r\n";
        DWORD written = 0;
        WriteConsoleW(startup.hStdError, text.c_str(), DWORD(text.size()), &written, nullptr);
        return 1;
    }
    // Ctrl+C and Ctrl+Break reach the program through the console it shares; this one
    // waits for it either way.
    SetConsoleCtrlHandler(nullptr, TRUE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}
