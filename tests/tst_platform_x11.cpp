// Platform services against a real X server (Xvfb started by with-servers.sh):
// pointer placement, the program's keyboard layouts under real key events and the
// window menu opened by real keys and clicks.
#include "platform/linux/LinuxSystemServices.h"
#include "platform/standins/WindowMenu.h"
#include "support/XTools.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>

using namespace Qt::StringLiterals;

using namespace sys;

class PlatformX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pointerLandsOnPixel_data();
    void pointerLandsOnPixel();
    void layoutsFollowPhysicalKeys_data();
    void layoutsFollowPhysicalKeys();
    void usersOwnLayoutSwitchTakesOver();
    void windowMenuOpensByKeyAndClick();

private:
    QPoint mouseLocation();
    void focus(QWidget* w);
    void switchDesktopLayout();
    LinuxSystemServices services;
};

void PlatformX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

QPoint PlatformX11Test::mouseLocation()
{
    const QString out = runXTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
    const auto m = QRegularExpression(QStringLiteral("x:(\\d+) y:(\\d+)")).match(out);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

void PlatformX11Test::focus(QWidget* w)
{
    w->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));
    w->window()->activateWindow();
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
}

void PlatformX11Test::pointerLandsOnPixel_data()
{
    QTest::addColumn<QPoint>("target");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("answer area") << QPoint(520, 450);
    QTest::newRow("origin") << QPoint(0, 0);
    QTest::newRow("bottom right") << QPoint(screen.width() - 1, screen.height() - 1);
    QTest::newRow("odd spot") << QPoint(333, 77);
}

void PlatformX11Test::pointerLandsOnPixel()
{
    QFETCH(QPoint, target);
    services.MovePointerTo(quint16(target.x()), quint16(target.y()));
    QTRY_COMPARE(mouseLocation(), target);
}

void PlatformX11Test::layoutsFollowPhysicalKeys_data()
{
    QTest::addColumn<QString>("desktopLayout");
    QTest::newRow("desktop us") << QStringLiteral("us");
    QTest::newRow("desktop ru") << QStringLiteral("ru");
}

void PlatformX11Test::layoutsFollowPhysicalKeys()
{
    QFETCH(QString, desktopLayout);
    runXTool(QStringLiteral("setxkbmap"), {desktopLayout});
    QLineEdit edit;
    focus(&edit);
    // The physical keys q w e [ ; ' , . by their X key codes, then Shift+q and digit 3.
    const QStringList keys{u"24"_s, u"25"_s, u"26"_s, u"34"_s, u"47"_s, u"48"_s, u"59"_s, u"60"_s,
        u"shift+24"_s, u"12"_s};

    services.LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    xKeys(keys);
    QCOMPARE(edit.text(), QStringLiteral("qwe[;',.Q3"));

    edit.clear();
    services.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    xKeys(keys);
    QCOMPARE(edit.text(), QStringLiteral("йцухжэбюЙ3"));

    xKeys({u"BackSpace"_s, u"BackSpace"_s});
    QCOMPARE(edit.text(), QStringLiteral("йцухжэбю"));

    // Caps Lock turns the letters, and Shift turns them back.
    edit.clear();
    xKeys({u"Caps_Lock"_s, u"24"_s, u"34"_s, u"shift+24"_s, u"12"_s, u"Caps_Lock"_s, u"24"_s});
    QCOMPARE(edit.text(), QStringLiteral("ЙХй3й"));
    runXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

void PlatformX11Test::switchDesktopLayout()
{
    KeyReleaseCounter releases;
    runXTool(u"xte"_s, {u"key ISO_Next_Group"_s});
    QTRY_COMPARE(releases.count, 1);
}

void PlatformX11Test::usersOwnLayoutSwitchTakesOver()
{
    // A desktop with two layouts, US first, switched with Caps Lock; the program
    // activates the Russian one. The switch is sent by xte: xdotool puts the layout
    // group back after every key it sends.
    runXTool(QStringLiteral("setxkbmap"),
        {u"-layout"_s, u"us,ru"_s, u"-option"_s, u"grp:caps_toggle"_s});
    QLineEdit edit;
    focus(&edit);
    services.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    xKeys({u"24"_s});
    QCOMPARE(edit.text(), u"й"_s);
    // The user switches the desktop's layout (to Russian, then back to US): what the
    // desktop's layout types from then on is what appears.
    switchDesktopLayout();
    xKeys({u"24"_s});
    QCOMPARE(edit.text(), u"йй"_s);
    switchDesktopLayout();
    xKeys({u"24"_s});
    QCOMPARE(edit.text(), u"ййq"_s);
    // Until the program activates a layout again.
    services.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    xKeys({u"24"_s});
    QCOMPARE(edit.text(), u"ййqй"_s);

    // A dialog (the file dialog of "Сохранить как…") types in the desktop's layout.
    QDialog dialog;
    auto* path = new QLineEdit(&dialog);
    focus(path);
    xKeys({u"24"_s, u"shift+24"_s});
    QCOMPARE(path->text(), u"qQ"_s);
    runXTool(QStringLiteral("setxkbmap"), {u"-layout"_s, u"us"_s, u"-option"_s, QString()});
}

void PlatformX11Test::windowMenuOpensByKeyAndClick()
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* edit = new QLineEdit(&window);
    edit->move(20, 20);
    WindowMenu* menu = services.GetSystemMenu(&window, false);
    focus(edit);

    xKeys({u"alt+space"_s});
    QTRY_VERIFY(menu->openPopup() && menu->openPopup()->isVisible());
    QCOMPARE(menu->openPopup()->pos(), window.mapToGlobal(QPoint(0, 0)));
    xKeys({u"Escape"_s});
    QTRY_VERIFY(!menu->openPopup());

    const QPoint inside = window.mapToGlobal(QPoint(200, 150));
    runXTool(QStringLiteral("xdotool"),
        {u"mousemove"_s, QString::number(inside.x()), QString::number(inside.y()), u"click"_s,
            u"3"_s});
    QTRY_VERIFY(menu->openPopup() && menu->openPopup()->isVisible());
    QCOMPARE(menu->openPopup()->pos(), inside); // at the pointer
    xKeys({u"Escape"_s});
    QTRY_VERIFY(!menu->openPopup());

    xSend({u"alt+F4"_s});
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(PlatformX11Test)
#include "tst_platform_x11.moc"
