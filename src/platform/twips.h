#pragma once

#include <QFont>
#include <QRect>

// Layouts are designed in twips; at 96 dpi a pixel is 15 twips.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

// "MS Sans Serif" 8.25 pt, the classic dialog font, as the nearest sans serif
// the system has.
inline QFont WindowsDialogFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}
