#include "ui/TStatusBar.h"

#include "ui/LookCache.h"

#include <QPainter>
#include <QStyle>

#include <cassert>
#include <cmath>

namespace {

// A panel keeps the faces it has shown: its texts come back (the answer and the
// hints), and one seen before is a blit instead of a frame and shaped text.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent)
        : QLabel(parent)
    {
        // Opaque by its own painting: the panel fills its background itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        new LookWatch(this, false, [this] {
            looks_.clear();
            blank_.clear();
        });
    }

    void setKeepsFaces(bool keeps)
    {
        keepsFaces_ = keeps;
        looks_.clear();
    }

    // Paints ahead the face the panel has with `shown` as its text.
    void prepareText(const QString& shown)
    {
        if (!isVisible() || !keepsFaces_)
            return;
        looks_.look(
            *this, lookOf(shown), [this, &shown](QPainter& onLook) { paintLook(onLook, shown); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QString shown = text();
        if (!keepsFaces_) {
            paintLook(painter, shown);
            return;
        }
        looks_.draw(painter, *this, lookOf(shown),
            [this, &shown](QPainter& onLook) { paintLook(onLook, shown); });
    }

private:
    // What a label with a filled background paints: the background, the frame and
    // the plain text aligned in the contents (centred, so neither margin nor indent
    // moves it).
    QString lookOf(const QString& shown) const
    {
        return QStringLiteral("%1 %2 %3")
            .arg(int(isEnabled()))
            .arg(int(palette().currentColorGroup()))
            .arg(shown);
    }

    void paintLook(QPainter& painter, const QString& shown)
    {
        // The background and the frame are the same for every text: kept apart.
        painter.drawImage(0, 0, blank_.look(*this, lookOf(QString()), [this](QPainter& onBlank) {
            onBlank.fillRect(rect(), palette().brush(backgroundRole()));
            drawFrame(&onBlank);
        }));
        const Qt::LayoutDirection direction
            = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(direction, alignment()))
            | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        style()->drawItemText(
            &painter, contentsRect(), flags, palette(), isEnabled(), shown, foregroundRole());
    }

    LookCache looks_;
    LookCache blank_{1};
    bool keepsFaces_ = true;
};

} // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    // Opaque, bar and panels alike: controls that reach under the bar on a small
    // window never show through it.
    setAutoFillBackground(true);
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new StatusPanel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setTextFormat(Qt::PlainText);
        // Long texts are cut at the panel's edge instead of widening it.
        panel->setMinimumWidth(0);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        panels_[i] = panel;
    }
}

QLabel* TStatusBar::Panel(int n) const
{
    assert(n >= 1 && n <= PanelCount);
    return panels_[n - 1];
}

QString TStatusBar::PanelText(int n) const
{
    return Panel(n)->text();
}

void TStatusBar::setPanelText(int n, const QString& text)
{
    Panel(n)->setText(text);
}

void TStatusBar::preparePanelText(int n, const QString& text)
{
    static_cast<StatusPanel*>(Panel(n))->prepareText(text);
}

void TStatusBar::setPanelKeepsFaces(int n, bool keeps)
{
    static_cast<StatusPanel*>(Panel(n))->setKeepsFaces(keeps);
}

void TStatusBar::setScale(qreal scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    layOut();
}

void TStatusBar::resizeEvent(QResizeEvent*)
{
    layOut();
}

void TStatusBar::layOut()
{
    const int h = height();
    const int gap = 2;
    const int fixed = int(std::lround(FixedPanelWidth * scale_));
    int x = 0;
    for (int i = 0; i < PanelCount; ++i) {
        const int w = i + 1 < PanelCount ? fixed : std::max(0, width() - x);
        panels_[i]->setGeometry(x, gap, std::max(0, w - gap), h - gap);
        x += w;
    }
}
