#include "engine/reader/xls/ChartReader.h"

#include "engine/reader/xls/Globals.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

void ChartReader::legend(const Record& r)
{
    // The LEGEND of a data table (in the DAT block) gives the table's series keys, not a
    // legend of the chart.
    m_legendPlace = LegendPlace();
    m_legendPlace.ofDataTable = topOpener() == rt::Dat;
    if (m_legendPlace.ofDataTable)
        return;
    Fields f(r);
    const qint32 x = f.i32(), y = f.i32(), width = f.i32(), height = f.i32();
    const int type = f.u8();
    f.u8(); // spacing
    const quint16 flags = f.u16();
    m_chart->legend.present = true;
    m_chart->legend.pos = type == 0   ? LegendPos::B
                          : type == 1 ? LegendPos::Tr
                          : type == 2 ? LegendPos::T
                          : type == 4 ? LegendPos::L
                                      : LegendPos::R;
    m_legendPlace.automatic = !f.ok() || (flags & 0x0001) != 0; // fAutoPosition
    m_legendPlace.rect = QRectF(x, y, width, height);
}

namespace {

// Returns \a rect, in SPRC, as fractions of the chart, each kept inside it.
QRectF chartFractions(const QRectF& rect)
{
    auto fraction = [](double v) { return std::clamp(v / SprcPerChart, 0.0, 1.0); };
    return QRectF(fraction(rect.x()), fraction(rect.y()), fraction(rect.width()), fraction(rect.height()));
}

// A manual layout that puts an element's top left corner, and when \a sized its size, where
// \a place (fractions of the chart) says.
ManualLayout placedAt(const QRectF& place, bool sized)
{
    ManualLayout layout;
    layout.present = true;
    layout.xEdge = layout.yEdge = true;
    layout.x = place.x();
    layout.y = place.y();
    if (sized && place.width() > 0 && place.height() > 0) {
        layout.w = place.width();
        layout.h = place.height();
    }
    return layout;
}

// TRot: 0 to 90 degrees counterclockwise, 91 to 180 clockwise (less 90), 255 letters stacked
// upright; the model turns clockwise.
void applyRotation(int trot, TextStyle* style)
{
    if (trot == 255)
        style->vert = TextVert::WordArtVert;
    else if (trot >= 0 && trot <= 90)
        style->rotation = -trot;
    else if (trot <= 180)
        style->rotation = trot - 90;
}

} // namespace

// POS: where a legend or a title of a workbook Excel 97-2003 saved stands when the user moved
// it. Excel 2007 and later give the same place as a manual layout (CRTLAYOUT12), which wins.
void ChartReader::position(const Record& r)
{
    Fields f(r);
    const int topLeft = f.u16(), bottomRight = f.u16();
    const int x = f.i16();
    f.u16();
    const int y = f.i16();
    f.u16();
    const int width = f.i16();
    f.u16();
    const int height = f.i16();
    if (!f.ok())
        return;
    constexpr int ByParent = 2, ByChart = 5, Absolute = 1; // position modes
    if (m_text && topOpener() == rt::Text) {
        // An attached label's offsets from its automatic place; TEXT holds where that put it.
        m_text->moved = topLeft == ByParent && (x != 0 || y != 0);
    } else if (topOpener() == rt::Legend) {
        m_legendPlace.positioned = topLeft == ByChart;
        m_legendPlace.sized = topLeft == ByChart && bottomRight == Absolute;
    } else if (topOpener() == rt::AxisParent && top()->index == 0 && topLeft == ByParent && bottomRight == ByParent
               && width > 0 && height > 0) {
        m_plotArea = chartFractions(QRectF(x, y, width, height));
    }
}

// A legend the user moved in Excel 97-2003 stands where its POS puts it (and at the size it
// gives, when it gives one); Excel 2007 and later write a CRTLAYOUT12 instead, read as it is.
// The frame it leaves out is Excel's automatic one.
void ChartReader::finishLegend()
{
    const LegendPlace& place = m_legendPlace;
    if (place.ofDataTable)
        return;
    // A legend without a FRAME has Excel's automatic one: a hairline black border round a
    // white box (15573.xls, as Excel 2013 saved it again: <a:ln w="3175">, white fill).
    if (!place.framed) {
        m_chart->legend.shape.line = QColor(Qt::black);
        m_chart->legend.shape.lineWidth = 0.25;
        m_chart->legend.shape.fill = QColor(Qt::white);
    }
    if (place.automatic || !place.positioned || place.layoutGiven)
        return;
    m_chart->legend.layout = placedAt(chartFractions(place.rect), place.sized);
}

// The plot area of a workbook Excel 97-2003 saved stands where its POS says: the box of the
// primary axes with their labels, as Excel 2013 turns it into a manual layout of the plot when
// it saves the chart as a chart part (15573.xls, 45784.xls). Excel 2007 and later give the
// plot's layout in CRTLAYOUT12A instead, automatic or not.
void ChartReader::finishPlotArea()
{
    if (m_plotLayoutGiven || !m_manualPlotArea || !m_plotArea)
        return;
    ManualLayout layout = placedAt(*m_plotArea, true);
    layout.inner = false;
    m_chart->plotLayout = layout;
}

void ChartReader::text(const Record& r)
{
    TextBlock t;
    t.parent = topOpener();
    t.parentIndex = top() ? top()->index : -1;
    t.defaultText = m_last == rt::DefaultText ? m_defaultText : -1;
    Fields f(r);
    f.skip(4); // alignment and background mode
    const std::optional<QColor> color = rgb(f);
    const qint32 x = f.i32(), y = f.i32(), width = f.i32(), height = f.i32();
    const quint16 flags = f.u16();
    f.u16(); // icvText
    f.u16(); // data label placement
    const int trot = f.u16();
    if (f.ok() && !(flags & 1))
        t.style.color = color;
    t.deleted = (flags & 0x0040) != 0;
    t.rotation = f.ok() ? trot : 0;
    t.lastPlace = chartFractions(QRectF(x, y, width, height));
    m_text = t;
}

void ChartReader::finishText(const TextBlock& given)
{
    TextBlock t = given;
    if (t.moved && !t.layoutGiven && !t.layout.present)
        t.layout = placedAt(t.lastPlace, false);
    if (t.defaultText >= 0) {
        // The chart's default text (2 and 3; 0 and 1 are the labels').
        if (t.defaultText >= 2)
            m_chart->textStyle = t.style;
        return;
    }
    if (t.parent == rt::Legend) {
        (m_legendPlace.ofDataTable ? m_chart->dataTableFormat.textStyle : m_chart->legend.textStyle) = t.style;
        return;
    }
    switch (t.link) {
    case ChartTitle:
        // A title the user deleted stays away, automatic or not.
        if (t.deleted)
            break;
        m_chart->title.present = true;
        m_chart->title.text = t.text;
        m_chart->title.textStyle = t.style;
        // A title without a font of its own is set in the chart's default text, not in the
        // larger bold font a chart part's automatic title takes (50939.xls: "Test results" in
        // 10 pt, as LibreOffice shows it too).
        if (!t.ownFont && m_chart->textStyle.size > 0) {
            m_chart->title.textStyle = m_chart->textStyle;
            if (t.style.color)
                m_chart->title.textStyle.color = t.style.color;
        }
        applyRotation(t.rotation, &m_chart->title.textStyle);
        m_chart->title.shape = t.frame;
        m_chart->title.layout = t.layout;
        break;
    case ValueAxisTitle:
    case CategoryAxisTitle:
    case SeriesAxisTitle: {
        if (t.deleted)
            break;
        const int type = t.link == CategoryAxisTitle ? 0 : t.link == ValueAxisTitle ? 1 : 2;
        const int parent = t.parent == rt::AxisParent ? t.parentIndex : 0;
        for (AxisEntry& a : m_axes)
            if (a.parent == parent && a.type == type) {
                a.axis.title = t.hasText ? t.text : u"Axis Title"_s;
                a.axis.titleStyle = t.style;
                applyRotation(t.rotation, &a.axis.titleStyle);
                a.axis.titleShape = t.frame;
                a.axis.titleLayout = t.layout;
            }
        break;
    }
    case DataLabel:
        if (t.series >= 0 && t.series < m_series.size()) {
            Series& s = m_series[t.series];
            DataLabels labels = t.point >= 0 ? s.labelsOf(t.point) : s.labels;
            labels.textStyle = t.style;
            TextStyle turned;
            applyRotation(t.rotation, &turned);
            labels.rotation = turned.rotation.value_or(0);
            if (t.format) {
                labels.formatCode = *t.format;
                labels.sourceLinked = false;
            }
            if (t.separator)
                labels.separator = *t.separator;
            if (t.point >= 0) {
                if (t.hasText)
                    labels.text = t.text;
                labels.layout = t.layout;
                if (t.deleted)
                    labels = DataLabels();
                s.pointLabels[t.point] = labels;
            } else {
                s.labels = labels;
            }
        }
        break;
    default:
        break;
    }
}

namespace {

// The four modes and values of CRTLAYOUT12 and CRTLAYOUT12A from \a f's position: each mode
// 0 (automatic), 1 (factor: moved from, or sized as a fraction of, the chart) or 2 (edge).
ManualLayout readLayout(Fields& f)
{
    const int xMode = f.u16(), yMode = f.u16(), wMode = f.u16(), hMode = f.u16();
    const double x = f.f64(), y = f.f64(), w = f.f64(), h = f.f64();
    ManualLayout layout;
    if (!f.ok())
        return layout;
    auto set = [](int mode, double value, bool* edge, std::optional<double>* target) {
        if ((mode == 1 || mode == 2) && std::isfinite(value)) {
            *edge = mode == 2;
            *target = value;
        }
    };
    set(xMode, x, &layout.xEdge, &layout.x);
    set(yMode, y, &layout.yEdge, &layout.y);
    set(wMode, w, &layout.wEdge, &layout.w);
    set(hMode, h, &layout.hEdge, &layout.h);
    layout.present = layout.x || layout.y || layout.w || layout.h;
    return layout;
}

} // namespace

// CRTLAYOUT12: the manual layout Excel 2007 and later give a title, a data label or the legend.
void ChartReader::layout12(const Record& r)
{
    Fields f(r, 12 + 4 + 2); // future record header, checksum, auto layout type
    const ManualLayout layout = readLayout(f);
    if (m_text) {
        m_text->layout = layout;
        m_text->layoutGiven = true;
    } else if (topOpener() == rt::Legend) {
        m_chart->legend.layout = layout;
        m_legendPlace.layoutGiven = true;
    }
}

// CRTLAYOUT12A: the manual layout of the plot area, of the plot alone (inner) or with its
// axes' labels.
void ChartReader::plotLayout(const Record& r)
{
    Fields f(r, 12 + 4);
    const bool inner = (f.u16() & 1) != 0;
    f.skip(8); // the plot's corners as last drawn
    ManualLayout layout = readLayout(f);
    layout.inner = inner;
    if (m_axisParent == 0 || !m_chart->plotLayout.present)
        m_chart->plotLayout = layout;
    m_plotLayoutGiven = true;
}

// ALRUNS: a title's rich text runs, each from a character on in a font of its own. The model
// keeps one style for a text, so the first run's font is the title's, as for charts in parts.
void ChartReader::richRuns(const Record& r)
{
    if (!m_text)
        return;
    Fields f(r);
    const int runs = f.u16();
    const int first = f.u16(), font = f.u16();
    if (!f.ok() || runs < 1 || first != 0)
        return;
    const std::optional<QColor> own = m_text->style.color;
    const Font* run = m_globals.font(font);
    m_text->style = fontStyle(font);
    m_text->ownFont = true;
    if (!run || run->color == 0x7FFF)
        m_text->style.color = own;
}

// DATALABEXTCONTENTS: what a data label shows, and the separator between its parts.
void ChartReader::labelContents(const Record& r)
{
    if (!m_text)
        return;
    Fields f(r, 12);
    f.u16();
    const QString separator = f.longString();
    if (f.ok())
        m_text->separator = separator;
}

} // namespace plotvane::engine::reader::xls::chartstream
