#pragma once

class QLineEdit;
class QWidget;

// What screen readers get of the program's own controls, through Qt's accessibility
// layer: the speed buttons as push buttons with their latched state and a press
// action, the status bar as one, masked edit fields as password fields that expose
// neither their text nor its changes, the program's push buttons never as a
// (possibly stale) default button, the reader's line and the reader's notice.
// Installed once, before the first window.
void InstallAccessibility();

// After an edit field's echo mode has changed: readers get the field anew, a password
// field or a plain one.
void EchoModeChanged(QLineEdit* edit);

// Readers get this widget as a window (with its frame), not as a bare widget: the main
// window, whose class the toolkit does not know as one.
void ReadAsWindow(QWidget* window);

// Readers get this panel as one text: its labels top to bottom, with none of them
// a separate object.
void ReadAsOneText(QWidget* panel);

// While covered, a panel shows readers nothing inside it: the controls another panel
// covers are not met by a reader's review or its search for a status bar.
void SetCoveredForReaders(QWidget* panel, bool covered);
