#include "engine/reader/xls/ChartStream.h"

#include "engine/reader/xls/ChartReader.h"
#include "engine/reader/xls/Globals.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

using namespace plotvane::engine::model;

namespace {

// Points past this many are not given colours of their own.
constexpr int MaxPoints = chartstream::MaxPoints;

// The automatic colours of series and points: palette entries 24 to 31 fill, 32 to 39 draw
// lines, each list taken after the other for series beyond the eighth.
QColor automaticColor(const Globals& globals, int index, bool line)
{
    const int i = index % 16;
    const int entry = (i < 8) == line ? 32 + i % 8 : 24 + i % 8;
    return globals.color(entry).value_or(QColor(Qt::black));
}

bool drawnAsLines(ChartType type, const ChartGroup& group)
{
    return type == ChartType::Line || type == ChartType::Line3D || type == ChartType::Scatter
           || type == ChartType::Stock || (type == ChartType::Radar && group.radarStyle != RadarStyle::Filled);
}

} // namespace

void applyAutomaticFormats(Chart* chart, const Globals& globals)
{
    // The automatic markers, in the order series take them.
    static const MarkerSymbol symbols[] = {MarkerSymbol::Diamond, MarkerSymbol::Square, MarkerSymbol::Triangle,
                                           MarkerSymbol::X,       MarkerSymbol::Star,   MarkerSymbol::Dash,
                                           MarkerSymbol::Dash,    MarkerSymbol::Circle, MarkerSymbol::Plus};
    for (ChartGroup& g : chart->groups) {
        const bool lines = drawnAsLines(g.type, g);
        const bool pointColors = g.varyColors && g.series.size() == 1 && !lines;
        for (Series& s : g.series) {
            if (lines) {
                if (!s.style.line && !s.style.noLine)
                    s.style.line = automaticColor(globals, s.index, true);
                // An automatic line of a workbook Excel 2003 or earlier saved is Excel's single
                // weight, 1 pt (45784.xls saved by Excel 2013 as .xlsb: <a:ln w="12700">);
                // Excel 2007 and later keep the 2.25 pt of their chart styles (WithThreeCharts).
                if (s.style.lineWidth < 0 && globals.savedBy < 4)
                    s.style.lineWidth = 1;
                if (s.marker == MarkerSymbol::Auto)
                    s.marker = symbols[s.index % 9];
                const std::optional<QColor> color =
                    s.style.line ? s.style.line : automaticColor(globals, s.index, true);
                if (!s.markerStyle.fill && !s.markerStyle.noFill)
                    s.markerStyle.fill = color;
                if (!s.markerStyle.line && !s.markerStyle.noLine)
                    s.markerStyle.line = color;
                continue;
            }
            // Filled series and slices: a thin black border unless they set their own.
            auto border = [](ShapeStyle* style) {
                if (!style->line && !style->noLine) {
                    style->line = QColor(Qt::black);
                    style->lineWidth = 0.75;
                }
            };
            if (!s.style.fill && !s.style.noFill && !pointColors)
                s.style.fill = automaticColor(globals, s.index, false);
            border(&s.style);
            if (pointColors)
                for (int p = 0; p < std::min(s.values.pointCount, MaxPoints); ++p) {
                    ShapeStyle& point = s.pointStyles[p];
                    if (!point.fill && !point.noFill)
                        point.fill = s.style.fill.value_or(automaticColor(globals, p, false));
                    border(&point);
                }
        }
    }
}

} // namespace plotvane::engine::reader::xls
