#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plotvane::test {

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/plotvane-test-XXXXXX"))
{}

QString TempDir::file(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString TempDir::mkdir(const QString& relative) const
{
    const QString p = file(relative);
    QDir().mkpath(p);
    return p;
}

QString TempDir::write(const QString& relative, const QByteArray& content) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return p;
}

} // namespace plotvane::test
