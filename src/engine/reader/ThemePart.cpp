#include "engine/reader/ThemePart.h"

#include "engine/package/Xml.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::model;
using namespace plotvane::engine::package;


namespace {

// <a:srgbClr val> or <a:sysClr lastClr> inside a scheme colour element.
QColor schemeEntry(const pugi::xml_node& entry, const QColor& fallback)
{
    if (const pugi::xml_node srgb = xml::child(entry, "srgbClr"))
        return QColor(u"#"_s + xml::str(xml::attr(srgb, "val")));
    if (const pugi::xml_node sys = xml::child(entry, "sysClr")) {
        const QString last = xml::str(xml::attr(sys, "lastClr"));
        if (!last.isEmpty())
            return QColor(u"#"_s + last);
        return xml::str(xml::attr(sys, "val")) == u"window" ? QColor(Qt::white) : QColor(Qt::black);
    }
    return fallback;
}

// <a:fontScheme><a:majorFont|minorFont><a:latin typeface>
QString latinFace(const pugi::xml_node& fontScheme, const char* which, const QString& fallback)
{
    const QString face = xml::str(xml::attr(xml::child(xml::child(fontScheme, which), "latin"), "typeface"));
    return face.isEmpty() ? fallback : face;
}

} // namespace

bool readThemePart(ZipPackage& package, const QString& partName, Theme* theme, QString* error)
{
    pugi::xml_document doc;
    if (!xml::load(package, partName, &doc, error))
        return false;
    // <a:theme><a:themeElements><a:clrScheme>
    const pugi::xml_node elements = xml::child(doc.document_element(), "themeElements");
    const pugi::xml_node scheme = xml::child(elements, "clrScheme");
    theme->dk1 = schemeEntry(xml::child(scheme, "dk1"), theme->dk1);
    theme->lt1 = schemeEntry(xml::child(scheme, "lt1"), theme->lt1);
    theme->dk2 = schemeEntry(xml::child(scheme, "dk2"), theme->dk2);
    theme->lt2 = schemeEntry(xml::child(scheme, "lt2"), theme->lt2);
    static const char* const accents[] = {"accent1", "accent2", "accent3", "accent4", "accent5", "accent6"};
    for (std::size_t i = 0; i < 6; ++i)
        theme->accent[i] = schemeEntry(xml::child(scheme, accents[i]), theme->accent[i]);
    theme->hlink = schemeEntry(xml::child(scheme, "hlink"), theme->hlink);
    theme->folHlink = schemeEntry(xml::child(scheme, "folHlink"), theme->folHlink);
    const pugi::xml_node fonts = xml::child(elements, "fontScheme");
    theme->majorFont = latinFace(fonts, "majorFont", theme->majorFont);
    theme->minorFont = latinFace(fonts, "minorFont", theme->minorFont);
    return true;
}

} // namespace plotvane::engine::reader
