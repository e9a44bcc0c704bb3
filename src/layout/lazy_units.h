#pragma once

// Lengths of LazyLayout: heights and positions in 64ths of a pixel, as the
// text layout's own fixed point has them, but in 64 bits.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lazy_units {

// Heights are kept in 64ths of a pixel, as QTextLine measures them.
inline constexpr double kUnits = 64.0;
// The width a line may take when the view does not wrap: far wider than any
// block of a plain record (its long lines come in pieces), and still well
// inside the text layout's own fixed point.
inline constexpr double kUnwrappedWidth = 1.0e6;

inline qint32 ToUnits(double px) {
    return qint32(std::clamp<double>(std::round(px * kUnits), 0.0,
                                     double(std::numeric_limits<qint32>::max())));
}

// A length as the text layout's fixed point holds it: cut, not rounded.
inline qint32 Fixed(double px) {
    return qint32(std::clamp<double>(px * kUnits, -2.0e9, 2.0e9));
}

inline double Real(qint64 units) {
    return double(units) / kUnits;
}

} // namespace lazy_units
