#include "engine/reader/xls/ChartReader.h"

#include "engine/reader/xls/Globals.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

void ChartReader::legend(const Record& r)
{
    Fields f(r);
    f.skip(16);
    const int type = f.u8();
    m_chart->legend.present = true;
    m_chart->legend.pos = type == 0   ? LegendPos::B
                          : type == 1 ? LegendPos::Tr
                          : type == 2 ? LegendPos::T
                          : type == 4 ? LegendPos::L
                                      : LegendPos::R;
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
    f.skip(16); // position
    const quint16 flags = f.u16();
    if (f.ok() && !(flags & 1))
        t.style.color = color;
    t.deleted = (flags & 0x0040) != 0;
    m_text = t;
}

void ChartReader::finishText(const TextBlock& t)
{
    if (t.defaultText >= 0) {
        // The chart's default text (2 and 3; 0 and 1 are the labels').
        if (t.defaultText >= 2)
            m_chart->textStyle = t.style;
        return;
    }
    if (t.parent == rt::Legend) {
        m_chart->legend.textStyle = t.style;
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
                a.axis.titleShape = t.frame;
            }
        break;
    }
    case DataLabel:
        if (t.series >= 0 && t.series < m_series.size()) {
            Series& s = m_series[t.series];
            DataLabels labels = t.point >= 0 ? s.labelsOf(t.point) : s.labels;
            labels.textStyle = t.style;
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
    if (m_text)
        m_text->layout = layout;
    else if (topOpener() == rt::Legend)
        m_chart->legend.layout = layout;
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
