#include "platform/Paths.h"

#include "platform/FileSystem.h"

namespace plotvane::platform {

namespace {

/// One pass over non-overlapping pairs of "/", each replaced by a single "/".
QString collapseSlashPairs(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        result += text[i];
        if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'/')
            i += 2;
        else
            ++i;
    }
    return result;
}

} // namespace

QString NormalizePath(const QString& path)
{
    if (!path.contains(u"//"))
        return path; // nothing to collapse; shares the text instead of copying it
    if (!path.startsWith(u'/'))
        return collapseSlashPairs(path);
    qsizetype rest = 1;
    while (rest < path.size() && path.at(rest) == u'/')
        ++rest;
    return u'/' + collapseSlashPairs(QStringView(path).mid(rest));
}

QString GetFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString RemoveExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= nameStart)
        return path;
    return path.left(dot);
}

bool FolderExists(FileSystem& fileSystem, const QString& path)
{
    try {
        return (fileSystem.attributes(path) & Attribute::Directory) != 0;
    } catch (...) {
        return false;
    }
}

} // namespace plotvane::platform
