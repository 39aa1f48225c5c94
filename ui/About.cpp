#include "ui/About.h"

#include "ui/Accessibility.h"
#include "ui/Form1Layout.h"
#include "ui/ResourceBitmap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <QScreen>
#include <algorithm>

TAboutBox::TAboutBox(Action okAction, QWidget* parent)
    : QDialog(parent)
    , okAction_(std::move(okAction))
{
    setupUi(this);
    setObjectName(QStringLiteral("AboutBox"));
    ReadAsOneText(Panel2);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(298, 225);
    setModal(false);
    // Closing the main window ends the program even while this box is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    QFont font(DesignFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    setFont(font);
    QFont title = font;
    title.setBold(true);
    WebLabel->setFont(title);
    WebLabel->setShadowColor(palette().color(QPalette::Light));
    AppIcon->setPixmap(ResourceBitmap(QStringLiteral(":/images/VELKTarlen.bmp")));
    sizeLabelsToText();
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(OKButton); });
}

void TAboutBox::sizeLabelsToText()
{
    // Each text label at least as large as its text in the font in use (the design's
    // sizes fit the original face only); a centred one grows about its centre, the
    // others to the right, all within the panel.
    for (QLabel* label : Panel2->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QSize text = label->sizeHint();
        QRect place = label->geometry();
        const int width = std::min(std::max(place.width(), text.width()), Panel2->width());
        const int height = std::max(place.height(), text.height());
        if (label->alignment() & Qt::AlignHCenter)
            place.setLeft(place.left() - (width - place.width()) / 2);
        place.setSize(QSize(width, height));
        if (place.right() >= Panel2->width())
            place.moveRight(Panel2->width() - 1);
        place.moveLeft(std::max(place.left(), 0));
        label->setGeometry(place);
    }
}

void TAboutBox::ShowModeless()
{
    if (isVisible())
        return;
    // A dialog of the main window: its frame offers closing and moving, and it stays
    // with the main window (the application's first top-level window).
    if (!windowHandle() || !windowHandle()->transientParent()) {
        winId();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != this && top->objectName() == QLatin1String("Form1") && top->windowHandle())
                windowHandle()->setTransientParent(top->windowHandle());
    }
    show();
    activateWindow(); // keys go to the box while it is shown, also without a window manager
    if (!placed_) {
        placed_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TAboutBox::OKButtonClick(QObject*)
{
    setVisible(false);
    if (okAction_)
        okAction_(OKButton);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept(); // no cancel button
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::reject()
{
    hide(); // the close box: hidden, none of OK's steps
}
