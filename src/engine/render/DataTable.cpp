#include "engine/render/DataTable.h"

#include "engine/render/ChartFamily.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/ElementFormats.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/Units.h"
#include "engine/render/series/GroupValues.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

namespace {

constexpr double TextSize = 10; // points: the table's text unless it sets its own
// Measured on a 10 pt table: rows 15.75 pt high, the text 2 pt in from the name column's left
// line and 3 pt from its right one, the table's left edge 17 pt in from the chart's: 11 pt
// inside the padding where a value axis' labels would start.
constexpr double RowPadding = pointsToPixels(3.5); // above and below a row's line of text, together
constexpr double NamePadding = pointsToPixels(5);  // left and right of a series name, together
constexpr double NameInset = pointsToPixels(2);    // left of a series name
constexpr double EdgeGap = pointsToPixels(11);     // between the plot area's left edge and the table's
constexpr double KeySize = pointsToPixels(5.5);    // a legend key's square, as in the legend
constexpr double KeyGap = pointsToPixels(2.5);     // between a key and its series' name
constexpr double CellPadding = pointsToPixels(2);  // left and right of a category name, each

// The first group of categories laid out along the bottom, or nothing.
const ChartGroup* tableGroup(const Chart& chart)
{
    if (chart.groups.isEmpty())
        return nullptr;
    const ChartGroup& g = chart.groups.first();
    if (familyOf(g.type) != Family::Cartesian || isXY(g.type))
        return nullptr;
    if ((g.type == ChartType::Bar || g.type == ChartType::Bar3D) && g.barDir == BarDir::Bar)
        return nullptr;
    return &g;
}

} // namespace

DataTable::DataTable(const Chart& chart, const ChartStyle& style)
    : m_format(chart.dataTableFormat)
{
    const ChartGroup* first = chart.dataTable ? tableGroup(chart) : nullptr;
    if (!first)
        return;
    m_shown = true;
    m_font = style.font(m_format.textStyle, TextSize);
    m_textColor = style.color(m_format.textStyle);
    m_lineColor = m_format.shape.line ? *m_format.shape.line : style.axisLineColor();
    int seriesTotal = 0;
    int count = 0;
    for (const ChartGroup& g : chart.groups) {
        seriesTotal += int(g.series.size());
        if (familyOf(g.type) == Family::Cartesian && !isXY(g.type))
            count = std::max(count, series::GroupValues::of(g).categoryCount);
    }
    m_categories = series::categoryLabels(*first, count, chart.date1904);
    // Every series drawn on the categories gets a row, group by group, in plotting order.
    for (const ChartGroup& g : chart.groups) {
        if (familyOf(g.type) != Family::Cartesian || isXY(g.type))
            continue;
        const bool line = g.type == ChartType::Line || g.type == ChartType::Line3D || g.type == ChartType::Stock;
        for (const Series* s : series::plottingOrder(g)) {
            Row row;
            row.name = s->displayName();
            row.lineKey = line;
            row.key = line ? seriesLine(style, *s, seriesTotal) : seriesFill(style, *s, seriesTotal);
            const QString format = sourceFormat(s->values);
            for (int i = 0; i < count; ++i) {
                const auto& v = s->values.numbers.value(i);
                row.cells.append(v ? formatNumber(*v, format, chart.date1904) : QString());
            }
            m_rows.append(row);
        }
    }
}

double DataTable::rowHeight() const
{
    return QFontMetricsF(m_font).height() + RowPadding;
}

double DataTable::nameColumnWidth() const
{
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    for (const Row& row : m_rows)
        widest = std::max(widest, metrics.horizontalAdvance(row.name));
    return widest + NamePadding + (m_format.keys ? KeySize + KeyGap : 0);
}

double DataTable::headerHeight(double columnWidth) const
{
    // Category names too wide for their column are broken into lines at their spaces.
    const QFontMetricsF metrics(m_font);
    const double room = std::max(1.0, columnWidth - 2 * CellPadding);
    double lines = metrics.height();
    for (const QString& name : m_categories)
        lines = std::max(lines, metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap, name).height());
    return lines + RowPadding;
}

double DataTable::leftRoom() const
{
    return m_shown ? nameColumnWidth() + EdgeGap : 0;
}

double DataTable::height(double plotWidth) const
{
    if (!m_shown)
        return 0;
    const double column = plotWidth / std::max(1, categoryCount());
    return headerHeight(column) + rowHeight() * m_rows.size();
}

void DataTable::paint(QPainter* painter, const QRectF& plot) const
{
    if (!m_shown || categoryCount() == 0)
        return;
    const int columns = categoryCount();
    const double column = plot.width() / columns;
    const double header = headerHeight(column);
    const double row = rowHeight();
    const double top = plot.bottom();
    const double bottom = top + header + row * m_rows.size();
    const double nameLeft = plot.left() - nameColumnWidth();
    auto columnEdge = [&](int i) { return plot.left() + column * i; };

    painter->save();
    painter->setFont(m_font);
    painter->setPen(m_textColor);
    for (int i = 0; i < columns; ++i)
        painter->drawText(QRectF(columnEdge(i) + CellPadding, top, column - 2 * CellPadding, header),
                          Qt::AlignCenter | Qt::TextWordWrap, m_categories[i]);
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& data = m_rows[r];
        const double y = top + header + row * r;
        double textLeft = nameLeft + NameInset;
        if (m_format.keys) {
            const QRectF key(textLeft, y + (row - KeySize) / 2, KeySize, KeySize);
            if (data.lineKey) {
                painter->setPen(QPen(data.key, pointsToPixels(2), Qt::SolidLine, Qt::FlatCap));
                painter->drawLine(QPointF(key.left(), key.center().y()), QPointF(key.right(), key.center().y()));
            } else {
                painter->fillRect(key, data.key);
            }
            painter->setPen(m_textColor);
            textLeft = key.right() + KeyGap;
        }
        painter->drawText(QRectF(textLeft, y, plot.left() - textLeft, row), Qt::AlignLeft | Qt::AlignVCenter,
                          data.name);
        for (int i = 0; i < columns && i < data.cells.size(); ++i)
            painter->drawText(QRectF(columnEdge(i), y, column, row), Qt::AlignCenter | Qt::TextDontClip, data.cells[i]);
    }

    // The lines: between rows, between columns (the name column's right edge among them) and
    // round the table, which leaves out the corner above the names. They lie on the middle of a
    // pixel, so that thin ones stay sharp.
    painter->setPen(m_format.shape.noLine ? QPen(Qt::NoPen) : shapePen(m_format.shape, m_lineColor, 1));
    painter->setBrush(Qt::NoBrush);
    auto sharp = [](double v) { return std::floor(v) + 0.5; };
    const double left = sharp(nameLeft), right = sharp(plot.right()), inner = sharp(plot.left());
    const double first = sharp(top), under = sharp(top + header), last = sharp(bottom);
    if (m_format.horzBorder)
        for (int r = 0; r < m_rows.size(); ++r) {
            const double y = sharp(top + header + row * r);
            painter->drawLine(QPointF(left, y), QPointF(right, y));
        }
    if (m_format.vertBorder)
        for (int i = 0; i < columns; ++i)
            painter->drawLine(QPointF(sharp(columnEdge(i)), first), QPointF(sharp(columnEdge(i)), last));
    if (m_format.outline) {
        QPainterPath outline;
        outline.moveTo(inner, first);
        outline.lineTo(right, first);
        outline.lineTo(right, last);
        outline.lineTo(left, last);
        outline.lineTo(left, under);
        outline.lineTo(inner, under);
        outline.closeSubpath();
        painter->drawPath(outline);
    }
    painter->restore();
}

} // namespace plotvane::engine::render
