#include "TStatusBar.h"

#include <cassert>

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    // Opaque, bar and panels alike: controls that reach under the bar on a small
    // window never show through it.
    setAutoFillBackground(true);
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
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

void TStatusBar::resizeEvent(QResizeEvent*)
{
    const int h = height();
    const int gap = 2;
    int x = 0;
    for (int i = 0; i < PanelCount; ++i) {
        const int w = i + 1 < PanelCount ? FixedPanelWidth : std::max(0, width() - x);
        panels_[i]->setGeometry(x, gap, std::max(0, w - gap), h - gap);
        x += w;
    }
}
