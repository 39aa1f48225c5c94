#pragma once

#include "platform/SystemServices.h"
#include "platform/standins/WindowMenu.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// Records every call as one line of text, in order, for tests and benchmarks;
// nothing is played, loaded or moved, while window menus are the real ones so that
// their items can be chosen. With `describe` set,
// each line ends in what it says of the program at the moment of the call
// (" @ state 4, ..."), so that a test sees the order of calls and screen changes.
class RecordingSystemServices : public SystemServices {
public:
    QStringList calls;
    std::function<QString()> describe;

    bool PlaySoundA(const char* name, sys::ModuleHandle module, quint32 flags) override
    {
        record(
            QStringLiteral("PlaySoundA(%1, %2, 0x%3)")
                .arg(QString::fromUtf8(name),
                    module == sys::HInstance() ? QStringLiteral("HInstance") : QStringLiteral("?"),
                    QString::number(flags, 16)));
        return true;
    }
    quintptr LoadKeyboardLayoutA(const char* layoutId, quint32 flags) override
    {
        record(QStringLiteral("LoadKeyboardLayoutA(%1, %2)")
                   .arg(QString::fromUtf8(layoutId))
                   .arg(flags));
        return 1;
    }
    void MovePointerTo(quint16 x, quint16 y) override
    {
        record(QStringLiteral("MovePointerTo(%1, %2)").arg(x).arg(y));
    }
    WindowMenu* GetSystemMenu(QWidget* window, bool revert) override
    {
        record(QStringLiteral("GetSystemMenu(%1, %2)")
                   .arg(window ? window->objectName() : QStringLiteral("null"),
                       revert ? QStringLiteral("true") : QStringLiteral("false")));
        return SystemServices::GetSystemMenu(window, revert);
    }
    bool InsertMenuA(
        WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text) override
    {
        record(QStringLiteral("InsertMenuA(0x%1, 0x%2, %3, \"%4\")")
                   .arg(QString::number(position, 16), QString::number(flags, 16))
                   .arg(id)
                   .arg(QString::fromUtf8(text)));
        return SystemServices::InsertMenuA(menu, position, flags, id, text);
    }

private:
    void record(const QString& call)
    {
        calls << (describe ? call + QStringLiteral(" @ ") + describe() : call);
    }
};
