#pragma once

#include <QString>
#include <QStringView>

// The one stored setting: whether the tips window shows at startup. The
// program writes only "1" and "0"; a missing key reads as "1".
namespace tipSetting {
inline const QString kSection = QStringLiteral("Options");
inline const QString kKey = QStringLiteral("Show Tips at Startup");
inline const QString kDefault = QStringLiteral("1");
inline const QString kOn = QStringLiteral("1");
inline const QString kOff = QStringLiteral("0");
} // namespace tipSetting

// How the tips window reads the setting when it loads: rounded to a whole
// number (a half to the even neighbour, so "0.5" is off), 0 meaning off.
bool TipsAtStartupOn(QStringView settingText);

// How the document pop-up menu reads it for its check mark: the number as
// it stands, so "0.5" is on. For both readers a text that is no number
// counts as on, the value of a setting that was never stored.
bool StartupEntryChecked(QStringView settingText);

// The settings' application name: the executable's file name without its
// extension.
QString SettingsApplicationName(const QString& executablePath);
