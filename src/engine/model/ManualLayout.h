#pragma once

#include <QRectF>

#include <optional>

namespace plotvane::engine::model {

/// <c:layout><c:manualLayout>: where a chart element goes, in fractions of the chart area. A
/// position in "edge" mode is measured from the chart's top left corner; in "factor" mode it
/// moves the element from where it would go by itself. A size in "edge" mode gives the element's
/// right or bottom edge; in "factor" mode its width or height.
struct ManualLayout
{
    bool present = false;
    bool inner = false; ///< <c:layoutTarget val="inner">: of a plot area, the plot without its axes' labels.
    bool xEdge = false;
    bool yEdge = false;
    bool wEdge = false;
    bool hEdge = false;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> w;
    std::optional<double> h;

    /// Returns the rectangle of an element that would go at \a automatic by itself in a chart
    /// drawn in \a chart: \a automatic moved and resized as the layout says. Parts the layout
    /// leaves unset keep the automatic position or size; a size below one pixel is raised to one.
    /// Returns \a automatic when no layout is present.
    QRectF place(const QRectF& chart, const QRectF& automatic) const;
};

} // namespace plotvane::engine::model
