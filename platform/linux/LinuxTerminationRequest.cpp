#include "platform/TerminationRequest.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};
bool mainLoop = false;
bool requested = false;

void noteRequest(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
}

} // namespace

void QuitOnTerminationRequest()
{
    if (pipeEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    // The signal only writes a byte; the event loop reads it and quits.
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(pipeEnds[0], &byte, 1);
        requested = true;
        if (mainLoop)
            QCoreApplication::quit(); // the windows are asked to close, as by the user
        else
            QCoreApplication::exit(0); // before the main loop, quit() would do nothing
    });
    struct sigaction action { };
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void MainLoopStarts()
{
    mainLoop = true;
}

bool TerminationRequested()
{
    return requested;
}
