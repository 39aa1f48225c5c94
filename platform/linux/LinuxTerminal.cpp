#include "Terminal.h"

#include <cstdio>

#include <termios.h>
#include <unistd.h>

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    const bool terminal = StandardInputIsTerminal();
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = ReadLineInto(
        [] {
            char c = 0;
            return read(STDIN_FILENO, &c, 1) == 1 ? int(static_cast<unsigned char>(c)) : -1;
        },
        buffer, size, length);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return ok;
}
