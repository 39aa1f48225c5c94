// The speed button's latching rules and the rating button group built from it.
#include "ui/Form1Layout.h"
#include "ui/RatingButtons.h"
#include "ui/TSpeedButton.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A parent with five grouped buttons, like the answer box.
struct Group {
    // Owns the buttons: they are created as its children and die with it, so the set below needs
    // no clean-up. At 900 by 120 it holds the whole row, whose last button ends at x = 672 + 145 =
    // 817 and y = 95.
    QWidget parent;
    RatingButtonSet buttons{};
    QStringList clicks; // "n:down" for each click, as the handler saw the state
    Group()
    {
        parent.resize(900, 120);
        CreateRatingButtons(&parent, buttons);
        // Captures this, so a Group must stay where it was built. The cast holds because the
        // handler is bound to the rating buttons alone.
        const TSpeedButton::ClickHandler handler = [this](QObject* sender) {
            auto* b = static_cast<TSpeedButton*>(sender);
            clicks << b->Caption() + (b->Down() ? u":down"_s : u":up"_s);
        };
        // Binds the handler; freshly created buttons have no OnClick, and without this call no
        // click would be recorded.
        ResetRatingButtons(buttons, &handler);
        parent.show();
    }
    // Puts the group's state in one string, one place per button: its digit when down, a dash when
    // up. Button 3 alone gives "--3--", and two latched buttons would show as two digits.
    QString downs() const
    {
        QString s;
        for (int n = 1; n <= 5; ++n)
            s += buttons[n]->Down() ? QChar(u'0' + n) : QChar(u'-');
        return s;
    }
};

} // namespace

// Qt Test runs a slot with a matching _data slot once per row, and programmaticDown and mouse
// build a new Group each time, so no latch or recorded click carries over between rows.
class SpeedButtonTest : public QObject {
    Q_OBJECT

private slots:
    void programmaticDown_data();
    void programmaticDown();
    void allowAllUpIsGroupWide();
    void ungroupedButtonNeverLatches();
    void mouse_data();
    void mouse();
    void createdButtons();
    void resetAndMark();
    void stackedSets();
    void captionColourRepaints();
};

void SpeedButtonTest::programmaticDown_data()
{
    // Steps: "n" puts button n down, "-n" tries to raise it, "A"/"a" set AllowAllUp
    // on button 1 to true/false.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("downs");
    QTest::newRow("latch one") << QStringList{u"3"_s} << u"--3--"_s;
    QTest::newRow("latching another raises the first") << QStringList{u"3"_s, u"5"_s} << u"----5"_s;
    QTest::newRow("latched cannot be raised") << QStringList{u"2"_s, u"-2"_s} << u"-2---"_s;
    QTest::newRow("raised with all-up allowed")
        << QStringList{u"2"_s, u"A"_s, u"-2"_s} << u"-----"_s;
    QTest::newRow("still exclusive with all-up")
        << QStringList{u"A"_s, u"1"_s, u"4"_s} << u"---4-"_s;
    // Button 1 latches while all-up is allowed; once "a" withdraws that, "-1" is refused and the
    // button stays down, giving "1----".
    QTest::newRow("rule back after all-up")
        << QStringList{u"A"_s, u"1"_s, u"a"_s, u"-1"_s} << u"1----"_s;
    // setDown(true) on a latched button leaves it down; it is not a toggle.
    QTest::newRow("same key twice") << QStringList{u"4"_s, u"4"_s} << u"---4-"_s;
}

void SpeedButtonTest::programmaticDown()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, downs);
    Group g;
    for (const QString& step : steps) {
        // The letters are matched before any number is read: toInt() would turn "A" into 0, and
        // the buttons count from 1. For "-2", mid(1) drops the dash and leaves 2.
        if (step == u"A"_s || step == u"a"_s)
            g.buttons[1]->setAllowAllUp(step == u"A"_s);
        else if (step.startsWith(u'-'))
            g.buttons[step.mid(1).toInt()]->setDown(false);
        else
            g.buttons[step.toInt()]->setDown(true);
    }
    QCOMPARE(g.downs(), downs);
    QVERIFY(g.clicks.isEmpty()); // setting Down by program fires no click
}

void SpeedButtonTest::allowAllUpIsGroupWide()
{
    Group g;
    // Set through button 3 and withdrawn through button 5, to show that the flag can be changed
    // from different members and is shared by the group.
    g.buttons[3]->setAllowAllUp(true);
    for (int n = 1; n <= 5; ++n)
        QVERIFY(g.buttons[n]->AllowAllUp());
    g.buttons[5]->setAllowAllUp(false);
    for (int n = 1; n <= 5; ++n)
        QVERIFY(!g.buttons[n]->AllowAllUp());

    // A button of another group or another parent is not touched.
    TSpeedButton other(&g.parent);
    // This one shares the parent but not the group index; stranger below shares index 1 but not
    // the parent. A group therefore needs both to match.
    other.setGroupIndex(2);
    QWidget elsewhere;
    TSpeedButton stranger(&elsewhere);
    stranger.setGroupIndex(1);
    // Latched before button 2 goes down, so that the last check can tell whether the exclusive
    // rule reaches across parents.
    stranger.setDown(true);
    g.buttons[1]->setAllowAllUp(true);
    g.buttons[2]->setDown(true);
    QVERIFY(!other.AllowAllUp());
    QVERIFY(!stranger.AllowAllUp());
    QVERIFY(stranger.Down());
}

void SpeedButtonTest::ungroupedButtonNeverLatches()
{
    QWidget parent;
    TSpeedButton button(&parent);
    button.resize(100, 30);
    int clicks = 0;
    // Starts as true so that the later check passes only if the handler ran and saw the button up.
    bool sawDown = true;
    button.OnClick = [&](QObject*) {
        ++clicks;
        sawDown = button.Down();
    };
    parent.show();
    // With no group index set, the request to latch is ignored even when made by program.
    button.setDown(true);
    QVERIFY(!button.Down());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QVERIFY(!sawDown);
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1); // a disabled button takes no click
}

void SpeedButtonTest::mouse_data()
{
    // Steps: "n" clicks button n, "n>" presses on n and releases outside it, "nR" a
    // right click on n.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("downs");
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("click latches, handler sees it down")
        << QStringList{u"2"_s} << u"-2---"_s << QStringList{u"2:down"_s};
    QTest::newRow("click on latched stays, fires again")
        << QStringList{u"2"_s, u"2"_s} << u"-2---"_s << QStringList{u"2:down"_s, u"2:down"_s};
    QTest::newRow("click another")
        << QStringList{u"2"_s, u"4"_s} << u"---4-"_s << QStringList{u"2:down"_s, u"4:down"_s};
    // Leaving the button before release cancels the press: nothing latches and no click is fired.
    // The next row adds that an earlier latch survives such a press.
    QTest::newRow("released outside") << QStringList{u"3>"_s} << u"-----"_s << QStringList{};
    QTest::newRow("released outside keeps latched")
        << QStringList{u"1"_s, u"3>"_s} << u"1----"_s << QStringList{u"1:down"_s};
    QTest::newRow("right button does nothing")
        << QStringList{u"5R"_s} << u"-----"_s << QStringList{};
}

void SpeedButtonTest::mouse()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, downs);
    QFETCH(QStringList, clicks);
    Group g;
    for (const QString& step : steps) {
        // One character is enough for the number, as the buttons run from 1 to 5; what follows it
        // picks the gesture.
        TSpeedButton* b = g.buttons[step.left(1).toInt()];
        if (step.endsWith(u'>')) {
            QTest::mousePress(b, Qt::LeftButton);
            QTest::mouseMove(b, QPoint(b->width() + 20, b->height() / 2));
            // The position must be given: with none, QTest releases at the centre, which would
            // complete the click. For a button 145 wide the point is x = 165, outside its right
            // edge.
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 20, b->height() / 2));
        } else if (step.endsWith(u'R')) {
            QTest::mouseClick(b, Qt::RightButton);
        } else {
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    QCOMPARE(g.downs(), downs);
    QCOMPARE(g.clicks, clicks);
}

void SpeedButtonTest::createdButtons()
{
    QWidget answerBox;
    RatingButtonSet buttons{};
    CreateRatingButtons(&answerBox, buttons);
    for (int n = 1; n <= 5; ++n) {
        TSpeedButton* b = buttons[n];
        QCOMPARE(b->parentWidget(), &answerBox);
        // The left edges step by 160 from 32 (n = 1) to 672 (n = 5), which leaves a gap of 15
        // between buttons 145 wide.
        QCOMPARE(b->geometry(), QRect(160 * n - 128, 55, 145, 40));
        QCOMPARE(b->Caption(), QString::number(n));
        QCOMPARE(b->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(b->font().pointSize(), 24);
        QVERIFY(b->font().bold());
        QCOMPARE(b->FontColor(), clBlack);
        QCOMPARE(b->GroupIndex(), 1);
        QVERIFY(!b->Down());
        QVERIFY(!b->AllowAllUp());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(!b->OnClick);
        QVERIFY(b->isEnabled());
    }
    // Compared as an ordered list, so an extra child button or a changed creation order fails too.
    QCOMPARE(answerBox.findChildren<TSpeedButton*>(),
        QList<TSpeedButton*>(buttons.items.begin(), buttons.items.end()));
}

void SpeedButtonTest::resetAndMark()
{
    QWidget answerBox;
    RatingButtonSet buttons{};
    CreateRatingButtons(&answerBox, buttons);
    // With nothing latched there is no rating to mark, and the result is empty rather than 0.
    QCOMPARE(MarkChosenRating(buttons), std::nullopt);

    buttons[2]->setDown(true); // latched before the first reset: stays black
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(buttons[n]->FontColor(), clBlack);
    int calls = 0;
    const TSpeedButton::ClickHandler handler = [&](QObject*) { ++calls; };
    // The reset raises button 2 although setDown(false) alone is refused for a latched button.
    // AllowAllUp must read false again afterwards, or a chosen rating could be taken back.
    ResetRatingButtons(buttons, &handler);
    QVERIFY(!buttons[2]->Down());
    for (int n = 1; n <= 5; ++n)
        QVERIFY(buttons[n]->OnClick && !buttons[n]->AllowAllUp());

    buttons[3]->setDown(true);
    QCOMPARE(MarkChosenRating(buttons), std::optional<int>(3));
    QCOMPARE(buttons[3]->FontColor(), clRed);
    // The choice moves from 3 to 5: marking again must also return button 3 to black, so that one
    // caption at most is red.
    buttons[5]->setDown(true);
    QCOMPARE(MarkChosenRating(buttons), std::optional<int>(5));
    QCOMPARE(buttons[3]->FontColor(), clBlack);
    QCOMPARE(buttons[5]->FontColor(), clRed);

    ResetRatingButtons(buttons); // without binding: the binding stays
    QCOMPARE(MarkChosenRating(buttons), std::nullopt);
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(!buttons[n]->Down());
        QCOMPARE(buttons[n]->FontColor(), clBlack);
        QVERIFY(buttons[n]->OnClick);
    }
    // Called directly to show that the handler bound by the first reset is still there. A count of
    // exactly 1 also shows that the setDown calls above did not fire it.
    buttons[1]->OnClick(buttons[1]);
    QCOMPARE(calls, 1);
}

void SpeedButtonTest::stackedSets()
{
    Group g;
    // Keeps the old pointers, since the next CreateRatingButtons call overwrites g.buttons. The
    // old buttons are not deleted: they stay children of the parent, beneath the new ones, hence
    // 10 in all.
    const RatingButtonSet first = g.buttons;
    QTest::mouseClick(first[4], Qt::LeftButton);
    CreateRatingButtons(&g.parent, g.buttons);
    QCOMPARE(g.parent.findChildren<TSpeedButton*>().size(), 10);
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(g.buttons[n] != first[n]);
        QCOMPARE(g.buttons[n]->geometry(), first[n]->geometry());
        QVERIFY(!g.buttons[n]->OnClick);
        QVERIFY(first[n]->OnClick);
        // The mouse reaches only the fresh one.
        QCOMPARE(g.parent.childAt(first[n]->geometry().center()), g.buttons[n]);
    }
    QVERIFY(first[4]->Down());
    g.buttons[2]->setDown(true); // one group: the old latched button is raised
    QVERIFY(!first[4]->Down());
    QTest::mouseClick(g.buttons[3], Qt::LeftButton);
    QVERIFY(g.buttons[3]->Down() && !g.buttons[2]->Down());
    QCOMPARE(g.clicks, QStringList{u"4:down"_s}); // the fresh ones have no click action yet
}

// The caption colour is the button's own, not its palette's: changing it repaints the
// button, and the caption is drawn in it.
void SpeedButtonTest::captionColourRepaints()
{
    TSpeedButton button;
    button.setCaption(u"4"_s);
    button.resize(145, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Counts paint events on their way to the button. Returning false lets each event go on, so
    // the button still paints itself.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    button.installEventFilter(&counter);
    QCoreApplication::processEvents(); // the paints of showing it
    QCoreApplication::sendPostedEvents();
    // Zeroed after the pending events are handled, so that a paint left over from showing the
    // button is not taken for one caused by the colour change.
    counter.paints = 0;
    const QPalette palette = button.palette();
    button.setFontColor(clRed);
    // The repaint arrives through the event loop, hence the waiting check. It must come before
    // grab(), which makes the button paint by itself and would hide a missing repaint.
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(button.palette(), palette);
    const QImage image = button.grab().toImage();
    bool red = false;
    // Looks for one pixel of exactly clRed and stops there. Smoothed glyph edges blend with the
    // background, so the match comes from the solid part of a stroke.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == clRed;
    QVERIFY(red);
}

// Widgets need a QApplication, which this macro creates before running the slots; the guiless
// variant would not do here.
QTEST_MAIN(SpeedButtonTest)
#include "tst_speedbutton.moc"
