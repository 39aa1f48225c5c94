#include "Terminal.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

bool StandardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool terminal = StandardInputIsTerminal();
    DWORD saved = 0;
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        GetConsoleMode(input, &saved);
        SetConsoleMode(input, saved & ~DWORD(ENABLE_ECHO_INPUT));
    }
    *length = 0;
    bool ended = false, fits = true;
    for (;;) {
        char c = 0;
        DWORD n = 0;
        if (!ReadFile(input, &c, 1, &n, nullptr) || n == 0 || c == '\n') {
            ended = n > 0 || *length > 0;
            break;
        }
        if (*length + 1 >= size)
            fits = false;
        else
            buffer[(*length)++] = c;
        c = 0;
    }
    if (terminal) {
        SetConsoleMode(input, saved);
        std::fputs("\n", stderr);
    }
    if (*length > 0 && buffer[*length - 1] == '\r')
        buffer[--*length] = 0;
    return ended && fits;
}
