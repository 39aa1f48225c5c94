// The toolkit's floor for the key-latency benchmark: a maximised Qt window, started and
// shown as the program is, that does no more per key than the program must: one label
// of the size and place of the program's variant line, in a monospaced face, whose
// text changes on each key press. Built a second time as floor_window_sound, which also
// plays one embedded WAVE at start through the program's own sound path (the sound
// server's client library), as the program does: the floor for its memory.
//
// With --texts it is the floor of the program's texts instead: plain labels where the
// program shows the statement's title, the variant and the three status panels, each
// with the program's own text for the item (on Enter a new variant, counter, answer and
// hint, a new title with each statement; on a digit the answer and the hint), and no
// other control: what is left between the program and it is the program's controls.
#ifdef VELK_FLOOR_SOUND
#include "platform/linux/LinuxSystemServices.h"
#endif
#include "content/Resource.h"
#include "controller/StatusTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <memory>
#include <optional>

namespace {

class TextsFloorWindow : public QWidget {
public:
    TextsFloorWindow()
    {
        QFont title(QStringLiteral("Liberation Sans"));
        title.setPixelSize(16);
        title_->setFont(title);
        title_->setGeometry(48, 419, 897, 24);
        QFont variant(QStringLiteral("Liberation Mono"));
        variant.setPixelSize(21);
        variant_->setFont(variant);
        variant_->setWordWrap(true);
        variant_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        variant_->setGeometry(48, 451, 897, 57);
        for (QLabel* panel : {counter_, answer_, hint_}) {
            panel->setAlignment(Qt::AlignCenter);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        showItem(1, std::nullopt);
        setWindowTitle(QStringLiteral("Floor"));
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int y = height() - 20;
        counter_->setGeometry(0, y, 198, 20);
        answer_->setGeometry(200, y, 198, 20);
        hint_->setGeometry(400, y, width() - 400, 20);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key >= Qt::Key_1 && key <= Qt::Key_5) {
            showItem(item_, key - Qt::Key_0);
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (item_ < Resource::ItemCount) {
                showItem(item_ + 1, std::nullopt);
            } else { // the program's last screen: its thank-you text alone
                for (QLabel* label : {title_, counter_, answer_, hint_})
                    label->hide();
                variant_->setText(QStringLiteral("Анкета заполнена. Спасибо за работу."));
            }
        }
    }

private:
    void showItem(int item, std::optional<int> rating)
    {
        const int statement = Resource::StatementOfItem(item);
        item_ = item;
        title_->setText(QString::fromUtf8(Resource::Statements(statement)));
        variant_->setText(
            QString::fromUtf8(Resource::Variants(statement, Resource::VariantOfItem(item))));
        counter_->setText(StatusTexts::ItemCounter(item));
        answer_->setText(StatusTexts::Answer(rating));
        hint_->setText(StatusTexts::Hint(rating));
    }

    QLabel* title_ = new QLabel(this);
    QLabel* variant_ = new QLabel(this);
    QLabel* counter_ = new QLabel(this);
    QLabel* answer_ = new QLabel(this);
    QLabel* hint_ = new QLabel(this);
    int item_ = 0;
};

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
    std::unique_ptr<QWidget> window;
    if (app.arguments().contains(QStringLiteral("--texts")))
        window = std::make_unique<TextsFloorWindow>();
    else
        window = std::make_unique<FloorWindow>();
    if (QScreen* screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    window->activateWindow();
    return app.exec();
}
