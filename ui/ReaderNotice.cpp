#include "ui/ReaderNotice.h"

ReaderNotice::ReaderNotice(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReaderNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void ReaderNotice::tell(const QString& text)
{
    text_ = text;
    // Shown anew: a reader hears the notice each time it appears.
    hide();
    show();
}
