#include "engine/render/Approximations.h"

#include "engine/render/ChartFamily.h"
#include "engine/render/FillsAndLines.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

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

// Collects the issues of one chart in the order they are reported.
class Report
{
public:
    explicit Report(const Chart& chart)
        : m_chart(chart)
    {}

    Issues take()
    {
        run();
        return std::move(m_issues);
    }

private:
    void issue(Issue::Severity severity, const QString& text) { m_issues.append({severity, text}); }

    void run()
    {
        bool labels = false;
        for (const ChartGroup& g : m_chart.groups) {
            // Labels are drawn for every family but surfaces.
            const bool drawn = familyOf(g.type) != Family::Surface;
            for (const Series& s : g.series) {
                labels = labels || ((s.dataLabels || s.showsLabels()) && !drawn);
            }
        }
        reportUndrawnTrendlinesAndErrorBars();
        if (labels)
            issue(Issue::Severity::Warning, u"data labels are not drawn yet"_s);
        for (const QString& text : undrawnFormatting(m_chart))
            issue(Issue::Severity::Warning, text);
        reportUndrawnParts();
        for (const ChartGroup& g : m_chart.groups) {
            const QString name = chartTypeName(g.type);
            switch (g.type) {
            case ChartType::Bar3D:
            case ChartType::Line3D:
            case ChartType::Area3D:
                issue(Issue::Severity::Info, u"the 3-D chart (%1) is drawn in its 2-D form"_s.arg(name));
                break;
            case ChartType::Surface3D:
                issue(Issue::Severity::Info, u"the 3-D surface chart is drawn as its contour view, seen from above"_s);
                break;
            default:
                break;
            }
        }
    }

    // Several chart groups share one plot only when all have axes; otherwise the first is drawn.
    // Data tables and shapes drawn over the chart are not drawn.
    void reportUndrawnParts()
    {
        const bool firstHasAxes =
            !m_chart.groups.isEmpty() && familyOf(m_chart.groups.first().type) == Family::Cartesian;
        for (qsizetype i = 1; i < m_chart.groups.size(); ++i) {
            const ChartGroup& g = m_chart.groups[i];
            if (!firstHasAxes || familyOf(g.type) != Family::Cartesian)
                issue(Issue::Severity::Warning, u"the chart group %1 is not drawn: of several chart groups without "
                                                "axes only the first is drawn yet"_s.arg(chartTypeName(g.type)));
        }
        for (const ChartGroup& g : m_chart.groups)
            if (g.barSeriesLines) {
                issue(Issue::Severity::Warning, u"series lines between stacked bars are not drawn yet"_s);
                break;
            }
        if (m_chart.dataTable)
            issue(Issue::Severity::Warning, u"the data table under the plot is not drawn yet"_s);
        if (m_chart.userShapes)
            issue(Issue::Severity::Warning, u"shapes drawn over the chart are not drawn yet"_s);
    }

    // Trendlines and error bars are drawn on charts with axes; those of other chart types, and
    // error bars of 100% stacked groups, are not.
    void reportUndrawnTrendlinesAndErrorBars()
    {
        bool trendlines = false, errorBars = false, percentErrorBars = false;
        for (const ChartGroup& g : m_chart.groups) {
            const bool drawn =
                familyOf(g.type) == Family::Cartesian && familyOf(m_chart.groups.first().type) == Family::Cartesian;
            const bool percent = g.grouping == Grouping::PercentStacked && !isXY(g.type);
            for (const Series& s : g.series) {
                trendlines = trendlines || (!s.trendlines.isEmpty() && !drawn);
                errorBars = errorBars || (!s.errorBars.isEmpty() && !drawn);
                percentErrorBars = percentErrorBars || (!s.errorBars.isEmpty() && drawn && percent);
            }
        }
        if (trendlines)
            issue(Issue::Severity::Warning, u"trendlines of charts without axes are not drawn yet"_s);
        if (errorBars)
            issue(Issue::Severity::Warning, u"error bars of charts without axes are not drawn yet"_s);
        if (percentErrorBars)
            issue(Issue::Severity::Warning, u"error bars of 100% stacked charts are not drawn yet"_s);
    }

    const Chart& m_chart;
    Issues m_issues;
};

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

Issues approximations(const Chart& chart)
{
    return Report(chart).take();
}

} // namespace plotvane::engine::render
