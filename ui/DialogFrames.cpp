#include "ui/DialogFrames.h"

#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVariant>

namespace {

constexpr int BorderWidth = 2;

constexpr char FramedProperty[] = "velkFramed";

class DialogFramer : public QObject {
public:
    bool always_ = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Framed where nothing else frames it: at a station, or wherever no window
            // manager runs as it is shown.
            dialog->setProperty(FramedProperty, always_ || !WindowManagerRuns());
            if (!dialog->property(FramedProperty).toBool())
                return false;
            // The dialog takes its final size in its own show handling (a message box
            // does): let it, then place it, before its window is mapped.
            watched->event(event);
            centre(dialog);
            return true;
        case QEvent::Resize:
            // A dialog that takes another size once shown (a box whose lines are broken
            // anew) stays centred: nothing else places it.
            if (dialog->isVisible() && dialog->property(FramedProperty).toBool()) {
                watched->event(event);
                centre(dialog);
                return true;
            }
            return false;
        case QEvent::Paint:
            if (!dialog->property(FramedProperty).toBool())
                return false;
            // The dialog's own background first, then the border over its edge (its
            // controls keep clear of the edge by their margins).
            watched->event(event);
            drawBorder(dialog);
            return true;
        default:
            return false;
        }
    }

private:
    static void centre(QDialog* dialog)
    {
        if (const QScreen* screen
            = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen()) {
            QRect placed(QPoint(), dialog->frameGeometry().size());
            placed.moveCenter(screen->geometry().center());
            dialog->move(placed.topLeft());
        }
    }

    static void drawBorder(QDialog* dialog)
    {
        QPainter p(dialog);
        QPen pen(dialog->palette().color(QPalette::WindowText), BorderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal half = BorderWidth / 2.0;
        p.drawRect(QRectF(dialog->rect()).adjusted(half, half, -half, -half));
    }
};

} // namespace

void FrameEveryDialog(bool always)
{
    static QPointer<DialogFramer> framer;
    if (!qApp)
        return;
    if (!framer) {
        framer = new DialogFramer;
        framer->setParent(qApp);
        qApp->installEventFilter(framer);
    }
    framer->always_ = framer->always_ || always;
}
