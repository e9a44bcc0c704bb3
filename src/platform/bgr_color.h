#pragma once

#include <QColor>

// Colours are given as the classic BGR word: blue in the high byte, red in
// the low one.
inline QColor ColorFromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
