#include "About.h"

#include "Form1Layout.h"
#include "ResourceBitmap.h"

#include <QKeyEvent>
#include <QScreen>

TAboutBox::TAboutBox(Action okAction, QWidget* parent)
    : QDialog(parent)
    , okAction_(std::move(okAction))
{
    setupUi(this);
    setObjectName(QStringLiteral("AboutBox"));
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
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(OKButton); });
}

void TAboutBox::ShowModeless()
{
    if (isVisible())
        return;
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
