/*
 * Keeps text values in an INI file through one QSettings object, which the constructors bind to a
 * per-user or a given file.
 */
#include "settings_store.h"

#include <QSettings>

QtSettingsStore::QtSettingsStore(const QString& applicationName)
    : settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           applicationName, applicationName)) {}

QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> s) : settings(std::move(s)) {}

std::unique_ptr<QtSettingsStore> QtSettingsStore::FromFile(const QString& iniPath) {
    // std::make_unique could not reach the private constructor.
    return std::unique_ptr<QtSettingsStore>(
        new QtSettingsStore(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)));
}

// Defined here because deleting QSettings needs its full type, which the header only
// forward-declares.
QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::GetSetting(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    // The default comes back only for an absent key; a stored empty text stays empty.
    return settings->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void QtSettingsStore::SaveSetting(const QString& section, const QString& key,
                                  const QString& value) {
    settings->setValue(section + QLatin1Char('/') + key, value);
    // Written out at once, without waiting for the event loop or the destructor.
    settings->sync();
}

QString QtSettingsStore::FileName() const {
    return settings->fileName();
}
