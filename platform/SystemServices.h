#pragma once

#include <QtGlobal>

class QWidget;
class WindowMenu;

// The operating-system calls the program makes at fixed points: at start, when the
// operator stage passes, when the subject stage passes and at completion. Names,
// parameters and constants follow the classic desktop API so that a backend can
// forward them one to one; callers never examine a result.
namespace sys {

inline constexpr quint32 SND_ASYNC = 0x0001;
inline constexpr quint32 SND_RESOURCE = 0x00040004;
inline constexpr quint32 KLF_ACTIVATE = 0x0001;
inline constexpr quint32 MF_BYPOSITION = 0x0400;
inline constexpr quint32 MF_SEPARATOR = 0x0800;
inline constexpr quint32 WM_SYSCOMMAND = 0x0112;
inline constexpr quint32 SC_SIZE = 0xF000;
inline constexpr quint32 SC_MOVE = 0xF010;
inline constexpr quint32 SC_MINIMIZE = 0xF020;
inline constexpr quint32 SC_MAXIMIZE = 0xF030;
inline constexpr quint32 SC_CLOSE = 0xF060;
inline constexpr quint32 SC_RESTORE = 0xF120;

// Identifies the module whose resources PlaySoundA reads.
using ModuleHandle = const void*;
ModuleHandle HInstance();

} // namespace sys

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Plays the embedded WAVE resource `name` (SND_RESOURCE | SND_ASYNC): returns at
    // once, the sound replaces one still playing. False when nothing will play.
    virtual bool PlaySoundA(const char* name, sys::ModuleHandle module, quint32 flags) = 0;

    // Makes "00000409" (US) or "00000419" (Russian) the program's own layout for text
    // typed into its edit fields. Returns 0 for any other identifier.
    virtual quintptr LoadKeyboardLayoutA(const char* layoutId, quint32 flags) = 0;

    // Moves the pointer to screen pixel (x, y) through the normalised absolute
    // coordinates 0..65535 of the primary screen.
    virtual void MovePointerTo(quint16 x, quint16 y) = 0;

    // The window's own window menu; `revert` restores the standard items. By default
    // the program's own menu (WindowMenu), for systems whose windows have none a
    // program can add to.
    virtual WindowMenu* GetSystemMenu(QWidget* window, bool revert);

    // Inserts a text item or a separator (MF_SEPARATOR); `position` is an index with
    // MF_BYPOSITION, otherwise the command id of the item to insert before. Positions
    // past the end and unknown ids append. `text` is UTF-8.
    virtual bool InsertMenuA(
        WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text);
};

#include <memory>

// The services of the system the program was built for.
std::unique_ptr<SystemServices> CreateSystemServices();
