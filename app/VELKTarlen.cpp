// Program entry: brings the application up, creates the main window and then the
// About box, and runs the event loop until the main window closes.
#include "About.h"
#include "Form1Layout.h"
#include "OperatorSettings.h"
#include "StartupFailure.h"
#include "SystemServices.h"
#include "VELKTarlenUnit.h"
#include "WindowPlacement.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool startingUp = true;
QStringList startupWarnings;
QtMessageHandler defaultHandler = nullptr;

// Until the application object exists, Qt's complaints about the window system end
// in an abort; say in one line what went wrong and leave cleanly instead.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (startingUp) {
        if (type == QtFatalMsg) {
            const QString line
                = QStringLiteral("VELKTarlen: cannot open a window: %1\n")
                      .arg(StartupFailure(startupWarnings, message, qEnvironmentVariable("DISPLAY"),
                          qEnvironmentVariable("WAYLAND_DISPLAY")));
            std::fputs(line.toLocal8Bit().constData(), stderr);
            std::_Exit(1);
        }
        if (QByteArray(context.category ? context.category : "").startsWith("qt.qpa")) {
            startupWarnings << message;
            return;
        }
    }
    if (defaultHandler)
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt reads its own options (-style, -reverse, -platform, ...) from the arguments it
    // is given; it gets the program name alone, so that none of them acts.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(qtArgc, qtArgv);
    startingUp = false;
    QApplication::setApplicationName(QStringLiteral("VELK-Q12 v.1.00"));
    InstallFontStandIns();

    const auto services = CreateSystemServices();
    const OperatorSettings settings;

    TForm1 form1(*services, settings);
    TAboutBox aboutBox([&form1](QObject* sender) { form1.AboutBoxOk(sender); });
    aboutBox.hide();
    form1.setAboutBox(&aboutBox);

    ShowMaximised(&form1);
    form1.activateWindow(); // takes the keyboard also where no window manager gives it
    return app.exec();
}
