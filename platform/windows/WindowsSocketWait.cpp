/*
 * Waits for one socket with WSAPoll; an error or hang-up on it also counts as Ready.
 */
#include "platform/SocketWait.h"

#include <winsock2.h>

SocketWait WaitForSocket(qintptr socket, bool forWriting, int milliseconds)
{
    WSAPOLLFD p{SOCKET(socket), short(forWriting ? POLLOUT : POLLIN), 0};
    const int n = WSAPoll(&p, 1, milliseconds);
    if (n == SOCKET_ERROR)
        return SocketWait::Failed;
    return n == 0 ? SocketWait::TimedOut : SocketWait::Ready;
}
