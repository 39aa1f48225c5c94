// The toolkit's floor for the key-latency benchmark: a maximised Qt window whose one
// label changes on each key press, started and shown as the program is.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        label_->setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("Floor"));
    }

protected:
    void keyPressEvent(QKeyEvent*) override { label_->setText(QString::number(++presses_)); }

private:
    QLabel* label_ = new QLabel(QStringLiteral("0"));
    int presses_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FloorWindow window;
    if (QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.activateWindow();
    return app.exec();
}
