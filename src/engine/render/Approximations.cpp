#include "engine/render/Approximations.h"

#include "engine/render/FillsAndLines.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

using namespace plotvane::engine::model;


using namespace plotvane::engine::model;

namespace {

// Adds what of \a style is drawn in a simpler form to \a out, once each.
void collectUndrawn(const ShapeStyle& style, QStringList* out)
{
    auto add = [out](const QString& text) {
        if (!out->contains(text))
            out->append(text);
    };
    if (style.pictureFill)
        add(u"shapes filled with a picture are drawn in a plain colour"_s);
    if (style.pattern && !isKnownPattern(style.pattern->preset))
        add(u"the fill pattern \"%1\" is not known; it is drawn as a 50 percent pattern"_s.arg(style.pattern->preset));
}

} // namespace

QStringList undrawnFormatting(const Chart& chart)
{
    QStringList out;
    collectUndrawn(chart.chartArea, &out);
    collectUndrawn(chart.plotArea, &out);
    collectUndrawn(chart.title.shape, &out);
    collectUndrawn(chart.legend.shape, &out);
    for (const Axis& a : chart.axes)
        collectUndrawn(a.titleShape, &out);
    for (const ChartGroup& g : chart.groups) {
        // A series drawn as one line keeps the series' line along every point.
        const bool lines = g.type == ChartType::Line || g.type == ChartType::Line3D || g.type == ChartType::Scatter
                           || g.type == ChartType::Radar || g.type == ChartType::Stock;
        for (const Series& s : g.series) {
            collectUndrawn(s.style, &out);
            collectUndrawn(s.markerStyle, &out);
            for (const ShapeStyle& point : s.pointStyles) {
                collectUndrawn(point, &out);
                const bool ownLine = point.line || point.noLine || point.lineWidth >= 0 || !point.dash.isSolid();
                if (lines && ownLine && !out.contains(u"lines of single points are drawn as their series' line"_s))
                    out.append(u"lines of single points are drawn as their series' line"_s);
            }
            if (s.marker == MarkerSymbol::Picture && !out.contains(u"picture markers are drawn as squares"_s))
                out.append(u"picture markers are drawn as squares"_s);
            bool keys = s.labels.showLegendKey && s.labels.any();
            for (const DataLabels& l : s.pointLabels)
                keys = keys || (l.showLegendKey && l.any());
            if (keys && !out.contains(u"legend keys in data labels are not drawn"_s))
                out.append(u"legend keys in data labels are not drawn"_s);
        }
    }
    return out;
}

} // namespace plotvane::engine::render
