#pragma once

#include <QColor>

// The program's own colours (the HTML colouring, the About window's link and
// notice) were chosen for a light background, and stay exactly as they are
// on one. On a dark palette each is made lighter until it reads against its
// background at 4.5 : 1 at least, the WCAG AA level for text.

// WCAG's relative luminance, 0 for black to 1 for white.
double RelativeLuminance(const QColor& color);
// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// A background darker than mid grey.
bool IsDarkBackground(const QColor& background);
// `wanted` itself on a light background; on a dark one the nearest lighter
// colour of its hue that reads at 4.5 : 1.
QColor ReadableOn(const QColor& wanted, const QColor& background);
// Black or white, whichever reads better on a background the program sets.
QColor TextFor(const QColor& background);

inline constexpr double kMinimumContrast = 4.5;
