#include "engine/reader/StylesPart.h"

#include "engine/package/Xml.h"

#include <QList>

namespace plotvane::engine::reader {

using namespace plotvane::engine::package;

namespace {

// <cellStyles><cellStyle builtinId="0" xfId>: the xf of the Normal style.
int normalStyleXf(const pugi::xml_node& styleSheet)
{
    int xf = 0;
    xml::forEachChild(xml::child(styleSheet, "cellStyles"), [&](const pugi::xml_node& s) {
        const pugi::xml_attribute builtin = xml::attr(s, "builtinId");
        if (xml::is(s, "cellStyle") && builtin && builtin.as_int(-1) == 0)
            xf = xml::attr(s, "xfId").as_int(0);
    });
    return xf;
}

// <cellStyleXfs><xf fontId>
int fontIdOfStyleXf(const pugi::xml_node& styleSheet, int xfIndex)
{
    int i = 0;
    int fontId = 0;
    xml::forEachChild(xml::child(styleSheet, "cellStyleXfs"), [&](const pugi::xml_node& xf) {
        if (xml::is(xf, "xf") && i++ == xfIndex)
            fontId = xml::attr(xf, "fontId").as_int(0);
    });
    return fontId;
}

} // namespace

bool StylesPart::read(ZipPackage& package, const QString& partName, QString* error)
{
    pugi::xml_document doc;
    if (!xml::load(package, partName, &doc, error))
        return false;
    const pugi::xml_node styleSheet = doc.document_element();
    const int fontId = fontIdOfStyleXf(styleSheet, normalStyleXf(styleSheet));
    // <fonts><font><sz val/><name val/></font>
    int i = 0;
    xml::forEachChild(xml::child(styleSheet, "fonts"), [&](const pugi::xml_node& font) {
        if (!xml::is(font, "font") || i++ != fontId)
            return;
        normalFontName = xml::val(font, "name", normalFontName);
        normalFontSize = xml::valDouble(font, "sz", normalFontSize);
    });
    return true;
}

} // namespace plotvane::engine::reader
