#pragma once

#include <QHash>
#include <QString>

namespace plotvane::engine::package {

class ZipPackage;

/// The package's "[Content_Types].xml": the media type of each part.
class ContentTypes
{
public:
    /// Reads the content types of \a package. Returns false and sets \a error when the part is
    /// missing (the zip is then not an Office document) or malformed.
    bool read(ZipPackage& package, QString* error);

    /// Returns the content type of \a partName: its Override, else the Default of its extension.
    QString typeOf(const QString& partName) const;

private:
    QHash<QString, QString> m_defaults;  // lower-case extension -> type
    QHash<QString, QString> m_overrides; // lower-case normalised part name -> type
};

} // namespace plotvane::engine::package
