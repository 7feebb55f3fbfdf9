// Drawing line, area and scatter charts (lines and markers) of 1,000 to 200,000 points, 600 x 400
// pixels, each with the painters' reduction of long series to what each pixel column shows and
// without it (every point drawn). With the reduction the time stays about flat in the number of
// points.
#include "engine/render/ChartRenderer.h"
#include "engine/render/series/PointReduction.h"

#include "ManyPointCharts.h"

#include <QImage>

#include <benchmark/benchmark.h>

using namespace plotvane::engine::render;
using plotvane::test::ManyPointKind;

namespace {

constexpr const char* KindNames[] = {"line", "area", "scatter with markers", "columns"};

// Draws \a chart at 600 x 400 pixels once an iteration, with the painters' handling of long
// series when the benchmark's third argument is 1 (\a handled names it), else every point.
void drawRepeatedly(benchmark::State& state, const plotvane::engine::model::Chart& chart, const char* handled)
{
    series::setPointReduction(state.range(2) == 1);
    for (auto _ : state) {
        const QImage image = renderChartImage(chart, QSize(600, 400));
        benchmark::DoNotOptimize(image.constBits());
    }
    series::setPointReduction(true);
    state.SetLabel(std::string(KindNames[state.range(0)]) + (state.range(2) ? handled : ", every point"));
}

// Arguments: the kind of chart (ManyPointKind), its number of points, then 1 to reduce long
// series or 0 to draw every point.
void BM_DrawManyPoints(benchmark::State& state)
{
    const auto kind = ManyPointKind(state.range(0));
    drawRepeatedly(state, plotvane::test::manyPointChart(kind, int(state.range(1))), ", reduced");
}
BENCHMARK(BM_DrawManyPoints)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Random values: a line from near the bottom of the plot to near its top in every pixel column,
// and as many bars. Arguments: the kind of chart (ManyPointKind; a scatter draws its line alone),
// its number of points, then 1 to draw by pixel column or 0 to draw every point. The time
// reported is CPU time.
void BM_DrawRandomValues(benchmark::State& state)
{
    const auto kind = ManyPointKind(state.range(0));
    auto chart = plotvane::test::manyPointChart(kind, int(state.range(1)), false, plotvane::test::randomValue);
    for (auto& s : chart.groups[0].series)
        s.marker = plotvane::engine::model::MarkerSymbol::None;
    drawRepeatedly(state, chart, ", by pixel column");
}
BENCHMARK(BM_DrawRandomValues)
    ->ArgsProduct({{0, 1, 2, 3}, {200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
