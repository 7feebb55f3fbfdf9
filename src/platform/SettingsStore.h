#pragma once

#include <QString>

namespace plotvane::platform {

/// The per-user settings store: text values addressed by application, section and key.
/// Every read goes to the store; there is no cache.
class SettingsStore
{
public:
    static inline const QString Application = QStringLiteral("Tarnhollow");
    static inline const QString Section = QStringLiteral("Plotvane");

    virtual ~SettingsStore() = default;

    /// Returns the stored text, or \a defaultValue when the key (or its section or application)
    /// does not exist. Throws plotvane::Error when the store cannot be read.
    virtual QString read(const QString& application, const QString& section, const QString& key,
                         const QString& defaultValue) = 0;

    /// Stores \a value, creating application, section and key as needed. The value is on disk
    /// when the call returns; throws plotvane::Error when it could not be written.
    virtual void write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;

    /// read() and write() for this program's own application and section.
    QString get(const QString& key, const QString& defaultValue)
    {
        return read(Application, Section, key, defaultValue);
    }
    void put(const QString& key, const QString& value) { write(Application, Section, key, value); }
};

/// The store as an INI file, by default Tarnhollow.conf in the user's configuration folder
/// ($XDG_CONFIG_HOME, else ~/.config), one group per section.
class FileSettingsStore : public SettingsStore
{
public:
    /// Uses the file at \a filePath; an empty path means the user's own settings file.
    explicit FileSettingsStore(QString filePath = {});

    /// The user's settings file, worked out afresh at each call.
    static QString defaultFilePath();
    QString filePath() const;

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override;
    void write(const QString& application, const QString& section, const QString& key, const QString& value) override;

private:
    QString fileFor(const QString& application) const;

    QString m_filePath;
};

} // namespace plotvane::platform
