#pragma once

class QWidget;

// Shows a top-level window maximised from its first frame. Where a window manager
// runs, it maximises the window as it maps it; where none does (a bare X server, a
// kiosk), the window takes the screen's available area before it is mapped, and
// stays reported as maximised all the same.
void ShowMaximised(QWidget* window);

// True when a window manager runs on the display (always true where the windowing
// system itself places windows).
bool WindowManagerRuns();

// Hands what the program has drawn so far to the window system now, not when the event
// loop next waits: work done right after a frame does not hold the frame back.
void FlushToWindowSystem();
