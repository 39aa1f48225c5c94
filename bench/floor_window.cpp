// The toolkit's floor for the key-latency benchmark: a maximised Qt window, started and
// shown as the program is, that does no more per key than the program must: one label
// of the size and place of the program's variant line, in a monospaced face, whose
// text changes on each key press. Built a second time as floor_window_sound, which also
// plays one embedded WAVE at start through the program's own sound path (the sound
// server's client library), as the program does: the floor for its memory.
#ifdef VELK_FLOOR_SOUND
#include "platform/linux/LinuxSystemServices.h"
#endif

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(16);
        label_->setFont(font);
        label_->setGeometry(48, 451, 897, 57);
        setWindowTitle(QStringLiteral("Floor"));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses_;
        label_->setText(
            QStringLiteral("%1. клавиша %2 (%3 нажатие)")
                .arg(presses_ / 2 + 1)
                .arg(event->text())
                .arg(presses_ % 2 ? QStringLiteral("нечётное") : QStringLiteral("чётное")));
    }

private:
    QLabel* label_ = new QLabel(QStringLiteral("0"), this);
    int presses_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
#ifdef VELK_FLOOR_SOUND
    LinuxSystemServices services;
    services.PlaySoundA("ID_START", sys::HInstance(), sys::SND_RESOURCE | sys::SND_ASYNC);
#endif
    FloorWindow window;
    if (QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.activateWindow();
    return app.exec();
}
