/*
 * Waits with poll until a socket can be read or written; a signal counts as a timeout, a socket
 * error as Ready.
 */
#include "platform/SocketWait.h"

#include <cerrno>

#include <poll.h>

SocketWait WaitForSocket(qintptr socket, bool forWriting, int milliseconds)
{
    pollfd p{int(socket), short(forWriting ? POLLOUT : POLLIN), 0};
    const int n = poll(&p, 1, milliseconds);
    if (n < 0)
        return errno == EINTR ? SocketWait::TimedOut : SocketWait::Failed;
    return n == 0 ? SocketWait::TimedOut : SocketWait::Ready;
}
