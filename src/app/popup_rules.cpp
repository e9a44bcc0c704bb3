#include "popup_rules.h"

bool SettingIsOn(const QString& settingText) {
    bool ok = false;
    const double value = settingText.trimmed().toDouble(&ok);
    return !ok || value != 0.0;
}

DocumentMenuState DocumentPopupRule(const QString& openedFile, bool isModified,
                                    const QString& settingText, bool textEmpty) {
    DocumentMenuState s;
    s.saveEnabled = !openedFile.isEmpty() && isModified;
    s.startupChecked = SettingIsOn(settingText);
    s.printEnabled = !textEmpty;
    return s;
}
