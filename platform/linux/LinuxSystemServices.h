#pragma once

#include "platform/SystemServices.h"

#include <memory>

class KeyboardLayoutFilter;
class PulseSoundPlayer;

// System services on a Linux desktop: sound through PulseAudio (or PipeWire), the
// program's own keyboard layouts, pointer placement on X11 and a window menu of the
// program's own. Every service fails quietly.
class LinuxSystemServices : public SystemServices {
public:
    LinuxSystemServices();
    ~LinuxSystemServices() override;

    bool PlaySoundA(const char* name, sys::ModuleHandle module, quint32 flags) override;
    quintptr LoadKeyboardLayoutA(const char* layoutId, quint32 flags) override;
    void MovePointerTo(quint16 x, quint16 y) override;

private:
    std::unique_ptr<PulseSoundPlayer> sound_;
    std::unique_ptr<KeyboardLayoutFilter> layouts_;
};
