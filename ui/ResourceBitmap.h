#pragma once

#include <QPixmap>

// A Windows bitmap from the program's resources (":/images/..."), read by the
// toolkit's own BMP reader alone: no image format plugin is loaded or asked.
// A null pixmap when the resource is missing or not a bitmap.
QPixmap ResourceBitmap(const QString& resource);
