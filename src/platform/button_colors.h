#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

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
} // namespace buttonColors
