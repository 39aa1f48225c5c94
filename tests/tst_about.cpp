// The About box, the window-menu entry that shows it and the way its OK leads into
// the sign-in.
#include "support/AppFixture.h"
#include "ui/TShadowLabel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>

using namespace Qt::StringLiterals;

// Checks the About box as it is built, control by control, and in use, from the window menu to the
// screen that follows. Except for qtTextsInRussian, the tests start from an AppFixture of their
// own, so a box moved or closed in one leaves the next untouched. In use, chooseAbout shows the
// box, and the form's ScreenState then tells a plain close (still ssSignIn) from a confirmation
// with Enter (ssSubject). The controls test runs once for each row of controls_data.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void box();
    void menuShowsBoxOnce();
    void placement();
    void escapeAndCloseOnlyHide();
    void enterConfirms();
    void otherCommandsGoToDefault();
    void qtTextsInRussian();
};

void AboutTest::qtTextsInRussian()
{
    // The standard buttons of message boxes and of the file dialog speak Russian.
    QVERIFY(InstallRussianTranslations());
    // Built after the translations are installed, because the standard buttons look up their texts
    // when they are created.
    QDialogButtonBox buttons(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Отмена"_s);
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), u"Сохранить"_s);
}

void AboutTest::controls_data()
{
    QTest::addColumn<QString>("name");
    // Relative to the parent widget: Panel2 for the controls inside it, the box itself for
    // OKButton and Panel2. A row with an empty text has to match it exactly.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("OKButton") << "OKButton" << QRect(111, 196, 75, 25) << "OK";
    QTest::newRow("Panel2") << "Panel2" << QRect(8, 8, 281, 185) << "";
    QTest::newRow("WebLabel") << "WebLabel" << QRect(56, 10, 185, 15) << "VELK-Тарлен";
    QTest::newRow("AppIcon") << "AppIcon" << QRect(12, 8, 32, 32) << "";
    QTest::newRow("Label1") << "Label1" << QRect(13, 76, 62, 13) << " Version 6.01";
    QTest::newRow("Label2") << "Label2" << QRect(13, 95, 179, 13) << "© VELK";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(5, 120, 271, 2) << "";
    QTest::newRow("Label4") << "Label4" << QRect(16, 128, 250, 13) << "Contact points are: ";
    QTest::newRow("Label5") << "Label5" << QRect(16, 147, 250, 13) << "WWW: www.velk.example";
    QTest::newRow("Label6") << "Label6" << QRect(8, 164, 250, 13) << "E-Mail: info@velk.example";
    QTest::newRow("Label3") << "Label3" << QRect(77, 24, 150, 39)
                            << "Анкета Тарлена для\nдиагностики мотивационной\nструктуры личности";
}

void AboutTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    AppFixture app;
    auto* w = app.about->findChild<QWidget*>(name);
    QVERIFY(w);
    auto* label = qobject_cast<QLabel*>(w);
    if (label && !text.isEmpty()) {
        // The design's place, grown to the text in the font in use: never clipped.
        QCOMPARE(label->text(), text);
        QCOMPARE(w->y(), geometry.y());
        QVERIFY2(
            w->width() >= label->sizeHint().width() && w->height() >= label->sizeHint().height(),
            qPrintable(u"%1x%2 for a text of %3x%4"_s.arg(w->width())
                           .arg(w->height())
                           .arg(label->sizeHint().width())
                           .arg(label->sizeHint().height())));
        // Each dimension is the larger of the design's and the text's: a 62x13 label whose text
        // needs 70x12 has to be 70x13.
        QVERIFY(w->size() == geometry.size().expandedTo(label->sizeHint()));
        // A centred label grows to both sides, so its middle stays put: Label3, from x 77 to 226,
        // has its centre at 151. One pixel of tolerance covers an odd number of added pixels.
        if (label->alignment() & Qt::AlignHCenter)
            QVERIFY(qAbs(w->geometry().center().x() - geometry.center().x()) <= 1);
        else
            QCOMPARE(w->x(), geometry.x());
    } else {
        QCOMPARE(w->geometry(), geometry);
    }
    if (auto* button = qobject_cast<QPushButton*>(w))
        QCOMPARE(button->text(), text);
    if (name != u"OKButton"_s && name != u"Panel2"_s)
        QCOMPARE(w->parentWidget(), app.about->Panel2);
    // QFont reports the family that was asked for, not the substitute drawn in its place, so this
    // holds on a machine without that font too.
    QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w->font().pixelSize(), 11);
    QCOMPARE(w->font().bold(), name == u"WebLabel"_s);
}

void AboutTest::box()
{
    AppFixture app;
    TAboutBox& box = *app.about;
    QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box.size(), QSize(298, 225));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!box.isModal());
    QVERIFY(box.OKButton->isDefault());
    QVERIFY(!box.testAttribute(Qt::WA_QuitOnClose)); // the main window's close ends the program
    QVERIFY(qobject_cast<TShadowLabel*>(box.WebLabel));
    QCOMPARE(box.WebLabel->ShadowColor(), box.palette().color(QPalette::Light));
    QCOMPARE(box.AppIcon->pixmap().size(), QSize(32, 32));
    QCOMPARE(box.Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // The title is drawn twice: its shadow one pixel right and down.
    box.WebLabel->setShadowColor(Qt::green);
    // Pure blue over pure green lets the pixels be told apart by exact comparison; pixels blended
    // at a letter's edge match neither and are not counted.
    QPalette p = box.WebLabel->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    box.WebLabel->setPalette(p);
    const QImage image = box.WebLabel->grab().toImage();
    int green = 0, blue = 0, shadowBelowText = 0;
    // Stops one short of the last row and column, so that the pixel below and to the right is
    // still inside the image.
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::green)
                ++green;
            if (c == Qt::blue) {
                ++blue;
                if (image.pixelColor(x + 1, y + 1) == Qt::green)
                    ++shadowBelowText;
            }
        }
    QVERIFY(green > 0 && blue > 0);
    QVERIFY(shadowBelowText > 0);
}

void AboutTest::menuShowsBoxOnce()
{
    AppFixture app;
    QVERIFY(!app.about->isVisible());
    app.chooseAbout();
    QVERIFY(app.about->isVisible());
    const QPoint pos = app.about->pos();
    app.chooseAbout(); // already shown: nothing changes
    QVERIFY(app.about->isVisible());
    QCOMPARE(app.about->pos(), pos);
    QCOMPARE(app.form->ScreenState(), ssSignIn);
    QVERIFY(!app.form->GroupBoxUser->isVisible());
}

void AboutTest::placement()
{
    AppFixture app;
    app.chooseAbout();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(std::abs(app.about->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(app.about->frameGeometry().center().y() - screen.center().y()) <= 1);
    // Centring belongs to the first showing: a box moved to (10, 20), confirmed and chosen again
    // comes back at (10, 20).
    app.about->move(10, 20);
    app.clickOk();
    app.chooseAbout();
    QCOMPARE(app.about->pos(), QPoint(10, 20));
}

void AboutTest::escapeAndCloseOnlyHide()
{
    AppFixture app;
    app.chooseAbout();
    // Escape closes a QDialog by default; here the box has to stay open, and the close after it
    // hides the box without moving the form on from ssSignIn.
    QTest::keyClick(app.about->OKButton, Qt::Key_Escape);
    QVERIFY(app.about->isVisible());
    app.about->close();
    QVERIFY(!app.about->isVisible());
    QVERIFY(!app.form->GroupBoxUser->isVisible());
    QCOMPARE(app.form->ScreenState(), ssSignIn);
    app.chooseAbout(); // and it can be chosen again
    QVERIFY(app.about->isVisible());
}

void AboutTest::enterConfirms()
{
    AppFixture app;
    app.chooseAbout();
    QTest::keyClick(app.about->OKButton, Qt::Key_Return);
    QVERIFY(!app.about->isVisible());
    QCOMPARE(app.form->ScreenState(), ssSubject);
}

void AboutTest::otherCommandsGoToDefault()
{
    AppFixture app;
    // Windows keeps the low four bits of a system command for itself, so programs often mask them:
    // 1025 & 0xFFF0 is 1024, which would pass for cmAbout. Unmasked, 1025 opens nothing.
    app.menu()->choose(cmAbout + 1); // compared whole, not masked
    QVERIFY(!app.about->isVisible());
    app.menu()->choose(sys::SC_MINIMIZE);
    QTRY_VERIFY(app.form->windowState() & Qt::WindowMinimized);
    app.menu()->choose(sys::SC_RESTORE);
    app.chooseAbout();
    QVERIFY(app.about->isVisible());
    QVERIFY(app.form->isVisible()); // 1025 means nothing to the default processing
    app.menu()->choose(sys::SC_CLOSE);
    QVERIFY(!app.form->isVisible());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
