/*
 * Draws the labels around the 3-D box: value tick labels beside an upright (or under the front
 * floor edge for horizontal bars), category names along the front floor edge with their outer
 * levels beyond them, series names along the side floor edge, and the series axis' title past
 * those names. Each label is placed by projecting a model point through the scene and offsetting
 * the result on the page by Depth3DLabelGap. The front and side edges are the ends of the box away
 * from the back and side walls the scene chooses. paintAxisLabels sets font and pen per axis
 * inside one save/restore and calls paintCategoryLevels and paintSeriesTitle last.
 * paintSeriesTitle measures the series names again so that the title starts past the longest of
 * them.
 */
#include "engine/render/series/Plot3D.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/TurnedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

void Plot3D::drawText(QPainter* painter, const QPointF& anchor, const QString& text, Qt::Alignment align) const
{
    // The anchor is a corner or edge of the text's box, not its baseline: with AlignRight, a
    // 40-pixel-wide text anchored at x 100 starts at 60. Without AlignVCenter the anchor is the
    // box's top.
    const QFontMetricsF metrics(painter->font());
    const double w = metrics.horizontalAdvance(text), h = metrics.height();
    double x = anchor.x(), y = anchor.y();
    if (align & Qt::AlignRight)
        x -= w;
    else if (align & Qt::AlignHCenter)
        x -= w / 2;
    if (align & Qt::AlignVCenter)
        y -= h / 2;
    // The point form of drawText takes the baseline, so the ascent is added to move from the box's
    // top to it.
    painter->drawText(QPointF(x, y + metrics.ascent()), text); // no layout needed for one line
}

void Plot3D::drawWrapped(QPainter* painter, const QPointF& top, const QString& text, double width)
{
    // The box is 10,000 pixels tall so that wrapped lines are never cut off; only its width and
    // top matter.
    const QRectF box(top.x() - width / 2, top.y(), width, 1e4);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void Plot3D::paintAxisLabels(QPainter* painter) const
{
    // The front edge is whichever end in depth the back wall is not at.
    const double front = m_scene->backWallZ() > 0 ? 0 : m_scene->size().z;
    painter->save();
    if (labelled(m_valueAxis)) {
        painter->setFont(valueFont());
        painter->setPen(m_style.color(m_valueAxis->textStyle));
        // Reversed categories move the value axis to the last category's side, where it
        // stands at the back of the box.
        const double back = m_scene->backWallZ();
        for (const double v : m_scale.ticks()) {
            const QPointF p = project(at(0, valuePos(v), m_reversed ? back : front));
            // Reversed columns put the labels right of the back upright; horizontal bars centre
            // them under the floor edge (even when reversed); otherwise they stand right-aligned
            // left of the front upright.
            if (m_reversed && !m_horizontal)
                drawText(painter, p + QPointF(Depth3DLabelGap, 0), valueText(v), Qt::AlignLeft | Qt::AlignVCenter);
            else if (m_horizontal)
                drawText(painter, p + QPointF(0, Depth3DLabelGap / 2), valueText(v), Qt::AlignHCenter);
            else
                drawText(painter, p - QPointF(Depth3DLabelGap, 0), valueText(v), Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (labelled(m_categoryAxis)) {
        painter->setFont(categoryFont());
        painter->setPen(m_style.color(m_categoryAxis->textStyle));
        const QFontMetricsF metrics(painter->font());
        // Starting at 1 keeps the step from reaching zero. Beside horizontal bars labels stack
        // vertically, so each takes one line's height; under columns each takes its width plus 2
        // pixels.
        double widest = 1;
        for (const QString& name : m_categoryNames)
            widest = std::max(widest, m_horizontal ? metrics.height() : metrics.horizontalAdvance(name) + 2);
        const QPointF a = project(at(categoryPos(0), 0, front));
        const QPointF b = project(at(categoryPos(1), 0, front));
        // Pitch is the projected distance between neighbouring categories, floored at 1. For
        // example, a widest label of 90 at a pitch of 40 gives step ceil(2.25) = 3, so every third
        // name is drawn.
        const double pitch = std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
        // A label skip the file sets is kept (1: every label), and labels wider than the room
        // it leaves them wrap between words; otherwise every n-th label is shown, n as small
        // as lets them stand side by side.
        const int fixedStep = m_categoryAxis->tickLblSkip;
        const int step = fixedStep > 0 ? fixedStep : std::max(1, int(std::ceil(widest / pitch)));
        for (int c = 0; c < m_categoryNames.size(); c += step) {
            const QPointF p = project(at(categoryPos(c), 0, front));
            if (m_horizontal)
                drawText(painter, p - QPointF(Depth3DLabelGap, 0), m_categoryNames[c],
                         Qt::AlignRight | Qt::AlignVCenter);
            else if (fixedStep > 0)
                drawWrapped(painter, p + QPointF(0, Depth3DLabelGap / 2), m_categoryNames[c], pitch * step - 2);
            else
                drawText(painter, p + QPointF(0, Depth3DLabelGap / 2), m_categoryNames[c], Qt::AlignHCenter);
        }
        paintCategoryLevels(painter, front);
    }
    if (showsRowLabels()) {
        painter->setFont(seriesFont());
        painter->setPen(m_style.color(m_seriesAxis ? m_seriesAxis->textStyle : TextStyle()));
        const double side = m_scene->sideWallX() > 0 ? 0 : m_scene->size().x;
        // Names beyond the number of rows, or rows beyond the names, get no label.
        for (int r = 0; r < m_rowNames.size() && r < m_rows; ++r)
            drawText(painter, project({side, 0, rowPos(r)}) + QPointF(Depth3DLabelGap, 0), m_rowNames[r],
                     Qt::AlignLeft | Qt::AlignVCenter);
    }
    paintSeriesTitle(painter);
    painter->restore();
}

QRectF Plot3D::seriesTitleBounds() const
{
    // Empty bounds tell paintSeriesTitle to draw nothing.
    if (!m_seriesAxis || m_seriesAxis->deleted || m_seriesAxis->title.isEmpty())
        return {};
    const QFontMetricsF metrics(seriesTitleFont());
    const TextTurn turn = textTurn(m_seriesAxis->titleStyle, 0);
    return turnedBounds(textBox(metrics, m_seriesAxis->title, turn), turn, TextAnchor::Centre);
}

QFont Plot3D::seriesTitleFont() const
{
    return m_style.font(m_seriesAxis ? m_seriesAxis->titleStyle : TextStyle(), Depth3DTextSize, true);
}

void Plot3D::paintSeriesTitle(QPainter* painter) const
{
    const QRectF bounds = seriesTitleBounds();
    if (bounds.isEmpty())
        return;
    const double side = m_scene->sideWallX() > 0 ? 0 : m_scene->size().x;
    const QPointF front = project({side, 0, 0}), back = project({side, 0, m_scene->size().z});
    // The title starts past the farther-right end of the side edge, then past each series name
    // drawn along it.
    double x = std::max(front.x(), back.x());
    if (showsRowLabels()) {
        const QFontMetricsF metrics(seriesFont());
        for (int r = 0; r < m_rowNames.size() && r < m_rows; ++r)
            x = std::max(x, project({side, 0, rowPos(r)}).x() + Depth3DLabelGap
                                + metrics.horizontalAdvance(m_rowNames[r]));
    }
    // Level with the edge's middle, moved up as far as a tall (stacked) title must to stay
    // in the plot area.
    const double middle = std::min((front.y() + back.y()) / 2, m_area.bottom() - bounds.bottom());
    // Bounds are centred on the anchor, so subtracting their left puts the title's left edge one
    // gap past x. The outer max is applied last, so the top wins over the bottom: with bounds -30
    // to 30, an area of 0 to 200 and an edge middle of 190, min gives 170 and max keeps 170.
    const QPointF at(x + Depth3DLabelGap - bounds.left(), std::max(middle, m_area.top() - bounds.top()));
    painter->setFont(seriesTitleFont());
    painter->setPen(m_style.color(m_seriesAxis->titleStyle));
    drawTurnedText(painter, at, m_seriesAxis->title, textTurn(m_seriesAxis->titleStyle, 0), TextAnchor::Centre);
}

QList<double> Plot3D::levelWidths() const
{
    const QFontMetricsF metrics(categoryFont());
    QList<double> widths;
    for (const QList<CategorySpan>& level : m_levels) {
        double widest = 0;
        for (const CategorySpan& span : level)
            widest = std::max(widest, metrics.horizontalAdvance(span.text));
        widths.append(widest);
    }
    return widths;
}

void Plot3D::paintCategoryLevels(QPainter* painter, double front) const
{
    const QFontMetricsF metrics(painter->font());
    const QList<double> widths = levelWidths();
    double categoryWidth = 0;
    for (const QString& name : m_categoryNames)
        categoryWidth = std::max(categoryWidth, metrics.horizontalAdvance(name));
    // Beside horizontal bars the levels go outward past the widest category name, a gap and then
    // the level's own width at a time; under columns each level goes one line further down.
    double offset = m_horizontal ? categoryWidth : 0;
    for (int level = 0; level < m_levels.size(); ++level) {
        offset += m_horizontal ? Depth3DLabelGap : metrics.height();
        for (const CategorySpan& span : m_levels[level]) {
            // Each span is centred on the midpoint of its first and last categories' positions.
            const QPointF p = project(at((categoryPos(span.first) + categoryPos(span.last)) / 2, 0, front));
            if (m_horizontal)
                drawText(painter, p - QPointF(Depth3DLabelGap + offset, 0), span.text,
                         Qt::AlignRight | Qt::AlignVCenter);
            else
                drawText(painter, p + QPointF(0, Depth3DLabelGap / 2 + offset), span.text, Qt::AlignHCenter);
        }
        offset += m_horizontal ? widths[level] : 0;
    }
}

} // namespace plotvane::engine::render::series
