// The main window as start-up shows it on a real X server, with and without a
// window manager: maximised from its first frame, reported as maximised for as long
// as it is, and a window menu whose greying follows the window's real state.
#include "support/AppFixture.h"
#include "support/XTools.h"
#include "ui/DialogFrames.h"
#include "ui/Form1Layout.h"
#include "ui/ResultsDialogs.h"
#include "ui/TGroupBox.h"
#include "ui/TMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace sys;

namespace {

// The size of the main window when it is first exposed, that is, drawn.
class FirstFrame : public QObject {
public:
    QSize size;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && size.isEmpty()) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && window->objectName().startsWith(u"Form1"))
                size = window->size();
        }
        return false;
    }
};

// Which of the menu's standard commands are enabled, as the popup offers them.
QString enabledCommands(WindowMenu* menu)
{
    menu->popup();
    QStringList out;
    const QList<QAction*> actions = menu->openPopup()->actions();
    const QStringList names{u"restore"_s, u"move"_s, u"size"_s, u"minimise"_s, u"maximise"_s};
    for (int i = 0; i < names.size(); ++i)
        if (actions[i]->isEnabled())
            out << names[i];
    menu->openPopup()->close();
    return out.join(u' ');
}

} // namespace

class WindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void maximisedFromFirstFrame();
    void aboutBoxHasADialogFrame();
    void dialogsFramedWhereNoWindowManagerIs();
    void instructionWholeInItsMemo();
    void statementBoxAsAWholePaintShowsIt();
    void windowMenuByTheKeysThatReachIt();
    void commandsWholeInMessageBoxes_data();
    void commandsWholeInMessageBoxes();
};

void WindowX11Test::aboutBoxHasADialogFrame()
{
    // The About box is a dialog of the main window: its type, its transient parent and
    // the Motif hints ask for a frame that closes and moves, without minimising or
    // maximising. (Openbox draws its iconify button on every dialog whatever the hints
    // say; the hints are what a window manager can go by.)
    AppFixture app({}, {}, nullptr, true);
    app.chooseAbout();
    QVERIFY(QTest::qWaitForWindowExposed(app.about.get()));
    const QString id = QString::number(app.about->winId());
    const auto prop = [&id](const QString& name) {
        return runXTool(QStringLiteral("xprop"), {u"-id"_s, id, name});
    };
    QTRY_VERIFY(prop(u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s));
    const QString transient = prop(u"WM_TRANSIENT_FOR"_s);
    QVERIFY2(transient.endsWith(u"0x"_s + QString::number(app.form->winId(), 16) + u'\n'),
        qPrintable(transient));
    // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    const QStringList motif
        = prop(u"_MOTIF_WM_HINTS"_s).section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    QCOMPARE(motif.size(), 5);
    bool ok = false;
    const uint functions = motif[1].trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    const uint decorations = motif[2].trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    QCOMPARE(functions & 0x19u, 0u); // no "all", minimise (0x8) or maximise (0x10)
    QVERIFY(functions & 0x20u); // close
    QCOMPARE(decorations & 0x61u, 0u); // no "all", minimise (0x20) or maximise (0x40) button
}

void WindowX11Test::dialogsFramedWhereNoWindowManagerIs()
{
    // A question of the program's, as the operator meets it after an interruption: where
    // no window manager runs it is centred on the screen with a border of its own; where
    // one runs, the window manager frames and places it.
    FrameEveryDialog();
    QMessageBox box(QMessageBox::Question, u"VELK-Q12"_s, u"Тест не был завершён."_s,
        QMessageBox::Yes | QMessageBox::No);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shot = box.grab().toImage();
    const QColor edge = shot.pixelColor(0, shot.height() / 2);
    const QColor text = box.palette().color(QPalette::WindowText);
    if (!WindowManagerRuns()) {
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((box.frameGeometry().center() - centre).manhattanLength() <= 2,
            qPrintable(u"%1,%2"_s.arg(box.frameGeometry().center().x())
                           .arg(box.frameGeometry().center().y())));
        QCOMPARE(edge, text);
    } else {
        QVERIFY(edge != text);
        QTRY_VERIFY(box.frameGeometry().size() != box.geometry().size());
    }
}

void WindowX11Test::statementBoxAsAWholePaintShowsIt()
{
    // A new statement repaints only the band of the box its title lies in: after each
    // one, from the longest title to the shortest and back, the box on the screen is the
    // toolkit's box with that title, drawn whole on the panel's background (the variant's
    // memo aside).
    InstallFontStandIns();
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isVisible() && f.width() > 100);
    app.toInstructions();
    app.click(f.bbTest);
    QTRY_COMPARE(f.ScreenState(), ssTesting);
    TGroupBox* box = f.gbQuestions;
    const QRect memo = f.mQuestion->geometry();
    auto withoutMemo = [&memo](QImage image) {
        image = image.convertToFormat(QImage::Format_RGB32);
        for (int y = memo.top(); y <= memo.bottom(); ++y)
            for (int x = memo.left(); x <= memo.right(); ++x)
                image.setPixel(x, y, 0);
        return image;
    };
    for (int item = 1; item <= Resource::ItemCount; ++item) {
        if (item % Resource::VariantCount == 1) {
            const QImage screen
                = settledScreen().copy(QRect(box->mapToGlobal(QPoint()), box->size()));
            QWidget backdrop;
            backdrop.setPalette(box->parentWidget()->palette());
            backdrop.setAutoFillBackground(true);
            backdrop.resize(box->size());
            QGroupBox toolkits(&backdrop);
            toolkits.setFont(box->font());
            toolkits.setPalette(box->palette());
            toolkits.setGeometry(box->rect());
            toolkits.setTitle(box->title());
            QVERIFY2(withoutMemo(screen) == withoutMemo(backdrop.grab().toImage()),
                qPrintable(u"statement %1"_s.arg(f.StatementNumber())));
        }
        app.rate(1);
        app.next();
    }
}

void WindowX11Test::instructionWholeInItsMemo()
{
    // The instruction as the subject reads it, in the faces the package installs: each of
    // its lines on one line of the memo, as the design breaks them, and the last one (how
    // to start) whole inside the memo, which has no scroll bar.
    InstallFontStandIns();
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isVisible() && f.width() > 100);
    app.toInstructions();
    QCOMPARE(f.ScreenState(), ssInstructions);
    TMemo* memo = f.mInstruction;
    QTRY_VERIFY(memo->isVisible());
    QTextDocument* doc = memo->document();
    QCOMPARE(doc->blockCount(), 23);
    const QRect inside = memo->viewport()->rect();
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        const int line = block.blockNumber() + 1;
        QVERIFY2(block.layout()->lineCount() == 1,
            qPrintable(u"line %1 takes %2 lines (%3 px of text, %4 px inside the memo)"_s.arg(line)
                           .arg(block.layout()->lineCount())
                           .arg(QFontMetricsF(memo->font()).horizontalAdvance(block.text()))
                           .arg(inside.width())));
        if (line == 15) {
            const QRectF box = doc->documentLayout()->blockBoundingRect(block);
            QVERIFY2(box.bottom() <= inside.height(),
                qPrintable(u"line 15 ends at %1, the memo at %2"_s.arg(box.bottom())
                               .arg(inside.height())));
        }
    }
}

void WindowX11Test::windowMenuByTheKeysThatReachIt()
{
    // Without a window manager Alt+Space opens the program's window menu; where one takes
    // Alt+Space for its own menu, Shift+F10 and the menu key open it. The hint a screen
    // reader speaks at the start names the keys that work.
    const bool wm = WindowManagerRuns();
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const QString hint = f.accessibleDescription();
    QVERIFY2(hint.contains(wm ? u"Shift+F10"_s : u"Alt+Пробел"_s), qPrintable(hint));
    const QStringList keys
        = wm ? QStringList{u"shift+F10"_s, u"Menu"_s} : QStringList{u"alt+space"_s};
    for (const QString& key : keys) {
        runXTool(u"xdotool"_s, {u"key"_s, key});
        QTRY_VERIFY2(
            app.menu()->openPopup() && app.menu()->openPopup()->isVisible(), qPrintable(key));
        QCOMPARE(app.menu()->openPopup()->actions().last()->text(), u"О программе"_s);
        runXTool(u"xdotool"_s, {u"key"_s, u"Escape"_s});
        QTRY_VERIFY2(
            !app.menu()->openPopup() || !app.menu()->openPopup()->isVisible(), qPrintable(key));
        QVERIFY(f.isVisible()); // Esc closed the menu, not the program
    }
    // By the keys alone: the menu, its last item, the About box.
    runXTool(u"xdotool"_s, {u"key"_s, keys.first()});
    QTRY_VERIFY(app.menu()->openPopup() && app.menu()->openPopup()->isVisible());
    runXTool(u"xdotool"_s, {u"key"_s, u"Up"_s, u"Return"_s});
    QTRY_VERIFY(app.about->isVisible());
}

void WindowX11Test::commandsWholeInMessageBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("at the end")
        << u"Станция тестирования не запущена: результаты тестов сохраняются, но пароль "
           "оператора не задан, и любой мог бы продолжить чужой незавершённый тест. Задайте "
           "пароль оператора: VELKTarlen --set-operator ИМЯ."_s
        << QStringList{u"VELKTarlen --set-operator ИМЯ."_s};
    QTest::newRow("two, in brackets")
        << u"Папка результатов не задана: назовите её (VELKTarlen --results ПАПКА) или "
           "задайте в настройках (VELKTarlen --results-dir ПАПКА)."_s
        << QStringList{u"(VELKTarlen --results ПАПКА)"_s, u"(VELKTarlen --results-dir ПАПКА)."_s};
    QTest::newRow("lines of its own")
        << u"Запись в базу данных отложена.\nПроверьте настройки и отправьте отложенное: "
           "VELKTarlen --show-settings и VELKTarlen --sync.\nПисьмо администратору не нужно."_s
        << QStringList{u"VELKTarlen --show-settings"_s, u"VELKTarlen --sync."_s};
}

void WindowX11Test::commandsWholeInMessageBoxes()
{
    // A box's text wider than the box is broken at blanks: a command stays on one line.
    QFETCH(QString, text);
    QFETCH(QStringList, commands);
    QString shown;
    bool boxWraps = true;
    int waited = 0;
    QPoint centre;
    QTimer answering;
    connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
        if (label->wordWrap() && ++waited < 25)
            return; // the lines not broken anew yet
        shown = label->text();
        boxWraps = label->wordWrap();
        centre = box->frameGeometry().center();
        box->accept();
    });
    answering.start(20);
    TellProblem(nullptr, text, false);
    const QStringList lines = shown.split(u'\n');
    QVERIFY2(!boxWraps, qPrintable(shown)); // the lines are the program's own
    QVERIFY2(lines.size() > text.count(u'\n') + 1, qPrintable(shown)); // broken at all
    QCOMPARE(QString(shown).replace(u'\n', u' '), QString(text).replace(u'\n', u' '));
    // Where no window manager places it, the box stays centred at its new size.
    if (!WindowManagerRuns())
        QVERIFY2(
            (centre - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength() <= 2,
            qPrintable(u"%1,%2"_s.arg(centre.x()).arg(centre.y())));
    for (const QString& command : commands)
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                     [&](const QString& line) { return line.contains(command); }),
            qPrintable(command + u" in\n"_s + shown));
}

void WindowX11Test::maximisedFromFirstFrame()
{
    const bool wm = WindowManagerRuns();
    QCOMPARE(wm,
        !runXTool(QStringLiteral("xprop"), {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})
             .contains(QStringLiteral("not found")));
    FirstFrame first;
    qApp->installEventFilter(&first);
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    QTRY_VERIFY(!first.size.isEmpty());
    QTRY_COMPARE(f.frameGeometry(), available);
    QCOMPARE(first.size, f.size()); // no resize after the first frame
    const QString id = QString::number(f.winId());
    auto maximisedOnX = [&id] {
        return runXTool(QStringLiteral("xprop"), {u"-id"_s, id, u"_NET_WM_STATE"_s})
            .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
    };
    QTRY_VERIFY(maximisedOnX());
    QVERIFY(f.isMaximized());
    QCOMPARE(enabledCommands(app.menu()), QStringLiteral("restore minimise"));

    // Where a window manager can restore it, the menu follows.
    if (wm) {
        app.menu()->choose(SC_RESTORE);
        // Qt takes the new state at once; the window manager's answer follows.
        QTRY_VERIFY(!maximisedOnX() && !f.isMaximized() && f.frameGeometry() != available);
        QCOMPARE(enabledCommands(app.menu()), QStringLiteral("move size minimise maximise"));
        app.menu()->choose(SC_MAXIMIZE);
        QTRY_VERIFY(maximisedOnX() && f.isMaximized() && f.frameGeometry() == available);
        QCOMPARE(enabledCommands(app.menu()), QStringLiteral("restore minimise"));
    }
}

QTEST_MAIN(WindowX11Test)
#include "tst_window_x11.moc"
