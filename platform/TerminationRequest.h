#pragma once

// A request to end the program from outside (SIGTERM or SIGHUP, as a display manager
// or a shutdown sends them) ends the event loop cleanly instead of killing the
// process: what is being written is finished first, and the program exits 0. Call
// once the application object exists.
void QuitOnTerminationRequest();
