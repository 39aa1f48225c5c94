#pragma once

#include "SystemServices.h"
#include "WindowMenu.h"

#include <QStringList>
#include <QWidget>

// Records every call as one line of text, in order, for tests to compare; window
// menus are the real ones so that their items can be chosen.
class RecordingSystemServices : public SystemServices {
public:
    QStringList calls;

    bool PlaySoundA(const char* name, sys::ModuleHandle module, quint32 flags) override
    {
        calls << QStringLiteral("PlaySoundA(%1, %2, 0x%3)")
                     .arg(QString::fromUtf8(name),
                         module == sys::HInstance() ? QStringLiteral("HInstance")
                                                    : QStringLiteral("?"),
                         QString::number(flags, 16));
        return true;
    }
    quintptr LoadKeyboardLayoutA(const char* layoutId, quint32 flags) override
    {
        calls << QStringLiteral("LoadKeyboardLayoutA(%1, %2)")
                     .arg(QString::fromUtf8(layoutId))
                     .arg(flags);
        return 1;
    }
    void MovePointerTo(quint16 x, quint16 y) override
    {
        calls << QStringLiteral("MovePointerTo(%1, %2)").arg(x).arg(y);
    }
    WindowMenu* GetSystemMenu(QWidget* window, bool revert) override
    {
        calls << QStringLiteral("GetSystemMenu(%1, %2)")
                     .arg(window ? window->objectName() : QStringLiteral("null"),
                         revert ? QStringLiteral("true") : QStringLiteral("false"));
        return WindowMenu::forWindow(window, revert);
    }
    bool InsertMenuA(
        WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text) override
    {
        calls << QStringLiteral("InsertMenuA(0x%1, 0x%2, %3, \"%4\")")
                     .arg(QString::number(position, 16), QString::number(flags, 16))
                     .arg(id)
                     .arg(QString::fromUtf8(text));
        if (menu)
            menu->insert(position, flags, static_cast<quint32>(id), QString::fromUtf8(text));
        return menu != nullptr;
    }
};
