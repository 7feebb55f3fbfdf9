#pragma once

#include "engine/model/ChartModel.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <limits>

namespace plotvane::engine::render::series {

/// A least-squares trendline fitted to a series: y as a function of x, and how well it fits.
struct TrendlineFit
{
    model::TrendlineType type = model::TrendlineType::Linear;
    bool valid = false;
    /// The equation's coefficients. Linear and poly: coefficients[k] multiplies x^k. Exp:
    /// y = c0 e^(c1 x). Log: y = c1 ln(x) + c0. Power: y = c0 x^c1.
    QList<double> coefficients;
    /// R squared; for exp and power that of the fit of ln y, as spreadsheets report it. NaN when
    /// the data have no spread to explain.
    double rSquared = std::numeric_limits<double>::quiet_NaN();

    /// Returns y at \a x; NaN where the model is undefined (log and power at x <= 0) or the fit
    /// is not valid.
    double at(double x) const;

    // Polynomials are evaluated in the centred and scaled variable (x - centre) / spread they
    // were solved in, which keeps high orders of large x (dates) exact enough to draw.
    double centre = 0;
    double spread = 1;
    QList<double> local;
};

/// Fits \a trendline (exp, linear, log, poly or power) to \a points by least squares, honouring
/// its intercept for linear, exp and poly. Points that the model cannot take are left out: y <= 0
/// for exp, x <= 0 for log, either for power, as well as non-finite coordinates. Returns a fit
/// whose valid is false for a moving average, or when too few distinct points remain.
TrendlineFit fitTrendline(const model::Trendline& trendline, const QList<QPointF>& points);

/// Returns the moving average of \a points over \a period consecutive points, in the order given:
/// one point per full window, at the x of the window's last point.
QList<QPointF> movingAverage(const QList<QPointF>& points, int period);

/// Returns the equation of \a fit as a trendline label writes it, with powers after '^':
/// "y = 2.5x + 1.3333", "y = 0.5e^(0.3x)", "y = 1.2ln(x) + 3", "y = 0.1x^2 - 2x + 5",
/// "y = 3x^0.5". Numbers use \a formatCode, or trendlineNumber()'s form when it is empty or
/// "General". Empty when the fit is not valid.
QString trendlineEquation(const TrendlineFit& fit, const QString& formatCode = {});

/// Returns "R² = 0.9876" for \a fit, the number formatted as trendlineEquation() does; empty when
/// the fit has no R squared.
QString rSquaredText(const TrendlineFit& fit, const QString& formatCode = {});

/// Returns \a value as a trendline label's General format shows it: in at most six characters
/// besides the sign, rounded to as many decimals as fit ("1.3333", "0.9876", "14401"), in
/// scientific notation when it is too large or too small for that ("2E+07", "4E-05").
QString trendlineNumber(double value);

/// Returns the legend text of \a trendline of the series named \a seriesName: its own name, else
/// "Linear (name)", "Expon. (name)", "Log. (name)", "Poly. (name)", "Power (name)" or
/// "2 per. Mov. Avg. (name)".
QString trendlineName(const model::Trendline& trendline, const QString& seriesName);

} // namespace plotvane::engine::render::series
