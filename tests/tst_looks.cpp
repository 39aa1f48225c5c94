// Controls that keep the faces they have painted (the rating buttons, the status bar's
// panels): after any change, a control that has painted before looks exactly as a
// fresh one with the same settings, so a kept face never shows a stale look.
#include "content/Resource.h"
#include "ui/Form1Layout.h"
#include "ui/TGroupBox.h"
#include "ui/TSpeedButton.h"
#include "ui/TStatusBar.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QImage face(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPalette withColour(QPalette palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(role, colour);
    return palette;
}

// A latchable button on a box, as the answer box holds the rating buttons.
struct ButtonScene {
    bool ahead = true; // whether a change may paint faces ahead
    QWidget box;
    TSpeedButton* button = new TSpeedButton(&box);
    ButtonScene()
    {
        box.resize(200, 80);
        box.setAutoFillBackground(true);
        QFont font = box.font();
        font.setPointSize(24);
        font.setBold(true);
        button->setFont(font);
        button->setGroupIndex(1);
        button->setAllowAllUp(true);
        button->setCaption(u"3"_s);
        button->setGeometry(10, 20, 145, 40);
        box.show();
    }
    QWidget& control() { return *button; }
};

// The status bar with the texts an item shows.
struct PanelScene {
    bool ahead = true; // whether a change may paint faces ahead
    TStatusBar bar;
    PanelScene()
    {
        bar.resize(900, 24);
        bar.setPanelText(3, u"Для выбора ответа используйте клавиши [1]-[5]"_s);
        bar.show();
    }
    QWidget& control() { return *bar.Panel(3); }
};

// A titled box on a panel, as the statement's box stands on the test panel; the box is
// the program's own, or with `Box` the toolkit's.
template <typename Box> struct TitledBoxScene {
    bool ahead = true; // whether a change may paint faces ahead
    QWidget panel;
    Box* box = new Box(&panel);
    QWidget* inside = new QWidget(box);
    TitledBoxScene()
    {
        panel.resize(1000, 160);
        panel.setAutoFillBackground(true);
        QFont font = box->font();
        font.setPixelSize(16);
        box->setFont(font);
        box->setTitle(u"1. В своем поведении в жизни нужно придерживаться следующих принципов:"_s);
        box->setGeometry(40, 20, 921, 103);
        inside->setAutoFillBackground(true); // opaque, as the variant's memo
        inside->setGeometry(8, 32, 897, 57);
        panel.show();
    }
    QWidget& control() { return panel; }
};
using BoxScene = TitledBoxScene<TGroupBox>;

template <typename Scene> using Change = std::function<void(Scene&)>;

// Paints the scene, changes it, and compares its face with a fresh scene changed alike,
// save that nothing is painted ahead there (a change paints ahead only where `ahead`).
template <typename Scene> void compareWithFresh(const Change<Scene>& change)
{
    Scene kept;
    face(kept.control()); // its first face is kept
    change(kept);
    Scene fresh;
    fresh.ahead = false;
    change(fresh);
    QCOMPARE(face(kept.control()), face(fresh.control()));
}

} // namespace

class LooksTest : public QObject {
    Q_OBJECT

private slots:
    void buttonAfterChange_data();
    void buttonAfterChange();
    void panelAfterChange_data();
    void panelAfterChange();
    void boxAfterChange_data();
    void boxAfterChange();
    void boxLooksAsTheToolkits_data();
    void boxLooksAsTheToolkits();
    void facesComeBack();
    void panelWithoutFacesLooksAlike();
};

Q_DECLARE_METATYPE(Change<ButtonScene>)
Q_DECLARE_METATYPE(Change<PanelScene>)
Q_DECLARE_METATYPE(Change<BoxScene>)

void LooksTest::buttonAfterChange_data()
{
    QTest::addColumn<Change<ButtonScene>>("change");
    const auto latchedThen = [](Change<ButtonScene> then) {
        return Change<ButtonScene>([then](ButtonScene& s) {
            s.button->setDown(true);
            face(s.control());
            then(s);
        });
    };
    QTest::newRow("latched") << Change<ButtonScene>(
        [](ButtonScene& s) { s.button->setDown(true); });
    QTest::newRow("latched, raised")
        << latchedThen([](ButtonScene& s) { s.button->setDown(false); });
    QTest::newRow("red caption") << latchedThen(
        [](ButtonScene& s) { s.button->setFontColor(clRed); });
    QTest::newRow("caption") << Change<ButtonScene>(
        [](ButtonScene& s) { s.button->setCaption(u"4"_s); });
    QTest::newRow("font") << Change<ButtonScene>([](ButtonScene& s) {
        QFont font = s.button->font();
        font.setPointSize(12);
        s.button->setFont(font);
    });
    QTest::newRow("own palette") << latchedThen([](ButtonScene& s) {
        s.button->setPalette(withColour(s.button->palette(), QPalette::Button, Qt::yellow));
    });
    QTest::newRow("box's palette") << Change<ButtonScene>([](ButtonScene& s) {
        s.box.setPalette(withColour(s.box.palette(), QPalette::Window, Qt::cyan));
    });
    QTest::newRow("size") << Change<ButtonScene>([](ButtonScene& s) { s.button->resize(100, 30); });
    QTest::newRow("place") << Change<ButtonScene>([](ButtonScene& s) { s.button->move(40, 10); });
    QTest::newRow("disabled") << latchedThen([](ButtonScene& s) { s.button->setEnabled(false); });
    QTest::newRow("latched red, painted ahead") << Change<ButtonScene>([](ButtonScene& s) {
        if (s.ahead)
            s.button->prepareFace(true, true, clRed);
        s.button->setDown(true);
        s.button->setFontColor(clRed);
    });
    QTest::newRow("enabled, painted ahead while disabled")
        << Change<ButtonScene>([](ButtonScene& s) {
               s.button->setEnabled(false);
               face(s.control());
               if (s.ahead)
                   s.button->prepareFace(false, true);
               s.button->setEnabled(true);
           });
    QTest::newRow("disabled, painted ahead while enabled")
        << Change<ButtonScene>([](ButtonScene& s) {
               if (s.ahead)
                   s.button->prepareFace(false, false);
               s.button->setEnabled(false);
           });
}

void LooksTest::buttonAfterChange()
{
    QFETCH(Change<ButtonScene>, change);
    compareWithFresh(change);
}

void LooksTest::panelAfterChange_data()
{
    QTest::addColumn<Change<PanelScene>>("change");
    QTest::newRow("text") << Change<PanelScene>([](PanelScene& s) {
        s.bar.setPanelText(3, u"Для перехода к следующему заданию используйте клавишу [Enter]"_s);
    });
    QTest::newRow("palette") << Change<PanelScene>([](PanelScene& s) {
        s.bar.setPalette(withColour(s.bar.palette(), QPalette::WindowText, Qt::blue));
    });
    QTest::newRow("font") << Change<PanelScene>([](PanelScene& s) {
        QFont font = s.bar.font();
        font.setPixelSize(20);
        s.bar.setFont(font);
    });
    QTest::newRow("width") << Change<PanelScene>([](PanelScene& s) { s.bar.resize(700, 24); });
    QTest::newRow("disabled") << Change<PanelScene>([](PanelScene& s) { s.bar.setEnabled(false); });
    QTest::newRow("text painted ahead") << Change<PanelScene>([](PanelScene& s) {
        const QString next = u"Для перехода к следующему заданию используйте клавишу [Enter]"_s;
        if (s.ahead)
            s.bar.preparePanelText(3, next);
        s.bar.setPanelText(3, next);
    });
}

void LooksTest::panelAfterChange()
{
    QFETCH(Change<PanelScene>, change);
    compareWithFresh(change);
}

void LooksTest::boxAfterChange_data()
{
    QTest::addColumn<Change<BoxScene>>("change");
    const QString next = u"2. Я чувствую себя уверенным, когда ..."_s;
    QTest::newRow("title") << Change<BoxScene>([next](BoxScene& s) { s.box->setTitle(next); });
    QTest::newRow("title painted ahead") << Change<BoxScene>([next](BoxScene& s) {
        if (s.ahead)
            s.box->prepareTitle(next);
        s.box->setTitle(next);
    });
    QTest::newRow("title painted ahead, then the panel's palette")
        << Change<BoxScene>([next](BoxScene& s) {
               if (s.ahead)
                   s.box->prepareTitle(next);
               s.panel.setPalette(withColour(s.panel.palette(), QPalette::Window, Qt::cyan));
               s.box->setTitle(next);
           });
    QTest::newRow("font") << Change<BoxScene>([](BoxScene& s) {
        QFont font = s.box->font();
        font.setPixelSize(12);
        s.box->setFont(font);
    });
    QTest::newRow("size") << Change<BoxScene>([](BoxScene& s) { s.box->resize(700, 90); });
    QTest::newRow("place") << Change<BoxScene>([](BoxScene& s) { s.box->move(10, 40); });
    QTest::newRow("the control inside hidden")
        << Change<BoxScene>([](BoxScene& s) { s.inside->hide(); });
}

void LooksTest::boxAfterChange()
{
    QFETCH(Change<BoxScene>, change);
    compareWithFresh(change);
}

// Every title, on a box that has shown another before (its frame kept), looks as on the
// toolkit's own box.
void LooksTest::boxLooksAsTheToolkits_data()
{
    QTest::addColumn<QString>("title");
    for (int s = 1; s <= Resource::StatementCount; ++s)
        QTest::newRow(Resource::Statements(s)) << QString::fromUtf8(Resource::Statements(s));
    QTest::newRow("short") << u"Утверждение"_s;
    QTest::newRow("wider than the box") << u"Очень длинный заголовок "_s.repeated(8);
    QTest::newRow("none") << QString();
}

void LooksTest::boxLooksAsTheToolkits()
{
    QFETCH(QString, title);
    BoxScene own;
    own.box->setPalette(withColour(own.box->palette(), QPalette::WindowText, clMaroon));
    face(own.control());
    own.box->setTitle(title);
    TitledBoxScene<QGroupBox> toolkits;
    toolkits.box->setPalette(own.box->palette());
    toolkits.box->setTitle(title);
    QCOMPARE(face(own.control()), face(toolkits.control()));
}

// A face shown again is the one painted the first time, however many came between.
void LooksTest::facesComeBack()
{
    ButtonScene buttons;
    const QImage up = face(buttons.control());
    buttons.button->setDown(true);
    const QImage down = face(buttons.control());
    QVERIFY(down != up);
    buttons.button->setDown(false);
    QCOMPARE(face(buttons.control()), up);

    PanelScene panels;
    const QString first = panels.bar.PanelText(3);
    const QImage firstFace = face(panels.control());
    for (int n = 1; n <= 20; ++n) {
        panels.bar.setPanelText(3, u"%1-й ответ из 112"_s.arg(n));
        QVERIFY(face(panels.control()) != firstFace);
    }
    panels.bar.setPanelText(3, first);
    QCOMPARE(face(panels.control()), firstFace);
}

// A panel that paints each text on itself (the counter's) looks as one that keeps faces.
void LooksTest::panelWithoutFacesLooksAlike()
{
    PanelScene kept;
    PanelScene direct;
    direct.bar.setPanelKeepsFaces(3, false);
    for (const QString& text : {u"1-й ответ из 112"_s, u"112-й ответ из 112"_s, QString()}) {
        kept.bar.setPanelText(3, text);
        direct.bar.setPanelText(3, text);
        QCOMPARE(face(direct.control()), face(kept.control()));
    }
}

QTEST_MAIN(LooksTest)
#include "tst_looks.moc"
