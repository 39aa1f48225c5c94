#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// The program's own keyboard layout for text typed into its edit fields (where the
// system has no layouts a program can activate, and on Windows where activating one
// did not take: Wine keeps the X server's). The
// character comes from the physical key, so the result does not depend on the
// layout the desktop has active; the desktop's configuration is never changed.
enum class TextLayout { Native, UnitedStates, Russian };

// The layout that a layout identifier names, or Native for an unknown one.
TextLayout LayoutForId(const char* layoutId);

// The character the key gives under the layout, or an empty string for a key the
// layout leaves alone (digits, Enter, Esc, function, editing and navigation keys).
// `scanCode` is the platform's key code of the physical key, 0 when it reports none;
// then the key is recognised by the Latin character it produced.
QString CharacterForKey(
    TextLayout layout, quint32 scanCode, const QString& text, bool shift, bool capsLock);

// What the system tells of a key press, in the system's own files (LinuxKeyboardGroups,
// WindowsKeyboardGroups):
// the physical key as the table of layouts numbers it (X11's key code: evdev code + 8,
// which is the PC scan code + 8), 0 when the platform reports none;
quint32 PhysicalKeyOf(const QKeyEvent& event);
// whether Caps Lock is on (`shift`: the key was typed with Shift);
bool CapsLockOf(const QKeyEvent& event, bool shift);
// the desktop's layout group (XKB group 0..3) the key was typed in, where the platform
// reports it (X11); -1 elsewhere.
int DesktopLayoutGroupOf(const QKeyEvent& event);

// How many layouts the desktop's keyboard has (XKB groups; Windows' loaded layouts),
// -1 where the platform does not tell.
int DesktopLayoutCount();

// Rewrites the text of key presses into the line edits of the program's main window,
// as the layout a program activates applies to it. Dialogs (the file dialog) keep the
// desktop's layout. The user keeps the last word: once the desktop's layout is
// switched (its own shortcut), the desktop's layout is typed again until the program
// activates a layout anew.
//
// A desktop with one layout alone has nothing to switch to: there the desktop's usual
// toggle (Alt+Shift, or Ctrl+Shift, pressed and let go with no other key) switches the
// program's own typing: Russian off and on in the fields it types Russian into, so that
// a Latin code can be typed, and Russian on and off in those it types in the US layout,
// so that a Cyrillic operator's name or password can be; nothing on the screen changes.
class KeyboardLayoutFilter : public QObject {
    Q_OBJECT

public:
    explicit KeyboardLayoutFilter(QObject* parent = nullptr);
    ~KeyboardLayoutFilter() override;
    void setLayout(TextLayout layout)
    {
        layout_ = layout;
        desktopGroup_ = -1; // learnt from the next key press
        toggled_ = false;
        chord_ = false;
    }
    // The layout the program's text gets now: the one activated, Native once the user
    // has switched the desktop's, or the other one while the toggle has switched it
    // (Native for Russian, Russian for the US layout).
    TextLayout layout() const
    {
        if (!toggled_)
            return layout_;
        return layout_ == TextLayout::Russian ? TextLayout::Native : TextLayout::Russian;
    }
    // Told how many layouts the desktop has (tests); -1 asks the desktop.
    void setDesktopLayoutCount(int count) { layoutCount_ = count; }

    // Gives a key press to a window the text this filter would type for it, before any
    // of the application's filters sees the key: a screen reader's bridge among them
    // tells the reader what the key typed, and should tell the letter the field
    // receives. Called from the application's notify() (RetypeKeyForProgramLayout).
    void retype(QObject* receiver, QEvent* event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The character this filter types for a key press into `edit`, or an empty string
    // where the key goes on as it is. Changes nothing.
    QString characterFor(const QLineEdit& edit, const QKeyEvent& key) const;

    // Follows the toggle's keys; true when a key event was a part of it.
    void followToggle(const QKeyEvent& key);

    TextLayout layout_ = TextLayout::Native;
    int desktopGroup_ = -1;
    bool toggled_ = false; // by the toggle: Russian typing off, or the US layout's Russian
    bool chord_ = false; // the toggle's two keys are down, nothing else pressed since
    int layoutCount_ = -1;
};

// What the application's notify() calls with every event, before anything else sees it:
// the key presses the program's own layout types get their text now (the filter that
// the program's layout activation made, if any).
void RetypeKeyForProgramLayout(QObject* receiver, QEvent* event);
