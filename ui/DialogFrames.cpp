#include "ui/DialogFrames.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr int BorderWidth = 2;

class DialogFramer : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The dialog takes its final size in its own show handling (a message box
            // does): let it, then place it, before its window is mapped.
            watched->event(event);
            centre(dialog);
            return true;
        case QEvent::Paint:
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

void FrameEveryDialog()
{
    static QPointer<DialogFramer> framer;
    if (framer || !qApp)
        return;
    framer = new DialogFramer;
    framer->setParent(qApp);
    qApp->installEventFilter(framer);
}
