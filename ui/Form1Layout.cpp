#include "Form1Layout.h"

#include "TBitBtn.h"
#include "TMemo.h"
#include "TSpeedButton.h"
#include "TStatusBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

// No colour: the system's window text colour.
struct ControlDesign {
    const char* name;
    const char* family;
    int pixelSize;
    bool bold;
    std::optional<QColor> colour;
};

const ControlDesign Designs[] = {
    {"bbTest", "Times New Roman", 24, true, {}},
    {"gbQuestions", "Arial", 16, false, clMaroon},
    {"mQuestion", "Courier New", 21, false, {}},
    {"gbAnswer", "Arial", 16, false, clMaroon},
    {"Label6", "Times New Roman", 19, false, clMaroon},
    {"Label7", "Times New Roman", 19, false, clMaroon},
    {"Label8", "Times New Roman", 19, false, clMaroon},
    {"Label9", "Times New Roman", 19, false, clMaroon},
    {"Label10", "Times New Roman", 19, false, clMaroon},
    {"sbEnterTask", "Times New Roman", 19, true, clMaroon},
    {"gbInstr", "Arial", 16, false, clMaroon},
    {"mInstruction", "Arial", 16, false, {}},
    {"GroupBoxUser", "MS Sans Serif", 16, false, clMaroon},
    {"EditUser", "MS Sans Serif", 16, false, clBlack},
    {"GroupBoxPasswrd", "MS Sans Serif", 16, false, clMaroon},
    {"EditPassword", "MS Sans Serif", 16, false, clBlack},
    {"BtnEnter", "MS Sans Serif", 16, false, {}},
    {"BtnExit", "MS Sans Serif", 16, false, {}},
};

QFont designFont(const char* family, int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// Sets a control's text colour (captions, labels, edit and memo text).
void SetTextColour(QWidget* control, const QColor& colour)
{
    QPalette p = control->palette();
    // Disabled controls keep the style's greyed text.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::Text, colour);
        p.setColor(group, QPalette::ButtonText, colour);
    }
    control->setPalette(p);
}

// The scale labels of the answer box by the centre of their design places (above
// the rating button of the same number).
const struct {
    const char* name;
    int centreX;
} ScaleLabels[] = {
    {"Label6", 92 * 2 + 29},
    {"Label7", 236 * 2 + 66},
    {"Label8", 388 * 2 + 80},
    {"Label9", 508 * 2 + 153},
    {"Label10", 691 * 2 + 102},
};

} // namespace

void SizeScaleLabels(QWidget* form)
{
    for (const auto& l : ScaleLabels) {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(l.name));
        Q_ASSERT(label);
        const QSize text = label->sizeHint();
        // centreX holds twice the centre, so that odd widths stay exact.
        label->setGeometry((l.centreX - text.width() + 1) / 2, label->y(), text.width(),
            std::max(label->height(), text.height()));
    }
}

void InstallFontStandIns()
{
    const std::pair<const char*, const char*> standIns[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& [family, standIn] : standIns) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            QFont::insertSubstitution(QString::fromLatin1(family), QString::fromLatin1(standIn));
    }
}

void ApplyForm1Design(QWidget* form)
{
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    form->setFont(designFont("MS Sans Serif", 11, false));
    // Both panels paint their button-face background, so the one in front hides the other.
    for (const char* panel : {"paTest", "PaPassword"})
        form->findChild<QWidget*>(QString::fromLatin1(panel))->setAutoFillBackground(true);
    for (const auto& d : Designs) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(d.name));
        Q_ASSERT(w);
        w->setFont(designFont(d.family, d.pixelSize, d.bold));
        SetTextColour(w, d.colour.value_or(windowText));
    }
    SizeScaleLabels(form);
    auto* statusBar = form->findChild<QWidget*>(QStringLiteral("StatusBar1"));
    statusBar->raise(); // above every control of the test panel that reaches down to it
    statusBar->setFont(QApplication::font());
    SetTextColour(statusBar, windowText);
    auto* panels = static_cast<TStatusBar*>(statusBar);
    panels->setPanelText(1, QStringLiteral("Номер утверждения"));
    panels->setPanelText(2, QStringLiteral("Ответ"));
    panels->setPanelText(3, QStringLiteral("Инструкция"));

    auto* question = form->findChild<TMemo*>(QStringLiteral("mQuestion"));
    setBackground(question, form->palette().color(QPalette::Button));
    question->setLines({QString(), QString()}); // two empty lines, which a layout file drops
    auto* instruction = form->findChild<TMemo*>(QStringLiteral("mInstruction"));
    setBackground(instruction, clWhite);

    form->findChild<QLineEdit*>(QStringLiteral("EditPassword"))
        ->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    form->findChild<TBitBtn*>(QStringLiteral("BtnEnter"))
        ->setGlyph(QPixmap(QStringLiteral(":/images/GreenTick.bmp")));
    form->findChild<TBitBtn*>(QStringLiteral("BtnExit"))
        ->setGlyph(QPixmap(QStringLiteral(":/images/RedTick.bmp")));
    form->setWindowIcon(QIcon(QStringLiteral(":/images/VELKTarlen.bmp")));
}
