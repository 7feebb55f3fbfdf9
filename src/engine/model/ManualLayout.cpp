#include "engine/model/ManualLayout.h"

#include <algorithm>

namespace plotvane::engine::model {

namespace {

// One axis of a layout: the element's start and length along it.
std::pair<double, double> placeAlong(double chartStart, double chartLength, double start, double length,
                                     std::optional<double> position, bool positionEdge, std::optional<double> size,
                                     bool sizeEdge)
{
    if (position)
        start = (positionEdge ? chartStart : start) + *position * chartLength;
    if (size)
        length = sizeEdge ? chartStart + *size * chartLength - start : *size * chartLength;
    return {start, std::max(1.0, length)};
}

} // namespace

QRectF ManualLayout::place(const QRectF& chart, const QRectF& automatic) const
{
    if (!present)
        return automatic;
    const auto [left, width] =
        placeAlong(chart.left(), chart.width(), automatic.left(), automatic.width(), x, xEdge, w, wEdge);
    const auto [top, height] =
        placeAlong(chart.top(), chart.height(), automatic.top(), automatic.height(), y, yEdge, h, hEdge);
    return QRectF(left, top, width, height);
}

} // namespace plotvane::engine::model
