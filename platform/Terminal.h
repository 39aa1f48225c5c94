#pragma once

#include <cstddef>

// Reading a secret from the terminal, for the command line.

// Whether standard input is a terminal.
bool StandardInputIsTerminal();

// Reads one line from standard input into `buffer` (at most size - 1 bytes, no line
// end), showing `prompt` and no echo when standard input is a terminal, byte by byte
// so that nothing of it stays in a stream buffer. False on end of input before a
// line, or a line that does not fit.
bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length);
