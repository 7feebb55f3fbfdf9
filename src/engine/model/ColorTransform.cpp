#include "engine/model/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace plotvane::engine::model {

namespace {

double toLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double toSrgb(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

template <typename F>
QColor perChannelLinear(const QColor& c, F f)
{
    return QColor::fromRgbF(float(toSrgb(f(toLinear(c.redF())))), float(toSrgb(f(toLinear(c.greenF())))),
                            float(toSrgb(f(toLinear(c.blueF())))), c.alphaF());
}

} // namespace

QColor lumModOff(const QColor& c, double mod, double off)
{
    float h = 0, s = 0, l = 0, a = 0;
    c.toHsl().getHslF(&h, &s, &l, &a);
    const double lum = std::clamp(l * mod + off, 0.0, 1.0);
    return QColor::fromHslF(h, s, float(lum), a).toRgb();
}

QColor tint(const QColor& c, double amount)
{
    return perChannelLinear(c, [amount](double v) { return 1.0 - (1.0 - v) * amount; });
}

QColor shade(const QColor& c, double amount)
{
    return perChannelLinear(c, [amount](double v) { return v * amount; });
}

QColor seriesColor(const std::array<QColor, 6>& accents, int index)
{
    const QColor base = accents[std::size_t(index % 6)];
    const int round = index / 6;
    if (round == 0)
        return base;
    // Rounds alternate darker and lighter, each step further from the accent:
    // 1: 60% luminance, 2: 80% + 20%, 3: 80%, 4: 60% + 40%, 5: 50%, 6: 70% + 30%, ...
    static const double mods[][2] = {{0.6, 0}, {0.8, 0.2}, {0.8, 0}, {0.6, 0.4}, {0.5, 0}, {0.7, 0.3}};
    const auto& m = mods[std::size_t((round - 1) % 6)];
    return lumModOff(base, m[0], m[1]);
}

} // namespace plotvane::engine::model
