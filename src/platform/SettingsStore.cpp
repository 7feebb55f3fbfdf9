/*
 * Stores the program's text settings as INI files through QSettings. A new QSettings is opened for
 * each call, so nothing is kept between calls. fileFor() picks the file: either the path given at
 * construction or one file per application in the user's generic configuration folder. Reads fall
 * back to the caller's default, and both reads and writes throw Error on access failure.
 */
#include "platform/SettingsStore.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace plotvane::platform {

FileSettingsStore::FileSettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{}

QString FileSettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarnhollow.conf");
}

QString FileSettingsStore::filePath() const
{
    // With no fixed path this is the same file that fileFor() picks for the program's own
    // Tarnhollow application.
    return m_filePath.isEmpty() ? defaultFilePath() : m_filePath;
}

QString FileSettingsStore::fileFor(const QString& application) const
{
    if (!m_filePath.isEmpty())
        return m_filePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + application
           + QStringLiteral(".conf");
}

QString FileSettingsStore::read(const QString& application, const QString& section, const QString& key,
                                const QString& defaultValue)
{
    const QString file = fileFor(application);
    // A fresh QSettings per read: another copy of the program may have written since.
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        throw Error(QStringLiteral("The settings file %1 could not be read.").arg(QDir::toNativeSeparators(file)));
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // An absent key gives an invalid QVariant. A key stored as empty text is valid, so it returns
    // empty text rather than the default.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void FileSettingsStore::write(const QString& application, const QString& section, const QString& key,
                              const QString& value)
{
    const QString file = fileFor(application);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    // sync() writes the file now, so status() reports this write and the value is on disk when
    // write() returns.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(
            QStringLiteral("The setting \"%1\" could not be saved to %2.").arg(key, QDir::toNativeSeparators(file)));
}

} // namespace plotvane::platform
