// The main window as it is created: every control's place, size, text, font,
// colour, visibility and tab order, and how the layout follows resizes.
#include "Cp1251.h"
#include "support/AppFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The tests build the main window, mostly through a fresh AppFixture in each, and compare its
// controls with tables of expected values. The helpers textOf and colourOf reduce different kinds
// of widget to one string and one colour, so that a single table can describe them all. Further
// tests walk the window through sign-in, instructions and questions, and resize it to check the
// scaling against the same arithmetic. Some change fonts for the whole application; they do so
// before building the window or asking for a family, because the result depends on it.
QString textOf(QWidget* w)
{
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* s = qobject_cast<TSpeedButton*>(w))
        return s->Caption();
    if (auto* m = qobject_cast<TMemo*>(w))
        return m->toPlainText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // Any other widget gives a null string, which QString treats as equal to an empty one.
    return {};
}

// The palette role depends on the kind of widget: editors draw with Text, buttons with ButtonText
// and the rest with WindowText. The Active group is read throughout, so a disabled control such as
// sbEnterTask still reports its design colour and not a greyed one.
QColor colourOf(QWidget* w)
{
    if (qobject_cast<TMemo*>(w) || qobject_cast<QLineEdit*>(w))
        return w->palette().color(QPalette::Active, QPalette::Text);
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<TSpeedButton*>(w))
        return w->palette().color(QPalette::Active, QPalette::ButtonText);
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}

// The lines are compared character by character, so a line of one space differs from an empty one,
// and look-alike Latin and Cyrillic letters are not interchangeable. Neighbouring literals without
// a comma between them join into one line of the memo.
const QStringList Instruction{
    u"Вaшему вниманию пpeдлaгaютcя 14 утверждений, касающихся ваших жизненных стремлений и "
    "некоторых сторон вашего"_s,
    u"образа жизни. Просим вас высказать отношение к ним, используя 8 вариантов ответов (а, b, "
    "c, d, e, f, g, h)."_s,
    u""_s,
    u"Каждый вариант ответа следует оценить по 5-ти балльной шкале. Если Вы не согласны, нажмите "
    "кнопку [1], используя курсор"_s,
    u"\"мыши\", либо клавишу клавиатуры [1]. Если согласны - нажмите кнопку [5], используя курсор "
    "\"мыши\", либок клавишу клавиатуры"_s,
    u"[5]."_s,
    u""_s,
    u"Для перехода к следующему варианту ответа нажмите на клавишу клавиатуры [Enter], или с "
    "помощью курсора \"мыши\" на кнопку"_s,
    u"[Enter]-Переход."_s,
    u""_s,
    u""_s,
    u"Старайтесь отвечать быстро, не задумывайтесь долго над ответами. На всю работу у вас должно "
    "уйти не более 20 минут."_s,
    u""_s,
    u""_s,
    u"    Eсли у Вас нет вопросов, нажмите курсором \"мыши\" на кнопку [F1]-Тест или клавишу [F1], "
    "и приступайте к ответам."_s,
    u""_s,
    u""_s,
    u" "_s,
    u""_s,
    u" "_s,
    u" "_s,
    u" "_s,
    u" "_s,
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void window();
    void instructionLines();
    void memosAndEdits();
    void tabOrderAndFocus();
    void statusBar();
    void statusBarKeepsTheDesignsFontOnALargeDesktopFont();
    void resizingMovesOnlyPanels();
    void testPanelDesignedWhenUncovered();
    void everyTextFitsCodePage1251();
    void memoLineReplacedInPlaceLooksTheSame();
    void scaleLabelsFitTheirText_data();
    void scaleLabelsFitTheirText();
    void designFamilyIsAnInstalledOne_data();
    void designFamilyIsAnInstalledOne();
};

// Each row describes one control as it stands right after creation. Geometry is relative to the
// parent, so moving a group box changes its own row and not those of its children.
void LayoutTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("colour"); // "" = window text
    QTest::addColumn<bool>("shown"); // visible at creation, within its parent
    QTest::addColumn<bool>("enabled");
    const QString maroon = u"#800000"_s, black = u"#000000"_s, tr = u"Times New Roman"_s;
    // The row's name doubles as the object name by which controls() finds the widget, so it must
    // match exactly. The enabled flag defaults to true.
    auto row = [&](const char* name, const char* parent, QRect r, const QString& text,
                   const QString& family, int px, bool bold, const QString& colour, bool shown,
                   bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << r << text
                            << family << px << bold << colour << shown << enabled;
    };
    row("bbTest", "paTest", {901, 374, 113, 30}, u"F1 - Тест"_s, tr, 24, true, u""_s, true);
    row("gbQuestions", "paTest", {40, 419, 921, 103}, u"Утверждение"_s, u"Arial"_s, 16, false,
        maroon, true);
    // A single newline stands for two empty lines, which instructionLines() checks as a list.
    row("mQuestion", "gbQuestions", {8, 32, 897, 57}, u"\n"_s, u"Courier New"_s, 21, false, u""_s,
        true);
    row("gbAnswer", "paTest", {72, 544, 849, 121}, u" Шкала ответов "_s, u"Arial"_s, 16, false,
        maroon, true);
    // For the scale labels the x and width fix only the centre: 92 and 29 put this one at 106.5,
    // whatever width its font needs.
    row("Label6", "gbAnswer", {92, 26, 29, 21}, u"Нет"_s, tr, 19, false, maroon, true);
    row("Label7", "gbAnswer", {236, 26, 66, 21}, u"Не знаю"_s, tr, 19, false, maroon, true);
    row("Label8", "gbAnswer", {388, 26, 80, 21}, u"Когда как"_s, tr, 19, false, maroon, true);
    row("Label9", "gbAnswer", {508, 26, 153, 21}, u"Пожалуй, согласен"_s, tr, 19, false, maroon,
        true);
    row("Label10", "gbAnswer", {691, 26, 102, 21}, u"Да, согласен"_s, tr, 19, false, maroon, true);
    // The button ends at 857 + 160 = 1017 and 681 + 30 = 711. That is the right edge of the 1017
    // by 735 design and the top of its 24-pixel status bar, so there is no room to grow either
    // way.
    row("sbEnterTask", "paTest", {857, 681, 160, 30}, u"Enter - Переход"_s, tr, 19, true, maroon,
        true, false);
    row("gbInstr", "paTest", {8, 8, 1007, 345}, u"Инструкция к заданию"_s, u"Arial"_s, 16, false,
        maroon, true);
    row("mInstruction", "gbInstr", {16, 34, 969, 295}, Instruction.join(u'\n'), u"Arial"_s, 16,
        false, u""_s, true);
    // The sign-in controls that sit directly on PaPassword start hidden.
    row("GroupBoxUser", "PaPassword", {303, 208, 338, 73}, u"Введите имя пользователя"_s,
        u"MS Sans Serif"_s, 16, false, maroon, false);
    // Shown is true although the group box around it is hidden, because visibility is judged only
    // against the direct parent.
    row("EditUser", "GroupBoxUser", {16, 28, 305, 28}, u""_s, u"MS Sans Serif"_s, 16, false, black,
        true);
    row("GroupBoxPasswrd", "PaPassword", {303, 296, 338, 73}, u"Введите пароль"_s,
        u"MS Sans Serif"_s, 16, false, maroon, false);
    row("EditPassword", "GroupBoxPasswrd", {16, 28, 305, 28}, u""_s, u"MS Sans Serif"_s, 16, false,
        black, true);
    row("BtnEnter", "PaPassword", {272, 408, 145, 33}, u"Enter - Ввод"_s, u"MS Sans Serif"_s, 16,
        false, u""_s, false);
    row("BtnExit", "PaPassword", {528, 408, 145, 33}, u"Esc - Выход"_s, u"MS Sans Serif"_s, 16,
        false, u""_s, false);
}

void LayoutTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QString, colour);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    AppFixture app;
    auto* w = app.form->findChild<QWidget*>(name);
    // The check must come before the pointer is used: a control that is missing or renamed ends
    // the row here.
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    if (name.startsWith(QLatin1String("Label"))) {
        // Sized to the text of the font in use, on the design's centre.
        QCOMPARE(w->y(), geometry.y());
        // The centres are doubled to stay in whole numbers, and a difference of 1 is half a pixel.
        // With a doubled centre of 213, a label 34 wide can only reach 212 at x 89 or 214 at x 90.
        QVERIFY(qAbs(2 * w->x() + w->width() - (2 * geometry.x() + geometry.width())) <= 1);
        // The width follows the text, while the height may grow with the font but not fall below
        // the design's.
        QCOMPARE(w->size(), w->sizeHint().expandedTo(QSize(0, geometry.height())));
    } else {
        QCOMPARE(w->geometry(), geometry);
    }
    QCOMPARE(textOf(w), text);
    // This is the family name set on the widget, not the face the system draws with;
    // scaleLabelsFitTheirText() looks at the latter through QFontInfo.
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->font().bold(), bold);
    // An empty colour is looked up in the application palette at run time, so the table does not
    // depend on the desktop theme.
    const QColor expected = colour.isEmpty()
        ? QApplication::palette().color(QPalette::Active, QPalette::WindowText)
        : QColor(colour);
    QCOMPARE(colourOf(w), expected);
    QCOMPARE(w->isVisibleTo(w->parentWidget()), shown);
    // Enabled is judged against the parent, since the whole test panel is disabled while the
    // sign-in panel covers it.
    QCOMPARE(w->isEnabledTo(w->parentWidget()), enabled);
}

void LayoutTest::window()
{
    AppFixture app;
    TForm1& f = *app.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("VELK - Анкета Тарлена"));
    QCOMPARE(f.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f.font().pixelSize(), 11);
    QVERIFY(!f.windowIcon().isNull());
    // With no sizes at all, value(0) gives an invalid size, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(f.windowIcon().availableSizes().value(0), QSize(32, 32));
    QCOMPARE(f.Tag(), 0);
    // Creation order: within a parent a later control lies above an earlier one.
    QStringList order;
    // Only direct children are listed, so mQuestion inside its group box does not appear. The list
    // follows the stacking order, and a call to raise() on one of these controls would change it
    // too.
    for (QWidget* w : f.paTest->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        order << w->objectName();
    QCOMPARE(order,
        (QStringList{u"sbEnterTask"_s, u"bbTest"_s, u"gbQuestions"_s, u"gbAnswer"_s, u"gbInstr"_s,
            u"StatusBar1"_s}));
    QCOMPARE(f.PaPassword->frameShadow(), QFrame::Raised);
    QCOMPARE(f.PaPassword->lineWidth(), 1);
    QCOMPARE(f.paTest->frameShape(), QFrame::NoFrame);

    auto* enter = f.BtnEnter;
    QCOMPARE(enter->Spacing(), 12);
    QCOMPARE(f.BtnExit->Spacing(), 8);
    QCOMPARE(enter->Glyph().size(), QSize(18, 18));
    QCOMPARE(enter->Glyph(false).size(), QSize(18, 18));
    QVERIFY(f.bbTest->Glyph().isNull());
    // The glyph's background colour is transparent.
    QVERIFY(enter->Glyph().toImage().pixelColor(0, 17).alpha() == 0);
}

void LayoutTest::instructionLines()
{
    AppFixture app;
    // The controls table compares the same text joined by newlines; here the division into lines
    // is checked as well.
    QCOMPARE(app.form->mInstruction->Lines(), Instruction);
    QCOMPARE(app.form->mQuestion->Lines(), (QStringList{u""_s, u""_s}));
}

void LayoutTest::memosAndEdits()
{
    AppFixture app;
    TForm1& f = *app.form;
    for (TMemo* m : {f.mQuestion, f.mInstruction}) {
        QVERIFY(m->isReadOnly());
        QCOMPARE(m->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    QCOMPARE(f.mQuestion->frameShape(), QFrame::NoFrame);
    // The question's background is the form's button colour, and with no frame the memo blends
    // into its group box, unlike the white, framed instruction.
    QCOMPARE(f.mQuestion->palette().color(QPalette::Base), f.palette().color(QPalette::Button));
    QCOMPARE(f.mInstruction->palette().color(QPalette::Base), clWhite);
    QVERIFY(f.mInstruction->frameShape() != QFrame::NoFrame);

    QCOMPARE(f.EditUser->echoMode(), QLineEdit::Normal);
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Password);
    // The style returns the masking character as a code point, 42 for the asterisk. The widget is
    // passed along because a style may answer differently for each one.
    QCOMPARE(f.EditPassword->style()->styleHint(
                 QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.EditPassword),
        int('*'));
    // Typing into a memo changes nothing.
    app.toInstructions();
    // Sign-in must be past by now. While the panel is covered the memo is disabled and would
    // ignore the keys, and the check would prove nothing.
    const QString before = f.mInstruction->toPlainText();
    QTest::keyClicks(f.mInstruction, QStringLiteral("abc"));
    QCOMPARE(f.mInstruction->toPlainText(), before);
}

void LayoutTest::tabOrderAndFocus()
{
    AppFixture app;
    TForm1& f = *app.form;
    // The test panel's controls come first, as the test panel is the first panel.
    QWidget* chain[] = {&f, f.bbTest, f.mQuestion, f.mInstruction, f.EditUser, f.EditPassword,
        f.BtnEnter, f.BtnExit};
    // Each control is compared with the one after it in the list, so the last entry serves only as
    // a target.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget* next = chain[i]->nextInFocusChain();
        // The focus chain also holds panels, labels and other widgets that take no focus, and
        // these are stepped over. The chain ignores whether a widget is enabled or visible, so
        // covered controls are found too.
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, chain[i + 1]);
    }
    QCOMPARE(f.sbEnterTask->focusPolicy(), Qt::NoFocus);
    // Nothing beneath the sign-in panel can be reached.
    QVERIFY(!f.bbTest->isEnabled());
    // Qt does not give focus to a disabled widget, so asking for it directly must have no effect.
    f.bbTest->setFocus();
    QVERIFY(!f.bbTest->hasFocus());
}

void LayoutTest::statusBar()
{
    AppFixture app;
    TForm1& f = *app.form;
    // Both sides exceed the design's 1017 by 735, so nothing is scaled and the pixel values below
    // are the design's own.
    f.resize(1179, 850);
    QCOMPARE(f.StatusBar1->geometry(), QRect(0, 850 - 24, 1179, 24));
    QCOMPARE(f.StatusBar1->PanelText(1), QStringLiteral("Номер утверждения"));
    QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("Ответ"));
    QCOMPARE(f.StatusBar1->PanelText(3), QStringLiteral("Инструкция"));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.StatusBar1->Panel(n)->alignment(), Qt::AlignCenter);
    // The first two panels start 200 pixels apart and the third takes the rest of the width.
    QCOMPARE(f.StatusBar1->Panel(1)->geometry().left(), 0);
    QCOMPARE(f.StatusBar1->Panel(2)->geometry().left(), 200);
    QCOMPARE(f.StatusBar1->Panel(3)->geometry().left(), 400);
    // QRect::right() is the last column inside the rectangle: the bar's is 1178, and the panel
    // stops two short of it, at 1176.
    QCOMPARE(f.StatusBar1->Panel(3)->geometry().right(), 1179 - 1 - 2);
    // A long text is cut at the panel, not widening it.
    f.StatusBar1->setPanelText(1, QString(300, u'x'));
    QCOMPARE(f.StatusBar1->Panel(2)->geometry().left(), 200);
}

void LayoutTest::statusBarKeepsTheDesignsFontOnALargeDesktopFont()
{
    // A 20 pt desktop font (a common low-vision setting) changes no control of the design,
    // the status bar included: its texts stay whole in its panels.
    const QFont desktop = QApplication::font();
    // The copy changes only the point size; the original is kept so that it can be put back for
    // the tests that follow.
    QFont large = desktop;
    large.setPointSize(20);
    // The font is set before the window exists, so that building the window is what gets tested.
    // The inner block then destroys the window before the desktop font returns.
    QApplication::setFont(large);
    {
        AppFixture app;
        TForm1& f = *app.form;
        QCOMPARE(f.StatusBar1->font(), f.font());
        // A font sized in points reports a pixel size of -1, so this also shows that the bar does
        // not take its size from the desktop font.
        QVERIFY(f.StatusBar1->font().pixelSize() == 11);
        const QFontMetrics metrics(f.StatusBar1->font());
        QVERIFY(metrics.height() <= f.StatusBar1->Panel(1)->height());
        QVERIFY(metrics.horizontalAdvance(f.StatusBar1->PanelText(1))
            <= f.StatusBar1->Panel(1)->width());
    }
    QApplication::setFont(desktop);
}

void LayoutTest::resizingMovesOnlyPanels()
{
    // At the design's size or larger only the panels and the status bar follow the
    // window; on a smaller client area the whole design is drawn at the scale that fits,
    // and at the design's size again every control is exactly where it was.
    AppFixture app;
    TForm1& f = *app.form;
    // These are the unscaled rectangles against which every later size is computed.
    const QRect bbTest = f.bbTest->geometry(), gbAnswer = f.gbAnswer->geometry();
    const QFont label = f.Label9->font();
    // The order matters: a larger window, a smaller one, the design's exact size and a larger one
    // again. Growing after shrinking shows that rounding errors do not add up from one resize to
    // the next.
    for (QSize size : {QSize(1400, 1000), QSize(800, 600), QSize(1017, 735), QSize(1179, 850)}) {
        f.resize(size);
        // The tighter side decides, and the scale never exceeds 1. For 800 by 600 the ratios are
        // 0.787 and 0.816, so the scale is 0.787.
        const qreal s = std::min({1.0, size.width() / 1017.0, size.height() / 735.0});
        // Both edges are rounded and the size is their difference, so controls that touch in the
        // design still touch. At 800 by 600 gbAnswer runs from 57 to 724 and is 667 wide, while
        // rounding its width of 849 alone would give 668.
        auto scaled = [s](const QRect& r) {
            const int left = qRound(r.x() * s), top = qRound(r.y() * s);
            return QRect(left, top, qRound((r.x() + r.width()) * s) - left,
                qRound((r.y() + r.height()) * s) - top);
        };
        // The two panels always fill the whole client area, even when the design inside them is
        // drawn smaller.
        QCOMPARE(f.paTest->geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(f.PaPassword->geometry(), QRect(QPoint(0, 0), size));
        const int bar = qRound(24 * s);
        QCOMPARE(f.StatusBar1->geometry(), QRect(0, size.height() - bar, size.width(), bar));
        // One panel's width is rounded and then doubled: at 800 by 600 that is 2 * 157 = 314,
        // where rounding 400 at once would give 315.
        QCOMPARE(f.StatusBar1->Panel(3)->geometry().left(), 2 * qRound(200 * s));
        QCOMPARE(f.bbTest->geometry(), scaled(bbTest));
        QCOMPARE(f.gbAnswer->geometry(), scaled(gbAnswer));
        // The label's font must be the design's at full scale and must differ at any smaller one.
        // Comparing with 1 exactly works because the scale is either the literal 1.0 or a ratio
        // such as 1017 / 1017.0.
        QCOMPARE(f.Label9->font() == label, s == 1);
        // At the exact design size this holds without a pixel to spare: the button's last row is
        // 710 and the bar starts at 711.
        QVERIFY(f.sbEnterTask->geometry().bottom() < f.StatusBar1->geometry().top());
    }
}

void LayoutTest::testPanelDesignedWhenUncovered()
{
    // The services and settings are declared before the forms that receive them, so they are
    // destroyed after them.
    RecordingSystemServices services;
    OperatorSettings settings;
    // Designed means that the question's font, a label's fitted width and a status text are all in
    // place. The null check comes first so that the question can be asked while the memo does not
    // exist yet.
    const auto designed = [](TForm1& f) {
        return f.mQuestion && f.mQuestion->font().family() == DesignFamily(u"Courier New"_s)
            && f.mQuestion->font().pixelSize() == 21
            && f.Label9->width() == f.Label9->sizeHint().width()
            && f.StatusBar1->PanelText(3) == u"Инструкция"_s;
    };
    // Shown: the first frame has only the bare sign-in panel; its controls are made when
    // they are shown, the test panel when the operator has signed in, and designed when
    // it is uncovered, not before.
    TForm1 shown(services, settings);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // Pending events are run first, so controls made by work queued behind the first frame would
    // be caught by the next checks.
    QCoreApplication::processEvents();
    QVERIFY(!shown.paTest->findChild<QWidget*>());
    QVERIFY(!shown.PaPassword->findChild<QLineEdit*>()); // made when first shown
    shown.AboutBoxOk(nullptr); // the empty credentials pass
    // The check repeats while events are processed, because the test panel need not be there when
    // AboutBoxOk returns.
    QTRY_VERIFY(shown.paTest->findChild<QWidget*>(u"mQuestion"_s));
    QVERIFY(!designed(shown));
    // Hiding the sign-in panel must apply the design before hide() returns, since the next line
    // checks without running any events.
    shown.PaPassword->hide();
    QVERIFY(designed(shown));
    // Uncovered before any frame: designed before it is shown.
    TForm1 uncovered(services, settings);
    // This form is never shown: hiding the panel alone must make the test panel, design it and
    // enable it.
    uncovered.PaPassword->hide();
    QVERIFY(designed(uncovered));
    QVERIFY(uncovered.bbTest->isEnabled());
}

void LayoutTest::everyTextFitsCodePage1251()
{
    AppFixture app;
    app.toInstructions();
    // The test is started so that the question memo holds a real question when the texts are
    // collected.
    app.click(app.form->bbTest);
    QStringList texts{app.form->windowTitle(), app.about->windowTitle()};
    // The search goes through all descendants, hidden ones included, so the sign-in controls are
    // covered although they are no longer on screen.
    for (QWidget* root :
        {static_cast<QWidget*>(app.form.get()), static_cast<QWidget*>(app.about.get())})
        for (QWidget* w : root->findChildren<QWidget*>())
            texts << textOf(w);
    for (int n = 1; n <= 3; ++n)
        texts << app.form->StatusBar1->PanelText(n);
    for (const auto& item : app.menu()->items())
        texts << item.text;
    // toStdString() gives UTF-8. A failure prints the whole text, not the single character at
    // fault.
    for (const QString& t : texts)
        QVERIFY2(representableInCp1251(t.toStdString()), qPrintable(t));
}

// The next variant replaces the memo's one line in place; it must look exactly as the
// same text set anew, with the memo's cursor at the start and nothing selected (also
// after the subject selected some of the old text, up to its end or not).
void LayoutTest::memoLineReplacedInPlaceLooksTheSame()
{
    AppFixture app;
    TForm1& f = *app.form;
    app.toInstructions();
    app.click(f.bbTest);
    for (int item = 1; item <= 7; ++item) { // a long variant (item 7) among them
        // The remainder picks the selection: 1, 4 and 7 select from position 1 to the end, 2 and 5
        // from position 2 to the next word, and 3 and 6 select nothing.
        if (item % 3 != 0) {
            QTextCursor selection = f.mQuestion->textCursor();
            selection.setPosition(item % 3);
            selection.movePosition(
                item % 3 == 1 ? QTextCursor::End : QTextCursor::NextWord, QTextCursor::KeepAnchor);
            f.mQuestion->setTextCursor(selection);
        }
        app.rate(1);
        app.next();
        QCOMPARE(f.mQuestion->textCursor().position(), 0);
        QVERIFY(!f.mQuestion->textCursor().hasSelection());
        // The picture must be taken before setPlainText() lays the text out afresh, or both
        // pictures would show the new layout.
        const QImage inPlace = f.mQuestion->grab().toImage();
        const QStringList lines = f.mQuestion->Lines();
        f.mQuestion->setPlainText(lines.join(u'\n'));
        // Setting the joined lines must give the same lines back; otherwise the pictures would
        // compare two different texts.
        QCOMPARE(f.mQuestion->Lines(), lines);
        QCOMPARE(f.mQuestion->grab().toImage(), inPlace);
    }
}

void LayoutTest::scaleLabelsFitTheirText_data()
{
    QTest::addColumn<QString>("family"); // what stands in for Times New Roman
    // The font has to be installed on the machine, since the test compares the face in use with
    // this name.
    QTest::newRow("Liberation Serif") << "Liberation Serif";
    QTest::newRow("DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono";
}

void LayoutTest::scaleLabelsFitTheirText()
{
    QFETCH(QString, family);
    const QString times = QStringLiteral("Times New Roman");
    // The present substitutions are kept so that the end of the test can put them back.
    const QStringList before = QFont::substitutes(times);
    QFont::removeSubstitutions(times);
    QFont::insertSubstitution(times, family);
    AppFixture app;
    const char* const names[] = {"Label6", "Label7", "Label8", "Label9", "Label10"};
    // The expected centres come from 160 * n - 56, one step for each rating: 104 for Label6 up to
    // 744 for Label10. The design's own centres are up to 4 pixels off, which the tolerance of 6
    // allows for.
    for (int n = 1; n <= 5; ++n) {
        auto* l = app.form->findChild<QLabel*>(QString::fromLatin1(names[n - 1]));
        QCOMPARE(QFontInfo(l->font()).family(), family);
        const QFontMetrics fm(l->font());
        QVERIFY2(l->width() >= fm.horizontalAdvance(l->text()), qPrintable(l->text()));
        QVERIFY(l->height() >= fm.height());
        // Still above its own rating button.
        QVERIFY(qAbs(l->geometry().center().x() - (160 * n - 128 + 72)) <= 6);
    }
    QFont::removeSubstitutions(times);
    QFont::insertSubstitutions(times, before);
}

// main() needs only the class declaration above, so members can still be defined below it.
QTEST_MAIN(LayoutTest)
void LayoutTest::designFamilyIsAnInstalledOne_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("standIns");
    QTest::addColumn<QString>("expected");
    const QString missing = QStringLiteral("No Such Face");
    QTest::newRow("installed") << u"DejaVu Sans"_s << QStringList{u"DejaVu Serif"_s}
                               << u"DejaVu Sans"_s;
    // With nothing to fall back on, the name asked for comes back unchanged.
    QTest::newRow("missing, no stand-in") << missing << QStringList{} << missing;
    // The order of the list counts: the missing entry is skipped and DejaVu Serif wins over DejaVu
    // Sans after it, though both are installed.
    QTest::newRow("missing, first installed stand-in")
        << missing << QStringList{u"Also Missing"_s, u"DejaVu Serif"_s, u"DejaVu Sans"_s}
        << u"DejaVu Serif"_s;
    QTest::newRow("missing, stand-ins missing too")
        << missing << QStringList{u"Also Missing"_s} << missing;
}

void LayoutTest::designFamilyIsAnInstalledOne()
{
    QFETCH(QString, family);
    QFETCH(QStringList, standIns);
    QFETCH(QString, expected);
    QFont::removeSubstitutions(family);
    QFont::insertSubstitutions(family, standIns);
    QCOMPARE(DesignFamily(family), expected);
    // What is drawn is what the family with its substitutions gave before.
    QFont designed(family);
    // Both fonts get the same pixel size, so that only the family can make them resolve
    // differently.
    designed.setPixelSize(16);
    QFont chosen(DesignFamily(family));
    chosen.setPixelSize(16);
    if (expected != family)
        QCOMPARE(QFontInfo(chosen).family(), QFontInfo(designed).family());
    QFont::removeSubstitutions(family);
}

#include "tst_layout.moc"
