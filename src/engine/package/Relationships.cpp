#include "engine/package/Relationships.h"

#include "engine/package/Xml.h"
#include "engine/package/ZipPackage.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::package {

QString Relationships::partNameFor(const QString& sourcePart)
{
    const QString part = ZipPackage::normalized(sourcePart);
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    return folder + u"_rels/"_s + part.mid(slash + 1) + u".rels"_s;
}

QString Relationships::resolve(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(u'/'))
        return ZipPackage::normalized(target);
    const QString part = ZipPackage::normalized(sourcePart);
    const qsizetype slash = part.lastIndexOf(u'/');
    return ZipPackage::normalized((slash < 0 ? QString() : part.left(slash + 1)) + target);
}

bool Relationships::read(ZipPackage& package, const QString& sourcePart, QString* error)
{
    m_all.clear();
    const QString relsPart = partNameFor(sourcePart);
    if (!package.contains(relsPart))
        return true;
    pugi::xml_document doc;
    if (!xml::load(package, relsPart, &doc, error))
        return false;
    // <Relationships>
    for (const pugi::xml_node& r : doc.document_element().children()) {
        // <Relationship Id Type Target TargetMode>
        if (!xml::is(r, "Relationship"))
            continue;
        Relationship rel;
        rel.id = xml::str(r.attribute("Id"));
        const QString type = xml::str(r.attribute("Type"));
        rel.type = type.mid(type.lastIndexOf(u'/') + 1);
        rel.external = xml::str(r.attribute("TargetMode")) == u"External";
        const QString target = xml::str(r.attribute("Target"));
        rel.target = rel.external ? target : resolve(sourcePart, target);
        m_all.append(rel);
    }
    return true;
}

const Relationship* Relationships::byId(const QString& id) const
{
    for (const Relationship& r : m_all)
        if (r.id == id)
            return &r;
    return nullptr;
}

const Relationship* Relationships::byType(const QString& type) const
{
    for (const Relationship& r : m_all)
        if (r.type == type)
            return &r;
    return nullptr;
}

} // namespace plotvane::engine::package
