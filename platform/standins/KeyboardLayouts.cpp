#include "platform/standins/KeyboardLayouts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <cstring>

namespace {

// One physical key: its key code as X11 and Wayland report it (evdev code + 8) and
// the characters it gives under each layout, unshifted and shifted. A key marked as
// a letter in a layout also follows Caps Lock there.
struct KeyCharacters {
    quint32 scanCode;
    char16_t us, usShift;
    char16_t ru, ruShift;
    bool usLetter, ruLetter;
};

constexpr KeyCharacters Keys[] = {
    {10, u'1', u'!', u'1', u'!', false, false},
    {11, u'2', u'@', u'2', u'"', false, false},
    {12, u'3', u'#', u'3', u'№', false, false},
    {13, u'4', u'$', u'4', u';', false, false},
    {14, u'5', u'%', u'5', u'%', false, false},
    {15, u'6', u'^', u'6', u':', false, false},
    {16, u'7', u'&', u'7', u'?', false, false},
    {17, u'8', u'*', u'8', u'*', false, false},
    {18, u'9', u'(', u'9', u'(', false, false},
    {19, u'0', u')', u'0', u')', false, false},
    {20, u'-', u'_', u'-', u'_', false, false},
    {21, u'=', u'+', u'=', u'+', false, false},
    {24, u'q', u'Q', u'й', u'Й', true, true},
    {25, u'w', u'W', u'ц', u'Ц', true, true},
    {26, u'e', u'E', u'у', u'У', true, true},
    {27, u'r', u'R', u'к', u'К', true, true},
    {28, u't', u'T', u'е', u'Е', true, true},
    {29, u'y', u'Y', u'н', u'Н', true, true},
    {30, u'u', u'U', u'г', u'Г', true, true},
    {31, u'i', u'I', u'ш', u'Ш', true, true},
    {32, u'o', u'O', u'щ', u'Щ', true, true},
    {33, u'p', u'P', u'з', u'З', true, true},
    {34, u'[', u'{', u'х', u'Х', false, true},
    {35, u']', u'}', u'ъ', u'Ъ', false, true},
    {38, u'a', u'A', u'ф', u'Ф', true, true},
    {39, u's', u'S', u'ы', u'Ы', true, true},
    {40, u'd', u'D', u'в', u'В', true, true},
    {41, u'f', u'F', u'а', u'А', true, true},
    {42, u'g', u'G', u'п', u'П', true, true},
    {43, u'h', u'H', u'р', u'Р', true, true},
    {44, u'j', u'J', u'о', u'О', true, true},
    {45, u'k', u'K', u'л', u'Л', true, true},
    {46, u'l', u'L', u'д', u'Д', true, true},
    {47, u';', u':', u'ж', u'Ж', false, true},
    {48, u'\'', u'"', u'э', u'Э', false, true},
    {49, u'`', u'~', u'ё', u'Ё', false, true},
    {51, u'\\', u'|', u'\\', u'/', false, false},
    {52, u'z', u'Z', u'я', u'Я', true, true},
    {53, u'x', u'X', u'ч', u'Ч', true, true},
    {54, u'c', u'C', u'с', u'С', true, true},
    {55, u'v', u'V', u'м', u'М', true, true},
    {56, u'b', u'B', u'и', u'И', true, true},
    {57, u'n', u'N', u'т', u'Т', true, true},
    {58, u'm', u'M', u'ь', u'Ь', true, true},
    {59, u',', u'<', u'б', u'Б', false, true},
    {60, u'.', u'>', u'ю', u'Ю', false, true},
    {61, u'/', u'?', u'.', u',', false, false},
};

const KeyCharacters* findByScanCode(quint32 scanCode)
{
    for (const auto& key : Keys)
        if (key.scanCode == scanCode)
            return &key;
    return nullptr;
}

const KeyCharacters* findByLatin(const QString& text)
{
    if (text.size() != 1)
        return nullptr;
    const char16_t c = text[0].unicode();
    for (const auto& key : Keys)
        if (key.us == c || key.usShift == c)
            return &key;
    return nullptr;
}

} // namespace

TextLayout LayoutForId(const char* layoutId)
{
    if (!layoutId)
        return TextLayout::Native;
    if (std::strcmp(layoutId, "00000409") == 0)
        return TextLayout::UnitedStates;
    if (std::strcmp(layoutId, "00000419") == 0)
        return TextLayout::Russian;
    return TextLayout::Native;
}

QString CharacterForKey(
    TextLayout layout, quint32 scanCode, const QString& text, bool shift, bool capsLock)
{
    if (layout == TextLayout::Native)
        return {};
    const KeyCharacters* key = scanCode != 0 ? findByScanCode(scanCode) : findByLatin(text);
    if (!key)
        return {};
    const bool russian = layout == TextLayout::Russian;
    const bool letter = russian ? key->ruLetter : key->usLetter;
    const bool upper = letter ? shift != capsLock : shift;
    const char16_t c
        = russian ? (upper ? key->ruShift : key->ru) : (upper ? key->usShift : key->us);
    return QString(QChar(c));
}

namespace {

KeyboardLayoutFilter* activeFilter = nullptr;

// A key event's text set anew: the event is the toolkit's, its text a protected member.
struct KeyText : QKeyEvent {
    static void set(QKeyEvent& key, const QString& text) { key.*(&KeyText::m_text) = text; }
};

} // namespace

KeyboardLayoutFilter::KeyboardLayoutFilter(QObject* parent)
    : QObject(parent)
{
    activeFilter = this;
}

KeyboardLayoutFilter::~KeyboardLayoutFilter()
{
    if (activeFilter == this)
        activeFilter = nullptr;
}

void RetypeKeyForProgramLayout(QObject* receiver, QEvent* event)
{
    if (activeFilter && event->type() == QEvent::KeyPress)
        activeFilter->retype(receiver, event);
}

QString KeyboardLayoutFilter::characterFor(const QLineEdit& edit, const QKeyEvent& key) const
{
    if (edit.isReadOnly() || edit.window()->windowType() == Qt::Dialog)
        return {}; // a dialog types in the desktop's layout
    const auto mods = key.modifiers();
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier))
        return {};
    if (key.text().isEmpty() || !key.text()[0].isPrint())
        return {};
    const bool shift = mods & Qt::ShiftModifier;
    QString c
        = CharacterForKey(layout(), PhysicalKeyOf(key), key.text(), shift, CapsLockOf(key, shift));
    if (c == key.text())
        return {};
    return c;
}

void KeyboardLayoutFilter::retype(QObject* receiver, QEvent* event) const
{
    // The press as the window system delivers it, to the window: the first the
    // application's filters see of it, before the window hands it to its focus.
    if (layout() == TextLayout::Native || !event->spontaneous() || !receiver->isWindowType())
        return;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto* edit = qobject_cast<QLineEdit*>(static_cast<QWindow*>(receiver)->focusObject());
    if (!edit)
        return;
    // A key in another group than the first one's: the user has switched the desktop's
    // layout, which types from then on (eventFilter learns so with this key).
    if (const int group = DesktopLayoutGroupOf(*key);
        group >= 0 && desktopGroup_ >= 0 && group != desktopGroup_)
        return;
    if (const QString c = characterFor(*edit, *key); !c.isEmpty())
        KeyText::set(*key, c);
}

void KeyboardLayoutFilter::followToggle(const QKeyEvent& key)
{
    const int k = key.key();
    const auto mods = key.modifiers();
    const bool modifierKey = k == Qt::Key_Shift || k == Qt::Key_Alt || k == Qt::Key_Control;
    if (key.type() == QEvent::KeyPress) {
        chord_ = (k == Qt::Key_Shift && (mods & (Qt::AltModifier | Qt::ControlModifier)))
            || ((k == Qt::Key_Alt || k == Qt::Key_Control) && (mods & Qt::ShiftModifier));
        return;
    }
    if (!chord_ || !modifierKey || key.isAutoRepeat())
        return;
    chord_ = false;
    // A desktop with a second layout switches by this toggle itself.
    const int layouts = layoutCount_ >= 0 ? layoutCount_ : DesktopLayoutCount();
    if (layouts == 1)
        toggled_ = !toggled_;
}

bool KeyboardLayoutFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (layout_ == TextLayout::Native
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->isReadOnly())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (edit->window()->windowType() != Qt::Dialog)
        followToggle(*key);
    if (event->type() != QEvent::KeyPress || layout() == TextLayout::Native)
        return false;
    // Every key into an edit tells the desktop's group, modifiers included: the first
    // one after the program's activation is the group it found; a later key in another
    // group means the user switched, and the desktop's layout types from then on.
    if (const int group = DesktopLayoutGroupOf(*key); group >= 0) {
        if (desktopGroup_ < 0) {
            desktopGroup_ = group;
        } else if (group != desktopGroup_) {
            layout_ = TextLayout::Native;
            return false;
        }
    }
    // Where the key came in without its text set anew (a key sent by the program itself),
    // the character goes in here.
    const QString c = characterFor(*edit, *key);
    if (c.isEmpty())
        return false;
    edit->insert(c);
    return true;
}
