#include "engine/reader/xls/ChartReader.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

// SERAUXTREND: the series is a trendline of its parent (SERPARENT), drawn in its line.
void ChartReader::trendline(const Record& r)
{
    const int s = inSeries();
    if (s < 0)
        return;
    Fields f(r);
    const int type = f.u8(), order = f.u8();
    const double intercept = f.f64();
    const bool equation = f.u8() != 0, rSquared = f.u8() != 0;
    const double forward = f.f64(), backward = f.f64();
    if (!f.ok())
        return;
    Trendline t;
    t.type = type == 0   ? (order <= 1 ? TrendlineType::Linear : TrendlineType::Poly)
             : type == 1 ? TrendlineType::Exp
             : type == 2 ? TrendlineType::Log
             : type == 3 ? TrendlineType::Power
                         : TrendlineType::MovingAvg;
    t.order = std::clamp(order, 2, 6);
    t.period = std::clamp(order, 2, 255);
    // An intercept of NaN is none.
    if (std::isfinite(intercept))
        t.intercept = intercept;
    t.dispEq = equation;
    t.dispRSqr = rSquared;
    t.forward = std::isfinite(forward) ? std::max(0.0, forward) : 0;
    t.backward = std::isfinite(backward) ? std::max(0.0, backward) : 0;
    m_aux[s].trendline = t;
}

// SERAUXERRBAR: the series is one side of its parent's error bars (plus or minus, along x or
// y); custom amounts are its values.
void ChartReader::errorBar(const Record& r)
{
    const int s = inSeries();
    if (s < 0)
        return;
    Fields f(r);
    const int side = f.u8(), source = f.u8();
    const bool cap = f.u8() != 0;
    f.u8();
    const double value = f.f64();
    if (!f.ok() || side < 1 || side > 4)
        return;
    AuxSeries& aux = m_aux[s];
    aux.errorSide = side;
    ErrorBars& e = aux.errorBars;
    e.errDir = side <= 2 ? ErrDir::X : ErrDir::Y;
    e.errBarType = side % 2 == 1 ? ErrBarType::Plus : ErrBarType::Minus;
    e.errValType = source == 1   ? ErrValType::Percentage
                   : source == 3 ? ErrValType::StdDev
                   : source == 4 ? ErrValType::Cust
                   : source == 5 ? ErrValType::StdErr
                                 : ErrValType::FixedVal;
    e.noEndCap = !cap;
    e.val = std::isfinite(value) ? value : 0;
}

// Trendline and error bar series join their parents; the two sides of error bars in one
// direction become one set of bars.
void ChartReader::attachAuxSeries()
{
    for (int i = 0; i < m_series.size(); ++i) {
        const AuxSeries& aux = m_aux[i];
        if (aux.parent < 0 || aux.parent >= m_series.size())
            continue;
        Series& parent = m_series[aux.parent];
        if (aux.trendline) {
            Trendline t = *aux.trendline;
            t.style = m_series[i].style;
            if (m_series[i].name.hasCache && m_series[i].name.formula.isEmpty())
                t.name = m_series[i].title();
            parent.trendlines.append(t);
            continue;
        }
        if (aux.errorSide == 0)
            continue;
        ErrorBars e = aux.errorBars;
        e.style = m_series[i].style;
        (e.errBarType == ErrBarType::Plus ? e.plus : e.minus) = m_series[i].values;
        auto same = std::find_if(parent.errorBars.begin(), parent.errorBars.end(),
                                 [&](const ErrorBars& other) { return other.errDir == e.errDir; });
        if (same == parent.errorBars.end()) {
            parent.errorBars.append(e);
            continue;
        }
        same->errBarType = ErrBarType::Both;
        if (e.errBarType == ErrBarType::Plus)
            same->plus = e.plus;
        else
            same->minus = e.minus;
    }
}

} // namespace plotvane::engine::reader::xls::chartstream
