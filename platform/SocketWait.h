#pragma once

#include <QtGlobal>

// Waiting on a network socket (a database connection's) for a bounded time, so that a
// peer that never answers never holds a thread for good.
enum class SocketWait { Ready, TimedOut, Failed };

// Waits until `socket` can be read (or written, with `forWriting`), at most
// `milliseconds`. A signal that interrupts the wait counts as a time out.
SocketWait WaitForSocket(qintptr socket, bool forWriting, int milliseconds);
