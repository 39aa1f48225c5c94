// Program entry: brings the application up, creates the main window (which makes its
// About box when first asked for it), and runs the event loop until the main window
// closes.
#include "app/StartupFailure.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "controller/KeepingResults.h"
#include "controller/ResultsKeeper.h"
#include "controller/ResultsWindow.h"
#include "controller/VELKTarlenUnit.h"
#include "database/ResultsDatabase.h"
#include "platform/FontWarmUp.h"
#include "platform/ProcessHardening.h"
#include "platform/ScreenAwake.h"
#include "platform/StateFolder.h"
#include "platform/SystemServices.h"
#include "platform/Terminal.h"
#include "platform/TerminationRequest.h"
#include "platform/ToolkitWorkarounds.h"
#include "platform/WindowPlacement.h"
#include "platform/standins/KeyboardLayouts.h"
#include "record/Language.h"
#include "settings/SettingsFile.h"
#include "ui/DialogFrames.h"
#include "ui/DisplayLook.h"
#include "ui/Form1Layout.h"
#include "ui/ResultsDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// The application, which gives every event to the program's typing first: a key the
// program's own layout types carries its letter before anyone (a screen reader's
// bridge) is told of it.
class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        RetypeKeyForProgramLayout(receiver, event);
        return QApplication::notify(receiver, event);
    }
};

// The exit code of a testing station that the operator has ended (--station).
constexpr int ExitStationEnded = 4;

bool startingUp = true;
bool settingsRefused = false; // the reason is out already; no window is needed for it
QStringList startupWarnings;
QtMessageHandler defaultHandler = nullptr;

// Until the application object exists, Qt's complaints about the window system end
// in an abort; say in one line what went wrong and leave cleanly instead.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (startingUp) {
        if (type == QtFatalMsg && settingsRefused)
            std::_Exit(2);
        if (type == QtFatalMsg) {
            ProcessConsole().tell(
                Words::tr("cannot open a window: %1")
                    .arg(StartupFailure(startupWarnings, message, qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("WAYLAND_DISPLAY"))));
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
    // Passwords pass through this process: no core dump, no debugger of the same user.
    HardenProcess();
    ApplyToolkitWorkarounds();
    // The command line speaks the locale's language; the results' reasons too, until the
    // window runs (its boxes are Russian).
    SpeakRussian(LocaleIsRussian(), LocaleIsRussian());
    const CommandLine commandLine = ParseCommandLine(CommandLineArguments(argc, argv));
    ProcessConsole console;
    // Qt reads its own options (-style, -reverse, -platform, ...) from the arguments it
    // is given; it gets the program name alone, so that none of them acts.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    if (!commandLine.startsProgram()) {
        UseCallersConsole();
        if (commandLine.error.isEmpty()
            && (!commandLine.report.isEmpty() || commandLine.exportDatabase
                || !commandLine.reportDatabase.isEmpty())) {
            // A report (and the reports of the database's rows) needs fonts, not a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // The toolkit's notes (no runtime folder, the offscreen platform) are not
            // the command's to print.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    std::fputs((m + u'\n').toLocal8Bit().constData(), stderr);
            });
            QGuiApplication app(qtArgc, qtArgv);
            return RunCommand(commandLine, console, ProgramVersion);
        }
        return RunCommand(commandLine, console, ProgramVersion);
    }
    if (const QString plugin = NetworkPlatformIn(qEnvironmentVariable("QT_QPA_PLATFORM"));
        !plugin.isEmpty())
        return console.fail(
            Words::tr("the platform plugin %1 would serve the screen over the network to "
                      "anyone; refused")
                .arg(plugin));

    // The settings are read once, before any window: settings that cannot be used
    // stop the program with one message, on stderr and in a message box.
    const SettingsLoad load = LoadSettings(SettingsFileInUse(commandLine.config));
    for (const QString& warning : load.warnings)
        console.tell(warning);
    if (!load.error.isEmpty()) {
        console.tell(load.error);
        settingsRefused = true;
    }
    const ProgramSettings& kept = load.settings;
    const bool keepsResults
        = !kept.resultsDirectory.isEmpty() || !kept.databaseConnection.isEmpty();
    // At a station whoever sits down could take up the previous subject's test when no
    // password guards the operator's sign-in.
    const bool stationUnguarded = commandLine.station && !settingsRefused && keepsResults
        && kept.operatorSettings.OperatorPasswordVerifier().isEmpty();
    if (stationUnguarded) {
        console.tell(Words::tr("the testing station keeps results, but no operator password "
                               "is set; set one with VELKTarlen --set-operator NAME"));
        settingsRefused = true;
    }

    SpeakRussian(LocaleIsRussian(), true); // the operator's boxes carry no English
    defaultHandler = qInstallMessageHandler(startupMessages);
    FontWarmUp fontWarmUp; // while the application connects to the display
    ProgramApplication app(qtArgc, qtArgv);
    startingUp = false;
    QuitOnTerminationRequest();
    QApplication::setApplicationName(ProgramVersion);
    UseDesignLook();
    UseDisplayLook({kept.displayFill, kept.highContrast}); // the design's own unless set
    fontWarmUp.wait();
    InstallFontStandIns();
    InstallRussianTranslations();
    // Dialogs framed and placed where no window manager does it (a station's session never
    // has one).
    FrameEveryDialog(commandLine.station);
    if (commandLine.station)
        KeepScreenAwake();
    if (settingsRefused) {
        TellProblem(nullptr,
            stationUnguarded
                ? QStringLiteral("Станция тестирования не запущена: результаты тестов "
                                 "сохраняются, но пароль оператора не задан, и любой мог бы "
                                 "продолжить чужой незавершённый тест. Задайте пароль "
                                 "оператора: VELKTarlen --set-operator ИМЯ.")
                : load.message,
            true);
        return 2;
    }
    // An unknown key (a misspelt group, say) may leave a setting unused: the operator
    // is told before the test begins, not only the terminal.
    if (!load.warningMessages.isEmpty())
        TellProblem(nullptr, load.warningMessages.join(u'\n'), false);
    if (TerminationRequested())
        return 0;

    // The results window instead of the test: the operator's alone.
    if (commandLine.results)
        return RunResultsWindow(commandLine.resultsFolder.isEmpty()
                ? kept.resultsDirectory
                : QFileInfo(commandLine.resultsFolder).absoluteFilePath(),
            kept.operatorSettings, StateFolder() + QStringLiteral("/sign-in"),
            kept.databaseConnection, kept.weakTlsAllowed, kept.readingConnection);

    const auto services = CreateSystemServices();
    OperatorSettings settings = load.settings.operatorSettings;

    TForm1 form1(*services, settings);
    // A verifier made with other costs than the program's is made anew at sign-in and
    // kept where the settings came from, when that file can be written; otherwise the
    // old one goes on serving.
    QObject::connect(&form1, &TForm1::verifierRenewed, &form1,
        [&settings, file = load.file](const QByteArray& verifier) {
            settings.setOperatorPasswordVerifier(verifier);
            ProgramSettings values;
            QString error;
            if (!file.isEmpty() && ReadSettingsValues(file, &values, &error)
                && values.operatorSettings.OperatorPasswordVerifier() != verifier) {
                values.operatorSettings.setOperatorPasswordVerifier(verifier);
                WriteSettings(file, values, &error);
            }
        });
    // The About box is made when the window menu first asks for it.
    // Results are kept only where the settings name a folder or a database for them.
    std::unique_ptr<ResultsKeeper> keeper;
    std::unique_ptr<SpoolSender> sender;
    const QString stationName = kept.station.isEmpty() ? QSysInfo::machineHostName() : kept.station;
    if (keepsResults) {
        keeper = std::make_unique<ResultsKeeper>(kept.resultsDirectory, &form1);
        keeper->setAtStation(commandLine.station);
        keeper->setStationName(stationName);
        KeepResultsOf(form1, *keeper);
    }
    if (!kept.databaseConnection.isEmpty()) {
        sender = std::make_unique<SpoolSender>(
            kept.databaseConnection, SpoolFolder(), kept.weakTlsAllowed);
        keeper->sendTo(SpoolFolder(), stationName, sender.get());
    }

    // Wrong operator's passwords are slowed down across restarts, and each goes into the
    // session's log.
    form1.keepSignInThrottleIn(StateFolder() + QStringLiteral("/sign-in"));
    QObject::connect(&form1, &TForm1::operatorPasswordRefused, &form1, [&console](int inRow) {
        console.tell(Words::tr("a wrong operator's password was given at the sign-in (%1 in a "
                               "row)")
                         .arg(inRow));
    });

    bool stationEnded = false;
    form1.ExitEndsStation = commandLine.station;
    QObject::connect(
        &form1, &TForm1::stationEnded, &form1, [&stationEnded] { stationEnded = true; });

    ShowMaximised(&form1);
    form1.activateWindow(); // takes the keyboard also where no window manager gives it
    MainLoopStarts();
    const int code = app.exec();
    return code == 0 && stationEnded ? ExitStationEnded : code;
}
