#include "engine/render/ChartStyle.h"

#include "engine/model/ColorTransform.h"
#include "engine/render/Fonts.h"

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

ChartStyle::ChartStyle(const Chart& chart)
    : m_chart(chart)
{}

QColor ChartStyle::seriesColor(int index, int count) const
{
    const int column = (std::clamp(m_chart.style, 1, 48) - 1) % 8; // styles come in rows of eight
    index = std::max(0, index);
    if (column == 1)
        return model::seriesColor(m_chart.theme.accent, index);
    // One hue from dark to light across the series.
    const double t = count <= 1 ? 0.5 : double(index % count) / double(count - 1);
    if (column == 0)
        return lumModOff(QColor(0x80, 0x80, 0x80), 1.0, 0.35 - 0.6 * t);
    const QColor accent = m_chart.theme.accent[std::size_t(column - 2)];
    return t < 0.5 ? lumModOff(accent, 0.5 + t, 0) : lumModOff(accent, 1.5 - t, t - 0.5);
}

bool ChartStyle::dark() const
{
    return m_chart.style >= 41 && m_chart.style <= 48;
}

QColor ChartStyle::chartAreaFill() const
{
    return dark() ? m_chart.theme.dk1 : QColor(Qt::white);
}

QColor ChartStyle::textColor() const
{
    const TextStyle& base = m_chart.textStyle;
    return base.color ? *base.color : dark() ? m_chart.theme.lt1 : m_chart.theme.dk1;
}

QColor ChartStyle::gridlineColor() const
{
    return QColor(0x86, 0x86, 0x86);
}
QColor ChartStyle::axisLineColor() const
{
    return QColor(0x86, 0x86, 0x86);
}
QColor ChartStyle::chartBorderColor() const
{
    return QColor(0x86, 0x86, 0x86);
}

QFont ChartStyle::font(const TextStyle& style, double defaultSize, bool defaultBold) const
{
    const TextStyle& base = m_chart.textStyle;
    // Automatic sizes scale with the chart's own text size, as 18 pt titles do with 10 pt text.
    const double size = style.size > 0 ? style.size : base.size > 0 ? base.size * defaultSize / 10 : defaultSize;
    const bool bold = style.bold.value_or(base.bold.value_or(defaultBold));
    const QString family = !style.family.isEmpty()  ? style.family
                           : !base.family.isEmpty() ? base.family
                                                    : m_chart.theme.minorFont;
    return officeFont(family, std::clamp(size, 1.0, 400.0), bold, style.italic);
}

QColor ChartStyle::color(const TextStyle& style) const
{
    return style.color ? *style.color : textColor();
}

QColor seriesFill(const ChartStyle& style, const Series& series, int seriesCount)
{
    return series.style.fill ? *series.style.fill : style.seriesColor(series.index, seriesCount);
}

QColor pointFill(const Series& series, int point, const QColor& automatic)
{
    const auto it = series.pointStyles.constFind(point);
    return it != series.pointStyles.constEnd() && it->fill ? *it->fill : automatic;
}

QColor seriesLine(const ChartStyle& style, const Series& series, int seriesCount)
{
    if (series.style.line)
        return *series.style.line;
    return seriesFill(style, series, seriesCount);
}

} // namespace plotvane::engine::render
