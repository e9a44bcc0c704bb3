/*
 * Works out the document menu's state from plain values; Save needs both an opened file and
 * unsaved changes.
 */
#include "popup_rules.h"

#include "assist/tip_setting.h"

DocumentMenuState DocumentPopupRule(const QString& openedFile, bool isModified,
                                    const QString& settingText, bool textEmpty) {
    DocumentMenuState s;
    s.saveEnabled = !openedFile.isEmpty() && isModified;
    s.startupChecked = StartupEntryChecked(settingText);
    s.printEnabled = !textEmpty;
    return s;
}
