#include "engine/reader/SharedStringsPart.h"

#include "engine/package/Xml.h"

namespace plotvane::engine::reader {

using namespace plotvane::engine::package;

namespace {

// <si>: either <t> or rich runs <r><t>; phonetic runs <rPh> are not part of the text.
QString stringItem(const pugi::xml_node& si)
{
    QString text;
    xml::forEachChild(si, [&](const pugi::xml_node& c) {
        if (xml::is(c, "t"))
            text += xml::stringText(c);
        else if (xml::is(c, "r"))
            text += xml::stringText(xml::child(c, "t"));
    });
    return text;
}

} // namespace

bool readSharedStringsPart(ZipPackage& package, const QString& partName, QStringList* strings, QString* error)
{
    pugi::xml_document doc;
    if (!xml::load(package, partName, &doc, error))
        return false;
    // <sst><si>
    xml::forEachChild(doc.document_element(), [&](const pugi::xml_node& si) {
        if (xml::is(si, "si"))
            strings->append(stringItem(si));
    });
    return true;
}

} // namespace plotvane::engine::reader
