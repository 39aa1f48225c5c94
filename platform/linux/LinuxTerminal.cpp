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
    *length = 0;
    bool ended = false, fits = true;
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0 || c == '\n') {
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
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (*length > 0 && buffer[*length - 1] == '\r')
        buffer[--*length] = 0;
    return ended && fits;
}
