#include "engine/render/series/ErrorBarPainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartFamily.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/series/BarPainter.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/ScatterPainter.h"
#include "engine/render/series/TrendlinePainter.h"

#include <QPainter>

#include <cmath>
#include <functional>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr double DefaultWidth = 0.75 * 96 / 72; // pixels
constexpr double CapHalf = 3.5;                 // pixels either side of the bar

// One error bar: at \a across on the axis across it, from \a low to \a high on its own axis;
// \a alongKey for a bar along the key (scatter x) axis.
struct Bar
{
    const Series* series;
    const ErrorBars* bars;
    double across;
    double low;
    double high;
    bool alongKey;
};

// Calls \a visit for every error bar of \a group, in data coordinates.
void forEachBar(const ChartGroup& group, const GroupValues& values, const std::function<void(const Bar&)>& visit)
{
    if (isXY(group.type)) {
        for (const Series& s : group.series) {
            // Most series have no error bars: their points are not copied for none.
            if (s.errorBars.isEmpty())
                continue;
            QList<std::optional<double>> xs, ys;
            const ScatterXs x(s);
            for (int i = 0; i < s.values.numbers.size(); ++i) {
                ys.append(s.values.numbers[i]);
                xs.append(s.values.numbers[i] ? std::optional<double>(x(i)) : std::nullopt);
            }
            for (const ErrorBars& b : s.errorBars) {
                const bool alongX = b.errDir == ErrDir::X;
                const auto ends = errorBarEnds(b, alongX ? xs : ys);
                for (qsizetype i = 0; i < ends.size(); ++i)
                    if (ends[i])
                        visit({&s, &b, alongX ? *ys[i] : *xs[i], ends[i]->first, ends[i]->second, alongX});
            }
        }
        return;
    }
    if (group.grouping == Grouping::PercentStacked)
        return;
    const bool bars = group.type == ChartType::Bar || group.type == ChartType::Bar3D;
    const bool stacked = group.grouping == Grouping::Stacked;
    const int seriesCount = int(values.series.size());
    // Category points vary only in value: their bars run along the value axis, whatever direction
    // they name; of a pair, the one named for the value axis' direction is drawn.
    const ErrDir valueDir = bars && group.barDir == BarDir::Bar ? ErrDir::X : ErrDir::Y;
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        if (s.errorBars.isEmpty())
            continue;
        QList<std::optional<double>> raw = s.values.numbers;
        raw.resize(values.categoryCount);
        for (const ErrorBars& b : s.errorBars) {
            if (s.errorBars.size() > 1 && b.errDir && *b.errDir != valueDir)
                continue;
            const auto ends = errorBarEnds(b, raw);
            for (int i = 0; i < values.categoryCount; ++i) {
                const auto& span = values.spans[k][i];
                if (!span || !ends[i] || !raw[i])
                    continue;
                // A stacked point sits on the ones below it; its bar moves with it.
                const double shift = span->second - *raw[i];
                double across = i;
                if (bars) {
                    const auto [a, e] = barSpan(k, seriesCount, i, group.gapWidth, group.overlap, stacked);
                    across = (a + e) / 2;
                }
                visit({&s, &b, across, ends[i]->first + shift, ends[i]->second + shift, false});
            }
        }
    }
}

double sampleDeviation(const QList<double>& xs, double mean)
{
    if (xs.size() < 2)
        return 0;
    double sum = 0;
    for (const double x : xs)
        sum += (x - mean) * (x - mean);
    return std::sqrt(sum / double(xs.size() - 1));
}

} // namespace

QList<std::optional<std::pair<double, double>>> errorBarEnds(const ErrorBars& bars,
                                                             const QList<std::optional<double>>& values)
{
    QList<double> present;
    for (const auto& v : values)
        if (v && std::isfinite(*v))
            present.append(*v);
    double mean = 0;
    for (const double v : present)
        mean += v;
    mean = present.isEmpty() ? 0 : mean / double(present.size());
    const double deviation = sampleDeviation(present, mean);

    auto amount = [](const DataSource& d, qsizetype i) {
        return i < d.numbers.size() && d.numbers[i] && std::isfinite(*d.numbers[i]) ? *d.numbers[i] : 0.0;
    };
    QList<std::optional<std::pair<double, double>>> out(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!values[i] || !std::isfinite(*values[i]))
            continue;
        const double v = *values[i];
        double centre = v, minus = 0, plus = 0;
        switch (bars.errValType) {
        case ErrValType::FixedVal:
            minus = plus = bars.val;
            break;
        case ErrValType::Percentage:
            minus = plus = std::abs(v) * bars.val / 100;
            break;
        case ErrValType::StdErr:
            minus = plus = present.isEmpty() ? 0 : deviation / std::sqrt(double(present.size()));
            break;
        case ErrValType::StdDev:
            centre = mean;
            minus = plus = bars.val * deviation;
            break;
        case ErrValType::Cust:
            minus = amount(bars.minus, i);
            plus = amount(bars.plus, i);
            break;
        }
        const double low = bars.errBarType == ErrBarType::Plus ? centre : centre - minus;
        const double high = bars.errBarType == ErrBarType::Minus ? centre : centre + plus;
        out[i] = std::make_pair(low, high);
    }
    return out;
}

std::optional<std::pair<double, double>> errorBarRange(const ChartGroup& group, const GroupValues& values,
                                                       bool alongKey)
{
    std::optional<std::pair<double, double>> range;
    forEachBar(group, values, [&](const Bar& bar) {
        if (bar.alongKey != alongKey)
            return;
        const double lo = std::min(bar.low, bar.high);
        const double hi = std::max(bar.low, bar.high);
        range =
            range ? std::make_pair(std::min(range->first, lo), std::max(range->second, hi)) : std::make_pair(lo, hi);
    });
    return range;
}

void paintErrorBars(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                    const ChartAxis& value, const ChartStyle& style)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    forEachBar(group, values, [&](const Bar& bar) {
        if (bar.bars->style.noLine)
            return;
        // Both ends and the point across, in pixels along their own axes.
        const ChartAxis& along = bar.alongKey ? key : value;
        const ChartAxis& across = bar.alongKey ? value : key;
        // Bars far longer than the plot are cut short well outside it, where painting stays exact.
        const double a = std::clamp(along.coordToPixel(bar.low), -1e6, 1e6);
        const double b = std::clamp(along.coordToPixel(bar.high), -1e6, 1e6);
        const double c = across.coordToPixel(bar.across);
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
            return;
        auto at = [&](double alongPixel, double acrossPixel) {
            return along.horizontal() ? QPointF(alongPixel, acrossPixel) : QPointF(acrossPixel, alongPixel);
        };
        painter->setPen(presetPen(bar.bars->style, style.textColor(), DefaultWidth));
        painter->drawLine(at(a, c), at(b, c));
        if (bar.bars->noEndCap)
            return;
        const bool plusOnly = bar.bars->errBarType == ErrBarType::Plus;
        const bool minusOnly = bar.bars->errBarType == ErrBarType::Minus;
        if (!plusOnly)
            painter->drawLine(at(a, c - CapHalf), at(a, c + CapHalf));
        if (!minusOnly)
            painter->drawLine(at(b, c - CapHalf), at(b, c + CapHalf));
    });
    painter->restore();
}

} // namespace plotvane::engine::render::series
