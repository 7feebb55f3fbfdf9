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

constexpr const char* KindNames[] = {"line", "area", "scatter with markers"};

// Arguments: the kind of chart (ManyPointKind), its number of points, then 1 to reduce long
// series or 0 to draw every point.
void BM_DrawManyPoints(benchmark::State& state)
{
    const auto kind = ManyPointKind(state.range(0));
    const auto chart = plotvane::test::manyPointChart(kind, int(state.range(1)));
    series::setPointReduction(state.range(2) == 1);
    for (auto _ : state) {
        const QImage image = renderChartImage(chart, QSize(600, 400));
        benchmark::DoNotOptimize(image.constBits());
    }
    series::setPointReduction(true);
    state.SetLabel(std::string(KindNames[state.range(0)]) + (state.range(2) ? ", reduced" : ", every point"));
}
BENCHMARK(BM_DrawManyPoints)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
