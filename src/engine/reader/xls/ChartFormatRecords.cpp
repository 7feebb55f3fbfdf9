#include "engine/reader/xls/ChartReader.h"

#include "engine/reader/xls/Globals.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

std::optional<QColor> rgb(Fields& f)
{
    const int red = f.u8(), green = f.u8(), blue = f.u8();
    f.u8();
    return QColor(red, green, blue);
}

// Where a LINEFORMAT or AREAFORMAT goes: the block it stands in says.
ShapeStyle* ChartReader::formatTarget()
{
    switch (topOpener()) {
    case rt::Frame:
        if (topOpener(1) == rt::Chart)
            return &m_chart->chartArea;
        if (topOpener(1) == rt::Legend)
            return &m_chart->legend.shape;
        if (topOpener(1) == rt::Text && m_text)
            return &m_text->frame;
        return &m_scratch;
    case PlotAreaFrame:
        return m_axisParent == 0 ? &m_chart->plotArea : &m_scratch;
    case rt::DataFormat:
        if (m_dataFormatOfGroup)
            return &m_groups.last().seriesDefault;
        if (m_dataFormatSeries < 0)
            return &m_scratch;
        if (m_dataFormatPoint >= 0)
            return &m_series[m_dataFormatSeries].pointStyles[m_dataFormatPoint];
        return &m_series[m_dataFormatSeries].style;
    case rt::Axis:
        if (top()->index < 0)
            return &m_scratch;
        return m_axisLine == 1   ? &m_axes[top()->index].axis.gridlines
               : m_axisLine == 2 ? &m_axes[top()->index].axis.minorGridlineStyle
               : m_axisLine == 0 ? &m_axes[top()->index].axis.line
                                 : &m_scratch;
    case rt::ChartFormat:
        if (m_groups.isEmpty())
            return &m_scratch;
        return m_chartLine == 0   ? &m_groups.last().group.dropLineStyle
               : m_chartLine == 1 ? &m_groups.last().group.hiLowLineStyle
                                  : &m_scratch;
    default:
        return &m_scratch;
    }
}

void ChartReader::lineFormat(const Record& r)
{
    Fields f(r);
    const std::optional<QColor> color = rgb(f);
    const int pattern = f.u16();
    const int weight = f.i16();
    const quint16 flags = f.u16();
    if (!f.ok())
        return;
    ShapeStyle* s = formatTarget();
    const bool automatic = (flags & 1) != 0;
    if (pattern == 5) {
        s->noLine = true;
        return;
    }
    s->noLine = false;
    // A series' automatic line is left to applyAutomaticFormats(), which knows its place; other
    // automatic lines keep the colour Excel resolved them to, but not a made-up width.
    if (automatic && topOpener() == rt::DataFormat)
        return;
    s->line = color;
    if (!automatic)
        s->lineWidth = weight < 0 ? 0.25 : weight == 0 ? 0.75 : weight == 1 ? 1.5 : 2.25;
    switch (pattern) {
    case 1:
        s->dash.preset = PresetDash::Dash;
        break;
    case 2:
        s->dash.preset = PresetDash::SysDot;
        break;
    case 3:
        s->dash.preset = PresetDash::DashDot;
        break;
    case 4:
        s->dash.preset = PresetDash::SysDashDotDot;
        break;
    default:
        s->dash.preset = PresetDash::Solid;
        break;
    }
}

void ChartReader::areaFormat(const Record& r)
{
    Fields f(r);
    const std::optional<QColor> fore = rgb(f);
    rgb(f);
    const int pattern = f.u16();
    const quint16 flags = f.u16();
    if (!f.ok() || ((flags & 1) && topOpener() == rt::DataFormat))
        return;
    ShapeStyle* s = formatTarget();
    if (pattern == 0) {
        s->noFill = true;
        s->fill.reset();
        return;
    }
    s->noFill = false;
    // An automatic chart area is the window's background, white, whatever colour the file
    // gives beside the flag (15573.xls: E8E8E8, which Excel shows white).
    s->fill = (flags & 1) && s == &m_chart->chartArea ? QColor(Qt::white) : fore;
}

// GELFRAME: the fill as Excel 2007 and later set it, in OfficeArt shape properties, which
// replaces the AREAFORMAT before it (that holds the nearest palette colour).
void ChartReader::gelFrame(const Record& r)
{
    constexpr int FillColor = 0x0181, FillBooleans = 0x01BF, FillType = 0x0180;
    constexpr quint32 Filled = 0x10, UseFilled = 0x100000;
    Fields f(r);
    const quint16 verInst = f.u16();
    if (f.u16() != 0xF00B) // OfficeArtFOPT
        return;
    f.u32();
    std::optional<QColor> color;
    int type = 0;
    bool filled = true;
    for (int i = 0; i < (verInst >> 4) && f.remaining() >= 6; ++i) {
        const int id = f.u16() & 0x3FFF;
        const quint32 value = f.u32();
        if (id == FillColor && !(value & 0x08000000)) // not a colour of the theme's scheme
            color = (value & 0x01000000)
                        ? m_globals.color(int(value & 0xFFFF))
                        : QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
        else if (id == FillType)
            type = int(value);
        else if (id == FillBooleans && (value & UseFilled))
            filled = (value & Filled) != 0;
    }
    // Solid fills and the first colour of shaded ones; pictures and patterns keep AREAFORMAT's.
    if (!filled || !color || (type != 0 && type < 4))
        return;
    ShapeStyle* s = formatTarget();
    s->noFill = false;
    s->fill = color;
}

void ChartReader::markerFormat(const Record& r)
{
    if (m_dataFormatSeries < 0)
        return;
    Fields f(r);
    const std::optional<QColor> line = rgb(f);
    const std::optional<QColor> fill = rgb(f);
    const int kind = f.u16();
    const quint16 flags = f.u16();
    f.u16();
    f.u16();
    const quint32 size = f.u32();
    if (!f.ok())
        return;
    static const MarkerSymbol symbols[] = {
        MarkerSymbol::None, MarkerSymbol::Square, MarkerSymbol::Diamond, MarkerSymbol::Triangle, MarkerSymbol::X,
        MarkerSymbol::Star, MarkerSymbol::Dash,   MarkerSymbol::Dash,    MarkerSymbol::Circle,   MarkerSymbol::Plus};
    const MarkerSymbol symbol = kind >= 0 && kind < 10 ? symbols[kind] : MarkerSymbol::Auto;
    ShapeStyle style;
    const bool automatic = (flags & 1) != 0;
    if (flags & 0x10)
        style.noFill = true;
    else if (!automatic)
        style.fill = fill;
    if (flags & 0x20)
        style.noLine = true;
    else if (!automatic)
        style.line = line;
    const int points = int(std::clamp<quint32>(size / 20, 2, 72));
    Series& s = m_series[m_dataFormatSeries];
    if (m_dataFormatPoint >= 0) {
        s.pointMarkers[m_dataFormatPoint] = PointMarker{symbol, points, style};
    } else {
        s.marker = symbol;
        s.markerSize = points;
        s.markerStyle = style;
    }
}

void ChartReader::attachedLabel(const Record& r)
{
    if (m_dataFormatSeries < 0)
        return;
    const quint16 flags = Fields(r).u16();
    Series& s = m_series[m_dataFormatSeries];
    DataLabels labels = m_dataFormatPoint >= 0 ? s.labelsOf(m_dataFormatPoint) : s.labels;
    labels.showVal = (flags & 0x01) != 0;
    labels.showPercent = (flags & 0x02) != 0 || (flags & 0x04) != 0;
    labels.showCatName = (flags & 0x10) != 0 || (flags & 0x04) != 0;
    labels.showBubbleSize = (flags & 0x20) != 0;
    labels.showSerName = (flags & 0x40) != 0;
    if (m_dataFormatPoint >= 0) {
        s.pointLabels[m_dataFormatPoint] = labels;
    } else {
        s.labels = labels;
        s.dataLabels = labels.any();
    }
}

} // namespace plotvane::engine::reader::xls::chartstream
