#include "ui/RatingButtons.h"

#include "ui/Form1Layout.h"

#include <QLabel>

#include <algorithm>

// Each button is fully set up, in the fixed order of its settings, before the next
// is made; it has no parent until its group is set, so creating sends no group notice.
void CreateRatingButtons(QWidget* answerBox, RatingButtonSet& buttons)
{
    // The scale labels above the buttons, left to right, name them for screen readers.
    QList<QLabel*> labels = answerBox->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    QFont font(DesignFamily(QStringLiteral("Times New Roman")));
    font.setPointSize(24);
    font.setBold(true);
    for (int n = 1; n <= 5; ++n) {
        auto* button = new TSpeedButton;
        buttons[n] = button;
        button->setFont(font);
        button->setFontColor(clBlack);
        button->setGroupIndex(1);
        button->setDown(false);
        button->setAllowAllUp(false);
        button->resize(145, 40);
        button->setParent(answerBox);
        button->move(button->x(), 55);
        button->setCursor(Qt::PointingHandCursor);
        button->setCaption(QString::number(n));
        button->setObjectName(QStringLiteral("RatingButton%1").arg(n));
        const QString scale = n <= labels.size() ? labels[n - 1]->text() : QString();
        button->setAccessibleName(QStringLiteral("%1 — %2").arg(n).arg(scale));
        button->setAccessibleDescription(QStringLiteral("Оценка %1 из 5").arg(n));
        button->move(160 * n - 128, button->y());
        button->show();
    }
}

void ResetRatingButtons(const RatingButtonSet& buttons, const TSpeedButton::ClickHandler* attach)
{
    for (int n = 1; n <= 5; ++n) {
        TSpeedButton* button = buttons[n];
        button->setAllowAllUp(true);
        button->setDown(false);
        button->setFontColor(clBlack);
        if (attach)
            button->OnClick = *attach;
    }
    buttons[1]->setAllowAllUp(false);
}

std::optional<int> MarkChosenRating(const RatingButtonSet& buttons)
{
    std::optional<int> rating;
    for (int n = 1; n <= 5; ++n) {
        if (buttons[n]->Down()) {
            buttons[n]->setFontColor(clRed);
            rating = n;
        } else {
            buttons[n]->setFontColor(clBlack);
        }
    }
    return rating;
}
