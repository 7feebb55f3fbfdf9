#include "engine/render/AxisPainter.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/Units.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPainter>

#include <cmath>
#include <limits>

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

AxisPainter::AxisPainter(const AxisMapping& mapping, const AxisLabels& labels, const ChartStyle& style)
    : m_mapping(mapping)
    , m_labels(labels)
    , m_model(mapping.model())
    , m_style(style)
{}

void AxisPainter::drawGridlines(QPainter* painter, const QRectF& plot) const
{
    auto drawAt = [&](const QList<double>& positions, const ShapeStyle& line, const QColor& fallback) {
        if (line.noLine)
            return;
        // Its colour, width (a pixel at least) and dashes.
        QPen pen = shapePen(line, fallback, 1.0, Qt::SquareCap);
        pen.setWidthF(line.lineWidth > 0 ? std::max(1.0, line.lineWidth * 96 / 72) : 1.0);
        painter->setPen(pen);
        for (double p : positions) {
            p = std::floor(p) + 0.5;
            if (horizontal())
                painter->drawLine(QPointF(p, plot.top()), QPointF(p, plot.bottom()));
            else
                painter->drawLine(QPointF(plot.left(), p), QPointF(plot.right(), p));
        }
    };
    painter->save();
    if (m_model.minorGridlines)
        drawAt(m_mapping.minorPositions(), m_model.minorGridlineStyle, m_style.gridlineColor().lighter(125));
    if (m_model.majorGridlines)
        drawAt(m_mapping.majorPositions(), m_model.gridlines, m_style.gridlineColor());
    painter->restore();
}

// The point \a distance pixels outward (away from the plot area) from \a from across the axis,
// at pixel \a along the axis.
QPointF AxisPainter::outward(double along, double from, double distance) const
{
    switch (m_model.pos) {
    case AxPos::B:
        return {along, from + distance};
    case AxPos::T:
        return {along, from - distance};
    case AxPos::L:
        return {from - distance, along};
    case AxPos::R:
        return {from + distance, along};
    }
    return {along, from + distance};
}

void AxisPainter::drawTickMarks(QPainter* painter, double at) const
{
    // Positions are listed only for marks that are drawn: an axis of a million categories has
    // as many.
    auto draw = [&](const auto& positions, TickMark mark, double length) {
        const double out = tickOutsideLength(mark, length);
        const double in = tickInsideLength(mark, length);
        if (out == 0 && in == 0)
            return;
        const QList<double> pixels = positions();
        // Ticks snap to pixel columns; of a crowded axis's ticks, each column is drawn once.
        double previous = std::numeric_limits<double>::quiet_NaN();
        for (double t : pixels) {
            t = std::floor(t) + 0.5;
            if (t == previous)
                continue;
            previous = t;
            painter->drawLine(outward(t, at, -in), outward(t, at, out));
        }
    };
    draw([this] { return m_mapping.majorPositions(); }, m_model.majorTickMark, AxisTickLength);
    draw([this] { return m_mapping.minorPositions(); }, m_model.minorTickMark, AxisMinorTickLength);
}

// The outer rows of a multi-level category axis, from \a distance outward of \a labelAt (where
// the innermost labels end): each label centred on the categories it spans, with lines between
// the groups that run from the axis through every row the boundary divides.
void AxisPainter::drawLevels(QPainter* painter, double labelAt, double distance) const
{
    const QStringList& categories = m_mapping.categories();
    const QList<QList<CategorySpan>>& levels = m_labels.levels();
    if (!m_mapping.isCategory() || m_mapping.isDate() || levels.isEmpty() || categories.isEmpty())
        return;
    const double last = double(categories.size()) - 1;
    auto edge = [&](double index) {
        return m_mapping.between() ? m_mapping.coordToPixel(index)
                                   : m_mapping.coordToPixel(std::clamp(index, 0.0, last));
    };
    // How far out the line at each group boundary reaches; keyed by the category after it.
    QMap<int, double> reach;
    // Outward tick marks run on through the innermost labels.
    if (tickOutsideLength(m_model.majorTickMark, AxisTickLength) > 0)
        for (int i = 0; i <= categories.size(); ++i)
            reach[i] = distance;
    double rowStart = distance;
    for (int row = 0; row < levels.size(); ++row) {
        const double depth = m_labels.levelDepth();
        for (const CategorySpan& span : levels[row]) {
            const double a = edge(span.first - 0.5);
            const double b = edge(span.last + 0.5);
            drawTurnedText(painter, outward((a + b) / 2, labelAt, rowStart + depth / 2), span.text,
                           {horizontal() ? 0.0 : -90.0, false}, TextAnchor::Centre);
            reach[span.first] = rowStart + depth;
            reach[span.last + 1] = rowStart + depth;
        }
        rowStart += depth;
    }
    const QPen textPen = painter->pen();
    painter->setPen(QPen(m_model.line.line ? *m_model.line.line : m_style.axisLineColor(), 1));
    for (auto it = reach.cbegin(); it != reach.cend(); ++it) {
        const double p = std::floor(edge(it.key() - 0.5)) + 0.5;
        painter->drawLine(outward(p, labelAt, 0), outward(p, labelAt, it.value()));
    }
    painter->setPen(textPen);
}

// The display unit label ("Thousands") \a distance outward of \a labelAt: beside a vertical
// axis's labels towards the top, turned to read upwards; below a horizontal axis's labels at its
// right end.
void AxisPainter::drawDisplayUnit(QPainter* painter, const QRectF& plot, double labelAt, double distance) const
{
    if (m_labels.displayUnitDepth() <= 0)
        return;
    painter->save();
    painter->setFont(m_labels.displayUnitFont());
    painter->setPen(m_style.color(m_model.displayUnitStyle.color ? m_model.displayUnitStyle : m_model.textStyle));
    const TextTurn turn = textTurn(m_model.displayUnitStyle, horizontal() ? 0 : -90);
    const QFontMetricsF metrics(painter->font());
    const QRectF bounds = turnedBounds(textBox(metrics, m_model.displayUnitText, turn), turn, TextAnchor::Centre);
    const double along = horizontal() ? plot.right() - bounds.width() / 2 : plot.top() + bounds.height() / 2;
    const double across = (horizontal() ? bounds.height() : bounds.width()) / 2;
    drawTurnedText(painter, outward(along, labelAt, distance + pointsToPixels(DisplayUnitGap) + across),
                   m_model.displayUnitText, turn, TextAnchor::Centre);
    painter->restore();
}

void AxisPainter::draw(QPainter* painter, const QRectF& plot, double position) const
{
    if (m_model.deleted)
        return;
    painter->save();
    const QColor lineColor = m_model.line.line ? *m_model.line.line : m_style.axisLineColor();
    const bool line = !m_model.line.noLine;
    const double at = std::floor(position) + 0.5;
    QPen pen(lineColor, m_model.line.lineWidth > 0 ? std::max(1.0, m_model.line.lineWidth * 96 / 72) : 1.0);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    if (line) {
        if (horizontal())
            painter->drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        else
            painter->drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter->setPen(QPen(lineColor, 1));
        drawTickMarks(painter, at);
    }
    if (m_model.tickLblPos != TickLblPos::None) {
        // Labels sit beside the plot area's edge for "low", else beside the axis line.
        double labelAt = at;
        if (m_model.tickLblPos == TickLblPos::Low)
            labelAt = horizontal() ? plot.bottom() : plot.left();
        else if (m_model.tickLblPos == TickLblPos::High)
            labelAt = horizontal() ? plot.top() : plot.right();
        painter->setFont(m_labels.font());
        painter->setPen(m_style.color(m_model.textStyle));
        const QFontMetricsF metrics(m_labels.font());
        const int step = m_labels.labelStep(m_mapping.end() - m_mapping.start());
        const TextAnchor anchor = m_labels.labelAnchor();
        const double from = m_labels.labelOffset();
        const auto shown = m_labels.labelsEvery(step);
        const TextTurn& turn = m_labels.labelTurn();
        const double wrapWidth = m_labels.wrapWidth();
        for (const auto& [value, text] : shown) {
            if (wrapWidth > 0) {
                const QSizeF box = m_labels.wrappedBox(text);
                const QPointF centre = outward(m_mapping.coordToPixel(value), labelAt, from + box.height() / 2);
                painter->drawText(
                    QRectF(centre.x() - wrapWidth / 2, centre.y() - box.height() / 2, wrapWidth, box.height()),
                    Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, text);
                continue;
            }
            // The text's anchor goes where its turned bounds just touch the label band's inner edge.
            const QRectF bounds = turnedBounds(textBox(metrics, text, turn), turn, anchor);
            double inset = 0;
            switch (m_model.pos) {
            case AxPos::B:
                inset = -bounds.top();
                break;
            case AxPos::T:
                inset = bounds.bottom();
                break;
            case AxPos::L:
                inset = bounds.right();
                break;
            case AxPos::R:
                inset = -bounds.left();
                break;
            }
            // Dates label their slot, between tick marks, or their tick.
            const double along = m_mapping.isDate() ? m_mapping.dateLabelPixel(value) : m_mapping.coordToPixel(value);
            drawTurnedText(painter, outward(along, labelAt, from + inset), text, turn, anchor);
        }
        double distance = from + m_labels.labelExtent();
        drawLevels(painter, labelAt, distance);
        if (m_mapping.isCategory())
            distance += m_labels.levelDepth() * m_labels.levels().size();
        drawDisplayUnit(painter, plot, labelAt, distance);
    }
    painter->restore();
}

} // namespace plotvane::engine::render
