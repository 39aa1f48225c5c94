#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

// Normalised absolute pointer coordinates (0..65535 across the screen) for pixel
// (x, y) on a screen of width x height pixels: 65535 / size * coordinate, quotient
// first, in extended precision, rounded to nearest with halves to even. No value for
// an empty screen.
std::optional<QPoint> NormalisedPointerPosition(quint16 x, quint16 y, int width, int height);

// The screen pixel that a normalised coordinate denotes on an axis of `size` pixels.
int PixelOfNormalised(int normalised, int size);
