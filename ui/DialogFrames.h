#pragma once

// Where no window manager frames and places the program's dialogs (a testing station, a
// bare X server), each dialog is centred on its screen as it is shown, and drawn with a
// border of its own, so that it never lies unframed over the panel's controls. Installed
// once, on the application: every dialog shown afterwards is framed when no window
// manager runs as it is shown, or always (`always`: a station, whose session has none).
void FrameEveryDialog(bool always = false);
