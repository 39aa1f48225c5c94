// The system services on Windows: each call forwarded to the real Win32 call
// (Win32Calls), the system menu of the window's own handle, and WM_SYSCOMMAND read out
// of the window's own messages (SysCommandOfNativeMessage), before the system's default
// processing.
// SystemServices.h before <windows.h>, whose macros bear the same names as its constants.
#include "platform/SysCommand.h"
#include "platform/SystemServices.h"
#include "platform/standins/KeyboardLayouts.h"
#include "platform/windows/Win32Calls.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace sys {

ModuleHandle HInstance()
{
    return GetModuleHandleA(nullptr);
}

} // namespace sys

namespace {

HMENU menuOf(WindowMenu* menu)
{
    return reinterpret_cast<HMENU>(menu);
}

class WindowsSystemServices : public SystemServices {
public:
    bool PlaySoundA(const char* name, sys::ModuleHandle module, quint32 flags) override
    {
        // <windows.h> names the flags as macros of the same values as sys::SND_*.
        if ((flags & SND_RESOURCE) != SND_RESOURCE)
            return false; // the program plays its own resources only, never a file
        return win32::PlayResourceSound(static_cast<HMODULE>(const_cast<void*>(module)), name);
    }
    quintptr LoadKeyboardLayoutA(const char* layoutId, quint32) override
    {
        const TextLayout wanted = LayoutForId(layoutId);
        if (wanted == TextLayout::Native)
            return 0;
        const HKL layout = win32::ActivateKeyboardLayout(layoutId);
        // Where the layout is not active after the call (Wine keeps the X server's; a
        // system without the Russian layout installed), the program's own typing gives
        // the fields that layout's characters, as on a desktop with one layout.
        const bool took = layout && win32::KeyboardLayoutActive(layoutId);
        if (!took && !ownTyping_) {
            ownTyping_ = std::make_unique<KeyboardLayoutFilter>();
            if (auto* app = QCoreApplication::instance())
                app->installEventFilter(ownTyping_.get());
        }
        if (ownTyping_)
            ownTyping_->setLayout(took ? TextLayout::Native : wanted);
        if (layout)
            return reinterpret_cast<quintptr>(layout);
        return wanted == TextLayout::UnitedStates ? 0x04090409 : 0x04190419;
    }
    void MovePointerTo(quint16 x, quint16 y) override { win32::PlacePointer(x, y); }
    WindowMenu* GetSystemMenu(QWidget* window, bool revert) override
    {
        if (!window)
            return nullptr;
        // Obtaining the handle creates the window's platform window if need be.
        return reinterpret_cast<WindowMenu*>(
            win32::SystemMenu(reinterpret_cast<HWND>(window->winId()), revert));
    }
    bool InsertMenuA(
        WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text) override
    {
        // The program's texts are UTF-8: the menu gets them as UTF-16, so that they show
        // right whatever the system's 8-bit code page (the bytes given to InsertMenuA
        // itself would be read in it).
        return menu && win32::InsertMenuItemUtf8(menuOf(menu), position, flags, id, text);
    }

private:
    std::unique_ptr<KeyboardLayoutFilter> ownTyping_;
};

} // namespace

bool WindowMenuByAltSpace()
{
    return true; // the window's own menu, which the system opens
}

bool SysCommandOfNativeMessage(const QByteArray& type, void* message, quint32* command)
{
    if (type != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND)
        return false;
    *command = quint32(msg->wParam);
    return true;
}

std::unique_ptr<SystemServices> CreateSystemServices()
{
    return std::make_unique<WindowsSystemServices>();
}
