#pragma once

// Keeps the screen on while the program runs: no screen saver and no power saving of
// the display. Asked by a testing station, whose subject may read an item for longer
// than a desktop's idle time. Where the display's server cannot do one of them, that
// one is left as it is; nothing else of the display's settings changes.
void KeepScreenAwake();
