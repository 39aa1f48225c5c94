#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;

// The program's own keyboard layout for text typed into its edit fields. The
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

// Rewrites the text of key presses into the program's line edits.
class KeyboardLayoutFilter : public QObject {
    Q_OBJECT

public:
    explicit KeyboardLayoutFilter(QObject* parent = nullptr);
    void setLayout(TextLayout layout) { layout_ = layout; }
    TextLayout layout() const { return layout_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextLayout layout_ = TextLayout::Native;
};
