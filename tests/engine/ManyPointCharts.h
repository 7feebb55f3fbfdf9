// Charts of one series of many points, as the tests and benchmarks of long series draw them.
#pragma once

#include "engine/model/ChartModel.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

namespace plotvane::test {

/// The charts of many points: lines, areas, scatter series and columns.
enum class ManyPointKind { Line, Area, Scatter, Column };

/// A slow wave with noise, point \a i of \a n: every pixel column of a few hundred holds points
/// spread over many pixels.
inline double noisyWave(int i, int n)
{
    const double noise = double((i * 7919) % 101) / 100.0;
    return 100 + 50 * std::sin(6.0 * M_PI * i / n) + 20 * noise;
}

/// A value between 0 and 100 that looks random, point \a i: a line through such points runs from
/// near the bottom of the plot to near its top in every pixel column.
inline double randomValue(int i)
{
    std::uint64_t x = std::uint64_t(i) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return double(x % 10000) / 100.0;
}

/// Returns a chart of \a kind with one series of \a n points, value(i) each (noisyWave() when
/// none is given; unset for a blank). A scatter series has x = i, or x(i) when given, and draws
/// lines and markers; a line series draws markers when \a markers.
inline plotvane::engine::model::Chart manyPointChart(ManyPointKind kind, int n, bool markers = false,
                                                     const std::function<std::optional<double>(int)>& value = {},
                                                     const std::function<double(int)>& x = {})
{
    using namespace plotvane::engine::model;
    Chart chart;
    ChartGroup g;
    g.type = kind == ManyPointKind::Line     ? ChartType::Line
             : kind == ManyPointKind::Area   ? ChartType::Area
             : kind == ManyPointKind::Column ? ChartType::Bar
                                             : ChartType::Scatter;
    g.axisIds = {1, 2};
    g.scatterStyle = ScatterStyle::LineMarker;
    g.markers = true;
    Series s;
    s.marker = kind == ManyPointKind::Scatter || markers ? MarkerSymbol::Auto : MarkerSymbol::None;
    s.values.pointCount = n;
    s.values.numeric = true;
    s.categories.numeric = true;
    s.categories.pointCount = kind == ManyPointKind::Scatter ? n : 0;
    for (int i = 0; i < n; ++i) {
        s.values.numbers.append(value ? value(i) : std::optional<double>(noisyWave(i, n)));
        if (kind == ManyPointKind::Scatter)
            s.categories.numbers.append(x ? x(i) : double(i));
    }
    g.series.append(s);
    chart.groups.append(g);
    Axis key;
    key.kind = kind == ManyPointKind::Scatter ? Axis::Kind::Val : Axis::Kind::Cat;
    key.id = 1;
    key.crossAx = 2;
    key.pos = AxPos::B;
    Axis val;
    val.kind = Axis::Kind::Val;
    val.id = 2;
    val.crossAx = 1;
    val.pos = AxPos::L;
    val.majorGridlines = true;
    chart.axes = {key, val};
    return chart;
}

} // namespace plotvane::test
