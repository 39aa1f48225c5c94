#include "ui/Form1Layout.h"

#include "ui/DisplayLook.h"
#include "ui/ResourceBitmap.h"
#include "ui/TBitBtn.h"
#include "ui/TMemo.h"
#include "ui/TSpeedButton.h"
#include "ui/TStatusBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <cmath>
#include <optional>

namespace {

// No colour: the system's window text colour.
struct ControlDesign {
    // Borrowed: the tables of these live only while an Apply function runs.
    QWidget* control;
    const char* family;
    // Pixels rather than points, so that text keeps its proportion to the fixed pixel places
    // whatever the screen's resolution.
    int pixelSize;
    bool bold;
    std::optional<QColor> colour;
};

QFont designFont(const char* family, int pixelSize, bool bold, const QStringList& installed)
{
    QFont font(DesignFamily(QString::fromLatin1(family), installed));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, LookBackground(colour));
    w->setPalette(p);
}

// Sets a control's text colour (captions, labels, edit and memo text).
void SetTextColour(QWidget* control, const QColor& design)
{
    const QColor colour = LookTextColour(design);
    QPalette p = control->palette();
    // Disabled controls keep the style's greyed text.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::Text, colour);
        p.setColor(group, QPalette::ButtonText, colour);
    }
    control->setPalette(p);
}

} // namespace

// Fits each label to its text and centres it on its design place. The size hint comes from the
// label's present font, so the font for this scale must be set first, as Form1Design does by
// scaling before it calls this.
void SizeScaleLabels(Ui::TestPanel& f, qreal scale)
{
    // Each label by twice the centre of its design place, so that odd widths stay exact.
    const std::pair<QLabel*, int> labels[] = {
        {f.Label6, 92 * 2 + 29},
        {f.Label7, 236 * 2 + 66},
        {f.Label8, 388 * 2 + 80},
        {f.Label9, 508 * 2 + 153},
        {f.Label10, 691 * 2 + 102},
    };
    for (const auto& [label, designCentre2] : labels) {
        // Label6 has 92 * 2 + 29 = 213, a centre at 106.5. At scale 0.8 that is 170.4, rounded to
        // 170; a text 24 wide then starts at (170 - 24 + 1) / 2 = 73.
        const int centre2 = scale == 1 ? designCentre2 : int(std::lround(designCentre2 * scale));
        const QSize text = label->sizeHint();
        // The added 1 rounds a half pixel to the right: at scale 1, Label6 with a text 30 wide
        // starts at (213 - 30 + 1) / 2 = 92. The height only grows, so that a taller text is not
        // cut off.
        label->setGeometry((centre2 - text.width() + 1) / 2, label->y(), text.width(),
            std::max(label->height(), text.height()));
    }
}

bool InstallRussianTranslations()
{
    // Static because the application keeps only a pointer to an installed translator. It stays
    // empty until a load succeeds, so a failed call can be tried again and a later one does not
    // install it twice.
    static QTranslator qtTexts;
    if (!qtTexts.isEmpty())
        return true;
    if (!qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&qtTexts);
}

namespace {

const char* const DesignFamilies[] = {
    "MS Sans Serif", "Arial", "Times New Roman", "Courier New", "MS Shell Dlg", "MS Shell Dlg 2"};

} // namespace

QStringList UsableFamilies()
{
    // A design family that is listed but not there as itself counts as missing, so that
    // its stand-in applies: a bitmap font only (Windows' MS Sans Serif: a few sizes, the
    // others drawn in whatever the system picks), or a name the system maps to a face it
    // lacks (Wine's MS Shell Dlg, for a Tahoma it does not have: a serif).
    QStringList families = QFontDatabase::families();
    for (const char* design : DesignFamilies) {
        const QString family = QString::fromLatin1(design);
        if (families.contains(family, Qt::CaseInsensitive)
            && (!QFontDatabase::isSmoothlyScalable(family)
                || QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) != 0))
            families.removeIf([&family](const QString& f) {
                return f.compare(family, Qt::CaseInsensitive) == 0;
            });
    }
    return families;
}

void InstallFontStandIns()
{
    // The system's own equivalent first (Windows' TrueType face of MS Sans Serif), then
    // the metric-compatible Liberation faces.
    const std::pair<const char*, QStringList> standIns[] = {
        {"MS Sans Serif",
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")}},
        {"Arial", {QStringLiteral("Liberation Sans")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif")}},
        {"Courier New", {QStringLiteral("Liberation Mono")}},
        // Windows' names for its dialog font, the application font there (the status
        // bar's): aliases the system resolves itself where it has the faces, Wine not.
        {"MS Shell Dlg",
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")}},
        {"MS Shell Dlg 2", {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")}},
    };
    const QStringList installed = UsableFamilies();
    for (const auto& [family, standIn] : standIns) {
        if (!installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
            QFont::insertSubstitutions(QString::fromLatin1(family), standIn);
    }
    // The application font has been matched already (the toolkit's start, the fonts'
    // warm-up): one of the families above is named anew by the face that stands in.
    if (QGuiApplication::instance()) {
        QFont font = QGuiApplication::font();
        if (const QString family = DesignFamily(font.family(), installed);
            family != font.family()) {
            font.setFamily(family);
            QGuiApplication::setFont(font);
        }
    }
}

void UseDesignLook()
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // Without Fusion both the style and the palette stay as they were.
    if (!fusion)
        return;
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(fusion);
    // Every role of every group set, so that none falls back to the desktop's palette.
    const QPalette standard = fusion->standardPalette();
    QPalette design;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole)
                design.setBrush(group, QPalette::ColorRole(role),
                    standard.brush(group, QPalette::ColorRole(role)));
    QApplication::setPalette(design);
}

QString DesignFamily(const QString& family)
{
    return DesignFamily(family, UsableFamilies());
}

// Returns the family itself if installed, else its first installed substitute, else the family
// unchanged, leaving the choice to Qt's font matching. With Arial missing and Liberation Sans
// installed, "Arial" gives "Liberation Sans". Taking the list as an argument lets a caller with
// many controls query the font database once.
QString DesignFamily(const QString& family, const QStringList& installed)
{
    // The installed spelling: substitutes are kept in lower case.
    const auto installedAs = [&installed](const QString& name) {
        for (const QString& face : installed) {
            if (face.compare(name, Qt::CaseInsensitive) == 0)
                return face;
        }
        return QString();
    };
    if (!installedAs(family).isEmpty())
        return family;
    const QStringList substitutes = QFont::substitutes(family);
    for (const QString& substitute : substitutes) {
        if (const QString face = installedAs(substitute); !face.isEmpty())
            return face;
    }
    return family;
}

void ApplySignInDesign(QWidget& form, Ui::TForm1& f)
{
    form.setFont(designFont("MS Sans Serif", 11, false, UsableFamilies()));
    // Both panels paint their button-face background, so the one in front hides the other.
    f.paTest->setAutoFillBackground(true);
    f.PaPassword->setAutoFillBackground(true);
    form.setWindowIcon(QIcon(ResourceBitmap(QStringLiteral(":/images/VELKTarlen.bmp"))));
}

void ApplySignInControlsDesign(Ui::SignInPanel& f)
{
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    const QStringList installed = UsableFamilies();
    const ControlDesign designs[] = {
        {f.GroupBoxUser, "MS Sans Serif", 16, false, clMaroon},
        {f.EditUser, "MS Sans Serif", 16, false, clBlack},
        {f.GroupBoxPasswrd, "MS Sans Serif", 16, false, clMaroon},
        {f.EditPassword, "MS Sans Serif", 16, false, clBlack},
        {f.BtnEnter, "MS Sans Serif", 16, false, {}},
        {f.BtnExit, "MS Sans Serif", 16, false, {}},
    };
    for (const auto& d : designs) {
        d.control->setFont(designFont(d.family, d.pixelSize, d.bold, installed));
        SetTextColour(d.control, d.colour.value_or(windowText));
    }
    f.EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    f.BtnEnter->setGlyph(ResourceBitmap(QStringLiteral(":/images/GreenTick.bmp")));
    f.BtnExit->setGlyph(ResourceBitmap(QStringLiteral(":/images/RedTick.bmp")));
}

void ApplyTestPanelDesign(QWidget& form, Ui::TestPanel& f)
{
    const QColor windowText = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    const QStringList installed = UsableFamilies();
    const ControlDesign designs[] = {
        {f.bbTest, "Times New Roman", 24, true, {}},
        {f.gbQuestions, "Arial", 16, false, clMaroon},
        {f.mQuestion, "Courier New", 21, false, {}},
        {f.gbAnswer, "Arial", 16, false, clMaroon},
        {f.Label6, "Times New Roman", 19, false, clMaroon},
        {f.Label7, "Times New Roman", 19, false, clMaroon},
        {f.Label8, "Times New Roman", 19, false, clMaroon},
        {f.Label9, "Times New Roman", 19, false, clMaroon},
        {f.Label10, "Times New Roman", 19, false, clMaroon},
        {f.sbEnterTask, "Times New Roman", 19, true, clMaroon},
        {f.gbInstr, "Arial", 16, false, clMaroon},
        {f.mInstruction, "Arial", 16, false, {}},
    };
    for (const auto& d : designs) {
        d.control->setFont(designFont(d.family, d.pixelSize, d.bold, installed));
        SetTextColour(d.control, d.colour.value_or(windowText));
    }
    SizeScaleLabels(f);
    f.bbTest->setAccessibleDescription(QStringLiteral("Начать тест"));
    f.sbEnterTask->setAccessibleDescription(QStringLiteral("Переход к следующему варианту ответа"));
    f.StatusBar1->setAccessibleName(QStringLiteral("Строка состояния"));
    f.StatusBar1->raise(); // above every control of the test panel that reaches down to it
    // The design's font, as every other control's, whatever the desktop's: a large desktop
    // font cut the panels' texts top and bottom.
    f.StatusBar1->setFont(form.font());
    SetTextColour(f.StatusBar1, windowText);
    f.StatusBar1->setPanelText(1, QStringLiteral("Номер утверждения"));
    f.StatusBar1->setPanelText(2, QStringLiteral("Ответ"));
    f.StatusBar1->setPanelText(3, QStringLiteral("Инструкция"));

    setBackground(f.mQuestion, form.palette().color(QPalette::Button));
    f.mQuestion->setLines({QString(), QString()}); // two empty lines, which a layout file drops
    setBackground(f.mInstruction, clWhite);
}
