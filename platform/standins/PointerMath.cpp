/*
 * Converts pointer coordinates between pixels and the 0..65535 range, one axis at a time.
 */
#include "platform/standins/PointerMath.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

int normalise(quint16 coordinate, int size)
{
    // For pixel 960 of 1920 the quotient is 34.1328125 and the product 32767.5, which rounds to
    // the even 32768.
    const long double quotient = 65535.0L / static_cast<long double>(size);
    const long double product = quotient * static_cast<long double>(coordinate);
    // nearbyint rounds in the current mode, which is round-to-nearest-even by default.
    return static_cast<int>(std::nearbyint(product));
}

} // namespace

std::optional<QPoint> NormalisedPointerPosition(quint16 x, quint16 y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QPoint(normalise(x, width), normalise(y, height));
}

int PixelOfNormalised(int normalised, int size)
{
    if (size <= 0)
        return 0;
    const long double pixel = std::nearbyint(
        static_cast<long double>(normalised) * static_cast<long double>(size) / 65535.0L);
    // 65535 on an axis of 1920 pixels gives 1920, one past the last pixel, and becomes 1919.
    return std::clamp(static_cast<int>(pixel), 0, size - 1);
}
