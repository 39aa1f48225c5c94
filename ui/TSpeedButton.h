#pragma once

#include "ui/LookCache.h"

#include <QPixmap>
#include <QStyleOptionButton>
#include <QWidget>

#include <functional>
#include <optional>

// A button that never takes the keyboard focus and can latch down. Buttons of one
// parent with the same non-zero GroupIndex form an exclusive group: latching one
// raises the other, and AllowAllUp is shared by the whole group. With AllowAllUp
// false a latched button cannot be raised, neither by program nor by a click; its
// click still fires. A click fires after the state has changed; setting Down by
// program fires none.
class TSpeedButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Down READ Down WRITE setDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE setAllowAllUp)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE setGroupIndex)

public:
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit TSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool Down() const { return down_; }
    void setDown(bool down);
    bool AllowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool allowAllUp);
    int GroupIndex() const { return groupIndex_; }
    void setGroupIndex(int groupIndex);

    // What a click does: Down changed by the rules above, then the click action.
    // Also the press action a screen reader offers.
    void click();

    // The caption's colour; by default the palette's button text.
    QColor FontColor() const;
    void setFontColor(const QColor& colour);

    // Paints ahead, while nothing waits for it, the face the button has latched or up,
    // enabled or not, with that caption colour (or its own): showing it later is a blit.
    // Nothing while the button is hidden.
    void prepareFace(bool down, bool enabled, const QColor& captionColour);
    void prepareFace(bool down, bool enabled);

    // The click action; none by default.
    ClickHandler OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void changeDown(bool down);
    void sendGroupNotice();
    void receiveGroupNotice(const TSpeedButton& sender);
    // What a face depends on besides the widget's size, font, palette and style.
    struct Face {
        bool down;
        bool pressedIn;
        bool enabled;
        std::optional<QColor> captionColour;
    };
    QStyleOptionButton optionFor(const Face& face) const;
    void prepare(const Face& face);
    static QString lookOf(const QStyleOptionButton& option, const Face& face);
    void paintLook(QPainter& painter, const QStyleOptionButton& option, const Face& face);
    void paintHighContrastLook(
        QPainter& painter, const QStyleOptionButton& option, const Face& face) const;
    void forgetLooks();

    // The pixels of the parent beneath the button, taken once per size, place or look:
    // the button paints them itself and is opaque, so that its latching repaints
    // neither the group box nor the labels behind it.
    QPixmap background_;
    // The button's faces as painted, so that latching, raising and colouring it again
    // are blits.
    LookCache looks_;

    QString caption_;
    std::optional<QColor> fontColor_;
    bool down_ = false;
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool tracking_ = false; // left button held since a press on this button
    bool pointerInside_ = false;
};
