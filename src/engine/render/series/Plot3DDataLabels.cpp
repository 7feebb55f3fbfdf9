/*
 * Places the data labels of a 3-D chart's areas and bars. forEachLabel walks the shown series and
 * categories, skips points that carry no label, sets each label's font and colour, and hands
 * placement to a callback. paintAreaLabels and paintBarLabels each pass a callback that projects a
 * model point onto the painter and draws the text there.
 */
#include "engine/render/series/Plot3D.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/series/DataLabelPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

// The callback receives the series index, the category index, the low and high values of the span,
// and the text. The font is already set, so the callback can measure the text.
template <typename Place>
void Plot3D::forEachLabel(QPainter* painter, Place&& place) const
{
    painter->save();
    for (int k = 0; k < int(m_values.series.size()); ++k) {
        const Series& s = *m_values.series[k];
        if (!s.showsLabels())
            continue;
        for (int i = 0; i < m_values.categoryCount; ++i) {
            const auto& span = m_values.spans[k][i];
            const DataLabels& l = s.labelsOf(i);
            // Bars below the minimum are cut off, and their labels with them.
            if (!span || !l.any() || i >= s.values.numbers.size() || !s.values.numbers[i] || span->second < m_scale.min)
                continue;
            painter->setFont(m_style.font(l.textStyle, Depth3DTextSize));
            painter->setPen(m_style.color(l.textStyle));
            place(k, i, *span, dataLabelText(s, l, i, {}, m_chart.date1904));
        }
    }
    painter->restore();
}

void Plot3D::paintAreaLabels(QPainter* painter) const
{
    const QRectF box = m_scene->bounds();
    // This matches the slab bodies' depth: a row's share less the gap depth. For example, a row
    // depth of 1.5 with a gap depth of 50 gives 1.
    const double depth = m_rowDepth / (1 + m_group.gapDepth / 100.0);
    forEachLabel(painter, [&](int k, int i, const std::pair<double, double>& span, const QString& text) {
        const double z0 = rowPos(m_rows > 1 ? k : 0) - depth / 2;
        const double middle = (valuePos(span.first) + valuePos(span.second)) / 2;
        // The label sits on the row's front face, halfway up the area's span.
        QPointF p = project(at(categoryPos(i), middle, z0));
        const double half = QFontMetricsF(painter->font()).horizontalAdvance(text) / 2;
        // The clamp keeps the whole label within the box. The max stops the upper bound from
        // falling below the lower when the text is wider than the box, which pins the label to the
        // left edge.
        p.setX(std::clamp(p.x(), box.left() + half, std::max(box.left() + half, box.right() - half)));
        drawText(painter, p, text, Qt::AlignHCenter | Qt::AlignVCenter);
    });
}

void Plot3D::paintBarLabels(QPainter* painter) const
{
    const bool stacked = m_group.grouping == Grouping::Stacked || m_group.grouping == Grouping::PercentStacked;
    forEachLabel(painter, [&](int k, int i, const std::pair<double, double>& span, const QString& text) {
        const BarPlace place = barPlace(k, i);
        const Point3 top = at((place.c0 + place.c1) / 2, valuePos(span.second), place.z0);
        // A horizontal bar's label goes right of its end. A vertical bar's label is raised one
        // text line plus half a gap above its top.
        const QPointF p = project(top);
        if (stacked) { // in the middle of the bar's front, as on flat stacked bars
            const double middle = (valuePos(span.first) + valuePos(span.second)) / 2;
            drawText(painter, project(at((place.c0 + place.c1) / 2, middle, place.z0)), text,
                     Qt::AlignHCenter | Qt::AlignVCenter);
        } else if (m_horizontal)
            drawText(painter, p + QPointF(Depth3DLabelGap, 0), text, Qt::AlignLeft | Qt::AlignVCenter);
        else
            drawText(painter, p - QPointF(0, Depth3DLabelGap / 2 + QFontMetricsF(painter->font()).height()), text,
                     Qt::AlignHCenter);
    });
}

} // namespace plotvane::engine::render::series
