#pragma once

#include <QLabel>

// A label that draws its text twice: first offset one pixel right and down in the
// shadow colour, then in place in its own colour.
class TShadowLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE setShadowColor)

public:
    explicit TShadowLabel(QWidget* parent = nullptr);
    QColor ShadowColor() const { return shadow_; }
    void setShadowColor(const QColor& colour);
    static constexpr int ShadowSize = 1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor shadow_;
};
