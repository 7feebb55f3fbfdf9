#pragma once

#include <QList>
#include <QString>

namespace plotvane::engine::package {

class ZipPackage;

/// One relationship of a part: its id, its type's last path segment ("worksheet", "chart",
/// "drawing", ...; the same in transitional and strict files) and the part it targets.
struct Relationship
{
    QString id;
    QString type;
    QString target; ///< Normalised part name, or the URI as written when external.
    bool external = false;
};

/// The relationships of one source part (the part's "_rels/<name>.rels").
class Relationships
{
public:
    /// Reads the relationships of \a sourcePart ("" for the package itself). A missing
    /// relationships part gives an empty set, which is not an error; a malformed one returns
    /// false and sets \a error.
    bool read(ZipPackage& package, const QString& sourcePart, QString* error);

    /// Returns the relationship with \a id, or nullptr.
    const Relationship* byId(const QString& id) const;
    /// Returns the first relationship of \a type, or nullptr.
    const Relationship* byType(const QString& type) const;
    const QList<Relationship>& all() const { return m_all; }

    /// Returns the name of the relationships part of \a sourcePart.
    static QString partNameFor(const QString& sourcePart);
    /// Resolves \a target as written in the relationships of \a sourcePart.
    static QString resolve(const QString& sourcePart, const QString& target);

private:
    QList<Relationship> m_all;
};

} // namespace plotvane::engine::package
