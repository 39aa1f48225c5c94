// The looks for low vision on a real X server, at the design's 1024x768 and on a large
// screen (CTest runs both): the design filling the screen, centred; high contrast, whose
// every text and chosen rating stand out, the chosen rating by more than its colour, and
// whose focus is a 2-pixel frame. With neither set the design is drawn as it is.
#include "support/AppFixture.h"
#include "support/XTools.h"
#include "ui/DisplayLook.h"
#include "ui/Form1Layout.h"
#include "ui/TMemo.h"
#include "ui/TSpeedButton.h"
#include "ui/TStatusBar.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

QRect placeOf(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The controls right on the test panel, which together make the design's face.
QList<QWidget*> faceOf(TForm1& f)
{
    return {f.bbTest, f.gbQuestions, f.gbAnswer, f.gbInstr, f.sbEnterTask};
}

int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// How many pixels of `colour` run inwards from the middle of an area's left edge.
int runFromLeft(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    const int y = area.center().y();
    while (area.left() + n <= area.right() && image.pixelColor(area.left() + n, y) == colour)
        ++n;
    return n;
}

struct LookScope {
    explicit LookScope(const DisplayLook& look) { UseDisplayLook(look); }
    ~LookScope()
    {
        UseDesignLook(); // the design's style and palette again
        UseDisplayLook({});
    }
};

} // namespace

class DisplayX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void designAsItIsByDefault();
    void designFillsTheScreen();
    void highContrast();

private:
    void shoot(const QString& name);
    QDir dir;
};

void DisplayX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    InstallFontStandIns();
    UseDesignLook();
    dir.setPath(QStringLiteral(VELK_SCREENSHOT_DIR));
    QVERIFY(dir.mkpath(u"."_s));
}

void DisplayX11Test::shoot(const QString& name)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    settledScreen().save(
        dir.filePath(u"%1-%2x%3.png"_s.arg(name).arg(screen.width()).arg(screen.height())));
}

void DisplayX11Test::designAsItIsByDefault()
{
    // Neither look: every control at its design place and size, whatever the screen.
    QVERIFY(!CurrentDisplayLook().fill && !CurrentDisplayLook().highContrast);
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    app.toInstructions();
    QTRY_VERIFY(f.gbInstr->isVisible());
    QCOMPARE(placeOf(f.gbInstr), QRect(8, 8, 1007, 345));
    QCOMPARE(f.mInstruction->font().pixelSize(), 16);
    QCOMPARE(f.mInstruction->palette().color(QPalette::Base), clWhite);
}

void DisplayX11Test::designFillsTheScreen()
{
    LookScope look({true, false});
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    QTRY_COMPARE(f.ScreenState(), ssTesting);
    app.rate(4);
    QTRY_VERIFY(f.width() > 100);
    shoot(u"fill"_s);

    // The design's face, centred, fills the screen in one direction (the status bar
    // below it along the window's bottom), larger than the design where the screen is.
    QRect face;
    for (QWidget* w : faceOf(f))
        if (w->isVisible())
            face |= placeOf(w);
    const QRect bar = placeOf(f.StatusBar1);
    const QSize room(f.width(), bar.top());
    const int left = face.left(), right = f.width() - 1 - face.right();
    const int top = face.top(), bottom = room.height() - 1 - face.bottom();
    QVERIFY2(qAbs(left - right) <= 12 && qAbs(top - bottom) <= 12,
        qPrintable(u"margins %1 %2 %3 %4"_s.arg(left).arg(right).arg(top).arg(bottom)));
    QVERIFY2(qMin(left + right, top + bottom) <= 40,
        qPrintable(u"margins %1 %2 %3 %4"_s.arg(left).arg(right).arg(top).arg(bottom)));
    const qreal scale = qMin(
        qreal(f.width()) / DesignClientSize.width(), qreal(f.height()) / DesignClientSize.height());
    QVERIFY(qAbs(f.mInstruction->font().pixelSize() - 16 * scale) <= 1);
    QVERIFY(qAbs(f.RatingButtons[3]->width() - 145 * scale) <= 2);
    QCOMPARE(bar.bottom(), f.height() - 1);
    QCOMPARE(bar.width(), f.width());
    // Every rating button and its caption inside the window, above the status bar.
    for (int n = 1; n <= 5; ++n)
        QVERIFY(QRect(QPoint(0, 0), room).contains(placeOf(f.RatingButtons[n])));
}

void DisplayX11Test::highContrast()
{
    LookScope look({false, true});
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    app.aboutOk();
    QTRY_VERIFY(f.EditUser->hasFocus());

    // Focus: a frame of the accent colour, two pixels wide, on the field.
    QImage shot = settledScreen();
    const QRect user = placeOf(f.EditUser);
    QVERIFY2(runFromLeft(shot, user, HighContrast::Accent) >= HighContrast::FocusFrame,
        qPrintable(u"%1"_s.arg(runFromLeft(shot, user, HighContrast::Accent))));
    QCOMPARE(runFromLeft(shot, placeOf(f.EditPassword), HighContrast::Accent), 0);
    shoot(u"contrast-sign-in"_s);

    f.EditUser->setText(u"17"_s);
    f.EditPassword->setText(u"Иванов И.И."_s);
    app.click(f.BtnEnter);
    app.click(f.bbTest);
    QTRY_COMPARE(f.ScreenState(), ssTesting);
    app.rate(4);
    QTRY_COMPARE(f.StatusBar1->PanelText(2), u"Ответ: 4"_s);
    shot = settledScreen();
    shoot(u"contrast-item"_s);

    // Every text against its background: at least 7:1.
    QList<QWidget*> texts{f.mQuestion, f.mInstruction, f.gbQuestions, f.gbAnswer, f.gbInstr,
        f.Label6, f.Label7, f.Label8, f.Label9, f.Label10, f.StatusBar1, f.sbEnterTask, f.EditUser,
        f.EditPassword};
    for (QWidget* w : texts) {
        const QPalette p = w->palette();
        const QColor text = p.color(w->foregroundRole());
        const QColor back = p.color(w->backgroundRole());
        QVERIFY2(ContrastRatio(text, back) >= 7,
            qPrintable(u"%1: %2 on %3"_s.arg(w->objectName(), text.name(), back.name())));
    }
    // The chosen rating: its face inverted (the accent colour where the others are black)
    // with a black caption, inside a frame thicker than the others', as the screen shows it.
    const QRect chosen = placeOf(f.RatingButtons[4]), other = placeOf(f.RatingButtons[2]);
    QVERIFY(countColour(shot, chosen, HighContrast::Accent) > chosen.width() * chosen.height() / 2);
    QCOMPARE(countColour(shot, other, HighContrast::Accent), 0);
    QVERIFY(ContrastRatio(HighContrast::Accent, HighContrast::Background) >= 7);
    // The others as the screen shows them: a white caption on a black face.
    QVERIFY(countColour(shot, other, HighContrast::Text) > 20);
    QVERIFY(
        countColour(shot, other, HighContrast::Background) > other.width() * other.height() / 2);
    const int chosenFrame = runFromLeft(shot, chosen, HighContrast::Text);
    const int otherFrame = runFromLeft(shot, other, HighContrast::Text);
    QVERIFY2(chosenFrame >= 3 && chosenFrame > otherFrame,
        qPrintable(u"frames %1 and %2"_s.arg(chosenFrame).arg(otherFrame)));
    QVERIFY(countColour(shot, chosen, HighContrast::Background) > 20); // the caption
}

QTEST_MAIN(DisplayX11Test)
#include "tst_display_x11.moc"
