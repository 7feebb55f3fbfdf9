#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace plotvane::test {

/// A temporary folder tree for one test, removed with it.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    /// path() + "/" + relative.
    QString file(const QString& relative) const;
    /// Creates the folder \a relative (and its parents); returns its path.
    QString mkdir(const QString& relative) const;
    /// Writes \a content to the file \a relative, creating folders as needed; returns its path.
    QString write(const QString& relative, const QByteArray& content = {}) const;

private:
    QTemporaryDir m_dir;
};

} // namespace plotvane::test
