#pragma once

// A request to end the program from outside (SIGTERM or SIGHUP, as a display manager
// or a shutdown sends them) ends the event loop cleanly instead of killing the
// process: what is being written is finished first, and the program exits 0. Call
// once the application object exists.
void QuitOnTerminationRequest();

// Until the main event loop runs (a box shown at start), a request ends whatever loop
// runs at once, so that a stop never waits for someone to close a box; call this just
// before the main loop starts. Whether a request came is TerminationRequested().
void MainLoopStarts();
bool TerminationRequested();
