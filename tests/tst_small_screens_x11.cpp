// The main window on screens smaller than its design (a laptop at 125 %, a netbook, an
// old monitor) under a real X server: the whole design is drawn smaller, so that every
// rating button, its caption and Next lie inside the window and clear of the status bar,
// and a whole test can be taken by mouse with real clicks. CTest runs it at 1366x768
// with QT_SCALE_FACTOR=1.25, at 1024x600 and at 800x600.
#include "support/AppFixture.h"
#include "support/ScoreList.h"
#include "support/XTools.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// A control's place on the window, in the window's logical pixels.
QRect placeOf(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The xdotool words of a real click at a control's centre: the X server counts in its
// own pixels, which the toolkit's scaling (QT_SCALE_FACTOR) makes other than the window's.
QStringList clickWords(const QWidget* w)
{
    const qreal ratio = w->window()->windowHandle()->devicePixelRatio();
    const QPoint at = (QPointF(w->mapToGlobal(w->rect().center())) * ratio).toPoint();
    return {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"mousedown"_s,
        u"1"_s, u"mouseup"_s, u"1"_s};
}

void clickOn(const QWidget* w)
{
    runXTool(u"xdotool"_s, clickWords(w));
}

} // namespace

class SmallScreensX11Test : public QObject {
    Q_OBJECT

private slots:
    void wholeTestByMouse();
};

void SmallScreensX11Test::wholeTestByMouse()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    AppFixture app({}, {}, nullptr, true);
    TForm1& f = *app.form;
    QTRY_VERIFY(f.isVisible() && f.width() > 100);
    const QSize client = f.size();
    QVERIFY2(
        client.width() < DesignClientSize.width() || client.height() < DesignClientSize.height(),
        "the screen is not smaller than the design");
    app.aboutOk();
    QCOMPARE(f.ScreenState(), ssSubject);
    for (QWidget* w :
        std::initializer_list<QWidget*>{f.EditUser, f.EditPassword, f.BtnEnter, f.BtnExit})
        QVERIFY2(f.rect().contains(placeOf(w, &f)), qPrintable(w->objectName()));
    f.EditUser->setText(u"17"_s);
    f.EditPassword->setText(u"Иванов И.И."_s);
    clickOn(f.BtnEnter);
    QTRY_COMPARE(f.ScreenState(), ssInstructions);
    clickOn(f.bbTest);
    QTRY_COMPARE(f.ScreenState(), ssTesting);

    // Every rating button, its caption and Next: inside the window, above the status bar.
    const QRect bar = placeOf(f.StatusBar1, &f);
    QVERIFY(bar.bottom() == f.height() - 1 && bar.width() == f.width());
    QList<QWidget*> controls{f.sbEnterTask, f.Label6, f.Label7, f.Label8, f.Label9, f.Label10};
    for (int n = 1; n <= 5; ++n)
        controls << f.RatingButtons[n];
    for (QWidget* w : controls) {
        const QRect place = placeOf(w, &f);
        QVERIFY2(f.rect().contains(place) && place.bottom() < bar.top(),
            qPrintable(u"%1 at %2,%3 %4x%5, the status bar from %6"_s.arg(w->objectName())
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height())
                           .arg(bar.top())));
    }
    // The captions read whole: each label as wide as its text.
    for (QLabel* label : {f.Label6, f.Label7, f.Label8, f.Label9, f.Label10})
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));

    // Every item by mouse: the rating, then Next, in one stream of real clicks (the
    // window takes them in order, so Next is enabled by the time its click comes).
    QStringList clicks;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        clicks << clickWords(f.RatingButtons[workedExampleRating(item)])
               << clickWords(f.sbEnterTask);
    runXTool(u"xdotool"_s, clicks, 120000);
    QTRY_COMPARE_WITH_TIMEOUT(f.ScreenState(), ssCompleted, 20000);
    QCOMPARE(allSums(f.Results()), WorkedExampleSums);
}

QTEST_MAIN(SmallScreensX11Test)
#include "tst_small_screens_x11.moc"
