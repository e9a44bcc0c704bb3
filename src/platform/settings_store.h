#pragma once

#include <QString>
#include <memory>

class QSettings;

// The per-user store of text values addressed by section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString GetSetting(const QString& section, const QString& key,
                               const QString& defaultValue) const = 0;
    virtual void SaveSetting(const QString& section, const QString& key, const QString& value) = 0;
};

class QtSettingsStore : public SettingsStore {
public:
    // The user's own store for the application name.
    explicit QtSettingsStore(const QString& applicationName);
    // A store kept in the given INI file (used by tests and tools).
    static std::unique_ptr<QtSettingsStore> FromFile(const QString& iniPath);
    ~QtSettingsStore() override;

    QString GetSetting(const QString& section, const QString& key,
                       const QString& defaultValue) const override;
    void SaveSetting(const QString& section, const QString& key, const QString& value) override;
    QString FileName() const;

private:
    explicit QtSettingsStore(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> settings;
};
