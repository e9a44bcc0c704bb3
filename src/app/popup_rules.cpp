/*
 * Decides menu states and the effect of a key press from the arguments alone, touching no widget;
 * the caller applies the result.
 */
#include "popup_rules.h"

#include "assist/tip_setting.h"

#include <Qt>

DocumentMenuState DocumentPopupRule(const QString& openedFile, bool isModified,
                                    const QString& settingText, bool textEmpty) {
    DocumentMenuState s;
    // A modified text that was not opened from a file leaves this off, as does an opened file
    // without changes.
    s.saveEnabled = !openedFile.isEmpty() && isModified;
    s.startupChecked = StartupEntryChecked(settingText);
    s.printEnabled = !textEmpty;
    return s;
}

bool ViewKeyMarksModified(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false;
    default:
        return true;
    }
}
