/*
 * Provides sound, keyboard layouts and pointer placement behind the SystemServices interface,
 * handed out by CreateSystemServices. The sound player and the layout filter are made at their
 * first use and kept for later calls. A request that is turned down returns false or 0, or does
 * nothing.
 */
#include "platform/linux/LinuxSystemServices.h"

#include "platform/linux/PulseSoundPlayer.h"
#include "platform/standins/KeyboardLayouts.h"
#include "platform/standins/PointerMath.h"
#include "platform/standins/WaveSound.h"
#include "platform/standins/WindowMenu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

using namespace sys;

// Defined here, where the classes held by unique_ptr are complete, as their deletion needs.
LinuxSystemServices::LinuxSystemServices() = default;

LinuxSystemServices::~LinuxSystemServices() = default;

bool LinuxSystemServices::PlaySoundA(const char* name, ModuleHandle, quint32 flags)
{
    // Only the program's own resources are played, never a file named by a caller.
    if ((flags & SND_RESOURCE) != SND_RESOURCE || !name)
        return false;
    QByteArray wave = WaveResource(name);
    if (!IsDecodableWave(wave))
        return false;
    if (!sound_)
        sound_ = std::make_unique<PulseSoundPlayer>();
    sound_->play(std::move(wave));
    return true;
}

quintptr LinuxSystemServices::LoadKeyboardLayoutA(const char* layoutId, quint32 flags)
{
    const TextLayout layout = LayoutForId(layoutId);
    if (layout == TextLayout::Native)
        return 0;
    // Without KLF_ACTIVATE the call only returns the layout's value and changes nothing.
    if (flags & KLF_ACTIVATE) {
        if (!layouts_) {
            // One filter serves the later switches too, so they only set its layout.
            layouts_ = std::make_unique<KeyboardLayoutFilter>();
            if (auto* app = QCoreApplication::instance())
                app->installEventFilter(layouts_.get());
        }
        layouts_->setLayout(layout);
    }
    return layout == TextLayout::UnitedStates ? 0x04090409 : 0x04190419;
}

void LinuxSystemServices::MovePointerTo(quint16 x, quint16 y)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return; // Wayland does not let a client place the pointer.
    const QSize size = screen->geometry().size();
    const auto normalised = NormalisedPointerPosition(x, y, size.width(), size.height());
    if (!normalised)
        return;
    const QPoint pixel(PixelOfNormalised(normalised->x(), size.width()),
        PixelOfNormalised(normalised->y(), size.height()));
    // The pixel counts from the screen's own corner: on a screen at (1920, 0), pixel (10, 20)
    // becomes (1930, 20).
    QCursor::setPos(screen, screen->geometry().topLeft() + pixel);
}

namespace sys {

// Sounds are the program's own resources (:/WAVE/...); the handle only tags the call.
ModuleHandle HInstance()
{
    // The address of a static gives a handle that is not null and is the same at every call.
    static const char module = 0;
    return &module;
}

} // namespace sys

std::unique_ptr<SystemServices> CreateSystemServices()
{
    return std::make_unique<LinuxSystemServices>();
}
