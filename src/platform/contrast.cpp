#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor& background) {
    // Mid grey (#777) has a luminance of about 0.18.
    return RelativeLuminance(background) < 0.18;
}

QColor ReadableOn(const QColor& wanted, const QColor& background) {
    if (!IsDarkBackground(background) || ContrastRatio(wanted, background) >= kMinimumContrast)
        return wanted;
    // Towards white in the colour's own hue: HSL lightness up, in small
    // steps, until it reads; white reads on any background dark enough to
    // get here.
    const QColor hsl = wanted.toHsl();
    const float hue = std::max(hsl.hslHueF(), 0.0F); // -1 for a grey
    const float saturation = hsl.hslSaturationF();
    for (float lightness = hsl.lightnessF(); lightness < 1.0F; lightness += 0.01F) {
        const QColor lighter = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (ContrastRatio(lighter, background) >= kMinimumContrast)
            return lighter;
    }
    return QColor(Qt::white);
}

QColor TextFor(const QColor& background) {
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}
