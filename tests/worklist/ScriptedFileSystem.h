#pragma once
// The real file system, with chosen paths made to fail or to carry other attributes.

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QMap>

namespace plotvane::test {

class ScriptedFileSystem : public platform::LocalFileSystem
{
public:
    QMap<QString, int> folderFailures;  ///< folder path -> error number thrown by folder()
    QMap<QString, int> listingFailures; ///< folder path ending with "/" -> error thrown by listDirectory()
    QMap<QString, int> attributeOverrides;

    int attributes(const QString& path) override
    {
        return attributeOverrides.contains(path) ? attributeOverrides.value(path) : LocalFileSystem::attributes(path);
    }

    platform::FolderInfo folder(const QString& path) override
    {
        if (folderFailures.contains(path))
            throw Error(QStringLiteral("scripted failure"), folderFailures.value(path));
        platform::FolderInfo info = LocalFileSystem::folder(path);
        if (attributeOverrides.contains(path))
            info.attributes = attributeOverrides.value(path);
        return info;
    }

    /// Without the files, so that each folder is listed through the scripted listFiles() below.
    platform::FolderInfo folderWithFiles(const QString& path) override { return FileSystem::folderWithFiles(path); }

    QStringList listDirectory(const QString& pathPattern, int mask) override
    {
        const QString folder = pathPattern.left(pathPattern.lastIndexOf(u'/') + 1);
        if (listingFailures.contains(folder))
            throw Error(QStringLiteral("Device unavailable"), listingFailures.value(folder));
        return LocalFileSystem::listDirectory(pathPattern, mask);
    }

    /// Name by name, so that the scripted failures and attributes apply.
    QList<platform::ListedFile> listFiles(const QString& pathPattern, int mask) override
    {
        return FileSystem::listFiles(pathPattern, mask);
    }
};

} // namespace plotvane::test
