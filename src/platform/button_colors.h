#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "platform/contrast.h"

// The two colours of a button that lights up under the mouse: the main
// window's Open and Exit and the About window's OK.
namespace buttonColors {
// The system's button face, shown while the mouse is elsewhere.
inline QColor Face() {
    return QApplication::palette().color(QPalette::Button);
}
inline QColor Hover() {
    return QColor(0xC0, 0xC0, 0xC0);
}
// The text on a button of that colour: the palette's own on its face, and
// whichever of black and white reads better on the light grey, which a dark
// palette's light text would not.
inline QColor TextOn(const QColor& face) {
    return face == Face() ? QApplication::palette().color(QPalette::ButtonText) : TextFor(face);
}
} // namespace buttonColors
