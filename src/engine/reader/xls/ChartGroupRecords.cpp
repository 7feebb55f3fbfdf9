#include "engine/reader/xls/ChartReader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

void ChartReader::chartFormat(const Record& r)
{
    Fields f(r);
    f.skip(16);
    const quint16 flags = f.u16();
    GroupEntry g;
    g.order = f.u16();
    g.axisParent = m_axisParent;
    g.group.varyColors = (flags & 1) != 0;
    m_groups.append(g);
}

void ChartReader::groupType(const Record& r)
{
    if (topOpener() != rt::ChartFormat || m_groups.isEmpty())
        return;
    GroupEntry& entry = m_groups.last();
    ChartGroup& g = entry.group;
    Fields f(r);
    switch (r.type) {
    case rt::Bar: {
        g.type = ChartType::Bar;
        const int overlap = f.i16();
        g.gapWidth = f.u16();
        const quint16 flags = f.u16();
        g.barDir = (flags & 1) ? BarDir::Bar : BarDir::Col;
        g.grouping = (flags & 4) ? Grouping::PercentStacked : (flags & 2) ? Grouping::Stacked : Grouping::Clustered;
        g.overlap = std::clamp(overlap, -100, 100);
        break;
    }
    case rt::Line:
    case rt::Area: {
        g.type = r.type == rt::Line ? ChartType::Line : ChartType::Area;
        const quint16 flags = f.u16();
        g.grouping = (flags & 2) ? Grouping::PercentStacked : (flags & 1) ? Grouping::Stacked : Grouping::Standard;
        break;
    }
    case rt::Pie: {
        g.firstSliceAng = f.u16() % 360;
        g.holeSize = std::clamp<int>(f.u16(), 0, 90);
        g.type = g.holeSize > 0 ? ChartType::Doughnut : ChartType::Pie;
        break;
    }
    case rt::Scatter: {
        g.bubbleScale = f.u16();
        g.bubbleSizeIsWidth = f.u16() == 2;
        g.type = (f.u16() & 1) ? ChartType::Bubble : ChartType::Scatter;
        g.scatterStyle = ScatterStyle::LineMarker;
        break;
    }
    case rt::Radar:
        g.type = ChartType::Radar;
        break;
    case rt::RadarArea:
        g.type = ChartType::Radar;
        g.radarStyle = RadarStyle::Filled;
        break;
    case rt::Surf:
        g.type = ChartType::Surface;
        g.wireframe = !(f.u16() & 0x0001); // fFillSurface
        break;
    case rt::BopPop:
        g.type = ChartType::OfPie;
        g.ofPie.type = f.u8() == 2 ? OfPieType::Bar : OfPieType::Pie;
        break;
    case rt::Chart3d:
        chart3d(r, &entry);
        break;
    case rt::DropBar:
        g.upDownBars = true;
        g.upDown.gapWidth = f.u16();
        break;
    default:
        break;
    }
}

void ChartReader::axis(const Record& r)
{
    AxisEntry a;
    a.parent = m_axisParent;
    a.type = std::min<int>(Fields(r).u16(), 2);
    m_axes.append(a);
}

void ChartReader::valueRange(const Record& r)
{
    if (topOpener() != rt::Axis || top()->index < 0)
        return;
    Fields f(r);
    Axis& a = m_axes[top()->index].axis;
    const double min = f.f64(), max = f.f64(), major = f.f64(), minor = f.f64(), cross = f.f64();
    const quint16 flags = f.u16();
    if (!f.ok())
        return;
    if (!(flags & 0x01))
        a.min = min;
    if (!(flags & 0x02))
        a.max = max;
    if (!(flags & 0x04) && major > 0)
        a.majorUnit = major;
    if (!(flags & 0x08) && minor > 0)
        a.minorUnit = minor;
    if (flags & 0x20)
        a.logBase = 10;
    if (flags & 0x40)
        a.orientation = Orientation::MaxMin;
    m_axes[top()->index].crossesMax = (flags & 0x80) != 0;
    if (!(flags & 0x10))
        m_axes[top()->index].crossValue = cross;
}

// AXCEXT: whether a category axis is a date axis (fDateAxis), or one by its categories
// (fAutoDate, as <c:auto val="1"> of a chart part), and the base unit of its dates unless
// automatic.
void ChartReader::dateRange(const Record& r)
{
    if (topOpener() != rt::Axis || top()->index < 0)
        return;
    Fields f(r);
    f.skip(12); // first, last and major and minor steps with their units, as last drawn
    const int baseUnit = f.u16();
    f.u16(); // where the other axis crosses, as a date
    const quint16 flags = f.u16();
    if (!f.ok())
        return;
    AxisEntry& entry = m_axes[top()->index];
    entry.axis.automaticType = (flags & 0x0080) != 0;
    entry.dateAxis = (flags & 0x0010) != 0 && !entry.axis.automaticType;
    if (!(flags & 0x0020) && baseUnit >= 0 && baseUnit <= 2)
        entry.axis.baseTimeUnit = baseUnit == 0 ? TimeUnit::Days : baseUnit == 1 ? TimeUnit::Months : TimeUnit::Years;
}

void ChartReader::categoryRange(const Record& r)
{
    if (topOpener() != rt::Axis || top()->index < 0)
        return;
    Fields f(r);
    AxisEntry& entry = m_axes[top()->index];
    const int crossCategory = f.u16();
    if (crossCategory > 1)
        entry.crossValue = crossCategory;
    f.u16(); // label interval: whether it is automatic is not stored here, so labels thin themselves
    if (const int marks = f.u16(); marks > 1 && marks <= 31999)
        entry.axis.tickMarkSkip = marks;
    const quint16 flags = f.u16();
    entry.betweenCategories = (flags & 1) != 0;
    entry.crossesMax = (flags & 2) != 0;
    if (flags & 4)
        entry.axis.orientation = Orientation::MaxMin;
}

void ChartReader::tick(const Record& r)
{
    if (topOpener() != rt::Axis || top()->index < 0)
        return;
    Fields f(r);
    m_axes[top()->index].hasTick = true;
    Axis& a = m_axes[top()->index].axis;
    auto mark = [](int v) {
        return v == 1 ? TickMark::In : v == 2 ? TickMark::Out : v == 3 ? TickMark::Cross : TickMark::None;
    };
    a.majorTickMark = mark(f.u8());
    a.minorTickMark = mark(f.u8());
    const int position = f.u8();
    a.tickLblPos = position == 0   ? TickLblPos::None
                   : position == 1 ? TickLblPos::Low
                   : position == 2 ? TickLblPos::High
                                   : TickLblPos::NextTo;
    f.u8();
    const std::optional<QColor> color = rgb(f);
    f.skip(16);
    const quint16 flags = f.u16();
    if (f.ok() && !(flags & 1))
        a.textStyle.color = color;
}

// CHART3D: the view of a 3-D group. A pie is tilted by the elevation and turned by the
// rotation, which stands in for its first slice angle; other groups keep the whole view.
void ChartReader::chart3d(const Record& r, GroupEntry* entry)
{
    Fields f(r);
    const int rotation = f.i16(), elevation = f.i16(), distance = f.i16();
    const int height = f.u16(), depth = f.u16(), gap = f.u16();
    const quint16 flags = f.u16();
    if (!f.ok())
        return;
    entry->threeD = true;
    entry->rotation = ((rotation % 360) + 360) % 360;
    entry->elevation = std::clamp(elevation, -90, 90);
    entry->distance = std::clamp(distance, 0, 240);
    entry->perspective = (flags & 0x0001) != 0;
    if (!(flags & 0x0004))
        entry->height = std::clamp(height, 5, 500);
    entry->depth = std::clamp(depth, 20, 2000);
    entry->gap = std::clamp(gap, 0, 500);
}

// CHART3DBARSHAPE: round or square bars (riser), tapering to a point at each bar or at the
// axis maximum (taper), for a group or, inside a DATAFORMAT, a series.
void ChartReader::barShape(const Record& r)
{
    Fields f(r);
    const int riser = f.u8(), taper = f.u8();
    if (!f.ok())
        return;
    const bool round = riser == 1;
    const BarShape shape = taper == 1   ? (round ? BarShape::Cone : BarShape::Pyramid)
                           : taper == 2 ? (round ? BarShape::ConeToMax : BarShape::PyramidToMax)
                                        : (round ? BarShape::Cylinder : BarShape::Box);
    if (topOpener() == rt::DataFormat && m_dataFormatSeries >= 0 && m_dataFormatPoint < 0)
        m_series[m_dataFormatSeries].shape = shape;
    else if (topOpener() == rt::ChartFormat && !m_groups.isEmpty())
        m_groups.last().group.shape = shape;
}

} // namespace plotvane::engine::reader::xls::chartstream
