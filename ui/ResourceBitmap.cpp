#include "ui/ResourceBitmap.h"

#include <QImageReader>

QPixmap ResourceBitmap(const QString& resource)
{
    // With the format given and detection off, the reader goes straight to the
    // built-in handler instead of loading every installed plugin to ask it first.
    QImageReader reader(resource, "bmp");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
