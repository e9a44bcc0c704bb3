#pragma once

#include <QString>

// What the two pop-up menus enable and check when they open.
struct DocumentMenuState {
    bool saveEnabled = false;
    bool startupChecked = false;
    bool printEnabled = false; // also "Highlight Code"
};

// settingText: the stored "Show Tips at Startup" text ("1" when absent). It is
// read as a number as it stands, without rounding; a text that is not a
// number counts as on, the value the setting has when it was never stored.
DocumentMenuState DocumentPopupRule(const QString& openedFile, bool isModified,
                                    const QString& settingText, bool textEmpty);

// Whether a key pressed in the view marks the open record modified: every
// key does, as in the original, except a modifier pressed alone (Shift,
// Ctrl, Alt, AltGr, the logo keys, the lock keys), which changes no text and
// is the first half of Shift+F10 and of every shortcut. The keys that open
// the view's pop-up menu are taken before they reach the view and mark
// nothing either.
bool ViewKeyMarksModified(int key);

// "Remove" is enabled only while the list has entries.
inline bool ListPopupRemoveEnabled(int count) {
    return count > 0;
}
