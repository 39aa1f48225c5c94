// Program entry: brings the application up, creates the main window and then the
// About box, and runs the event loop until the main window closes.
#include "About.h"
#include "Form1Layout.h"
#include "OperatorSettings.h"
#include "SystemServices.h"
#include "VELKTarlenUnit.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

bool startingUp = true;
QtMessageHandler defaultHandler = nullptr;

// Until the application object exists, Qt's complaints about a missing display end
// in an abort; say it in one line and leave cleanly instead.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (startingUp) {
        if (type == QtFatalMsg) {
            std::fputs("VELKTarlen: cannot open a window: no display is available "
                       "(is DISPLAY or WAYLAND_DISPLAY set?)\n",
                stderr);
            std::_Exit(1);
        }
        if (QByteArray(context.category ? context.category : "").startsWith("qt.qpa"))
            return;
    }
    if (defaultHandler)
        defaultHandler(type, context, message);
}

// Where no window manager maximises the window (a bare X server), it takes the
// screen's available area itself.
void ensureMaximised(QWidget* window)
{
    QTimer::singleShot(500, window, [window] {
        QScreen* screen = window->screen();
        if (!screen || window->isMinimized() || !window->isMaximized())
            return;
        const QRect available = screen->availableGeometry();
        if (window->frameGeometry().size() != available.size())
            window->setGeometry(available);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    startingUp = false;
    QApplication::setApplicationName(QStringLiteral("VELK-Q12 v.1.00"));
    InstallFontStandIns();

    const auto services = CreateSystemServices();
    const OperatorSettings settings;

    TForm1 form1(*services, settings);
    TAboutBox aboutBox(form1, [&form1](QObject* sender) { form1.BtnEnterClick(sender); });
    aboutBox.hide();
    form1.setAboutBox(&aboutBox);

    form1.showMaximized();
    form1.activateWindow(); // takes the keyboard also where no window manager gives it
    ensureMaximised(&form1);
    return app.exec();
}
