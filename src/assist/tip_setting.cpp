#include "tip_setting.h"

#include "assist/whole_number.h"

#include <QFileInfo>

bool TipsAtStartupOn(QStringView settingText) {
    // A number too large for 32 bits is no whole number here, but it is
    // certainly not 0.
    return ToWholeNumber(settingText).value_or(1) != 0;
}

bool StartupEntryChecked(QStringView settingText) {
    return !NumberIsZero(settingText).value_or(false);
}

QString SettingsApplicationName(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}
