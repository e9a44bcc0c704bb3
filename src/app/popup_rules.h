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

// "Remove" is enabled only while the list has entries.
inline bool ListPopupRemoveEnabled(int count) {
    return count > 0;
}
