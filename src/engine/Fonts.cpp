#include "engine/Fonts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace plotvane::engine {

QString metricCompatibleFamily(const QString& family)
{
    static const QHash<QString, QString> map = {
        {u"calibri"_s, u"Carlito"_s},
        {u"calibri light"_s, u"Carlito"_s},
        {u"cambria"_s, u"Caladea"_s},
        {u"arial"_s, u"Liberation Sans"_s},
        {u"helvetica"_s, u"Liberation Sans"_s},
        {u"arial narrow"_s, u"Liberation Sans Narrow"_s},
        {u"times new roman"_s, u"Liberation Serif"_s},
        {u"times"_s, u"Liberation Serif"_s},
        {u"courier new"_s, u"Liberation Mono"_s},
    };
    return map.value(family.toLower(), family.isEmpty() ? u"Carlito"_s : family);
}

QFont officeFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(metricCompatibleFamily(family));
    font.setStyleHint(QFont::SansSerif);
    // Chart text is laid out at 96 DPI whatever the screen: sizes are given in pixels.
    if (pointSize > 0)
        font.setPixelSize(std::max(1, int(std::lround(pointSize * 96.0 / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace plotvane::engine
