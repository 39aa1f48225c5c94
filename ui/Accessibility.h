#pragma once

class QLineEdit;

// What screen readers get of the program's own controls, through Qt's accessibility
// layer: the speed buttons as push buttons with their latched state and a press
// action, the status bar as one, and masked edit fields as password fields that
// expose neither their text nor its changes. Installed once, before the first window.
void InstallAccessibility();

// After an edit field's echo mode has changed: readers get the field anew, a password
// field or a plain one.
void EchoModeChanged(QLineEdit* edit);
