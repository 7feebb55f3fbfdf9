#include "engine/package/ContentTypes.h"

#include "engine/package/Xml.h"
#include "engine/package/ZipPackage.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::package {

bool ContentTypes::read(ZipPackage& package, QString* error)
{
    const QString part = u"[Content_Types].xml"_s;
    if (!package.contains(part)) {
        *error = u"is not an Office Open XML workbook (the zip archive has no [Content_Types].xml)"_s;
        return false;
    }
    pugi::xml_document doc;
    if (!xml::load(package, part, &doc, error))
        return false;
    // <Types>
    for (const pugi::xml_node& n : doc.document_element().children()) {
        if (xml::is(n, "Default")) // <Default Extension ContentType>
            m_defaults.insert(xml::str(n.attribute("Extension")).toLower(), xml::str(n.attribute("ContentType")));
        else if (xml::is(n, "Override")) // <Override PartName ContentType>
            m_overrides.insert(ZipPackage::normalized(xml::str(n.attribute("PartName"))).toLower(),
                               xml::str(n.attribute("ContentType")));
    }
    return true;
}

QString ContentTypes::typeOf(const QString& partName) const
{
    const QString name = ZipPackage::normalized(partName).toLower();
    const auto it = m_overrides.constFind(name);
    if (it != m_overrides.constEnd())
        return *it;
    return m_defaults.value(name.mid(name.lastIndexOf(u'.') + 1));
}

} // namespace plotvane::engine::package
