#pragma once

#include <QLabel>
#include <QWidget>

// A status bar of three sunken panels with centred text, numbered 1 to 3 from the
// left: the first two 200 px wide, the last taking the rest of the width. No size grip.
class TStatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int PanelCount = 3;
    static constexpr int FixedPanelWidth = 200;

    explicit TStatusBar(QWidget* parent = nullptr);

    QString PanelText(int n) const;
    void setPanelText(int n, const QString& text);
    QLabel* Panel(int n) const;
    // Paints ahead, while nothing waits for it, the face panel n has with `text`: showing
    // that text later is a blit. Nothing while the bar is hidden, or for a panel that
    // keeps no faces.
    void preparePanelText(int n, const QString& text);
    // Whether panel n keeps the faces it has shown (the default). A panel whose texts
    // seldom come back (a counter) paints each one on itself: a face painted on an image
    // first and then copied costs more than the text painted once.
    void setPanelKeepsFaces(int n, bool keeps);
    // The panels' widths at this scale of the design (a window drawn smaller than its
    // design).
    void setScale(qreal scale);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QLabel* panels_[PanelCount];
    qreal scale_ = 1;
};
