#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

// In the program's small windows Esc is the OK button's key as much as Enter
// is: it clicks OK (and so plays its sound) instead of just rejecting.
inline bool ClickOkOnCancelKey(QKeyEvent* event, QAbstractButton* ok) {
    if (!event->matches(QKeySequence::Cancel))
        return false;
    ok->click();
    event->accept();
    return true;
}
