/*
 * Fits trendlines to a series' points and writes their labels. fitTrendline reduces each type but
 * moving average to a polynomial fit: Log and Power take ln x, Exp and Power take ln y.
 * fitPolynomial fits in a centred, scaled variable through leastSquares (Householder QR) and turns
 * the result back into coefficients of powers of x, with R squared. TrendlineFit::at evaluates the
 * result, while movingAverage computes moving averages directly from the points.
 * trendlineEquation, rSquaredText and trendlineName build the label texts, with numbers from
 * trendlineNumber unless the label has its own format.
 */
#include "engine/render/series/Trendline.h"

#include "engine/render/ElementFormats.h"
#include "engine/render/NumberFormat.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

// Stands for "no value": an invalid fit evaluates to it, and R squared keeps it when it is
// undefined.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Solves min |A c - y| by Householder QR, A given by its columns. Each column is first scaled
// to unit length, so powers of x of very different magnitude stay comparable. Returns nothing
// when the columns are (nearly) dependent, as with fewer distinct x values than unknowns.
std::optional<std::vector<double>> leastSquares(std::vector<std::vector<double>> a, std::vector<double> y)
{
    // a holds n columns of m entries each; fewer equations than unknowns cannot fix the
    // coefficients.
    const size_t n = a.size();
    const size_t m = y.size();
    if (n == 0 || m < n)
        return std::nullopt;
    std::vector<double> scale(n);
    for (size_t j = 0; j < n; ++j) {
        double norm = 0;
        for (const double v : a[j])
            norm += v * v;
        norm = std::sqrt(norm);
        // A column of zeros, or one that overflows, makes the fit fail here.
        if (!(norm > 0) || !std::isfinite(norm))
            return std::nullopt;
        scale[j] = norm;
        for (double& v : a[j])
            v /= norm;
    }
    // Step k reflects rows k to m−1 so column k gets zeros below its diagonal; a[k][i] is row i of
    // column k.
    for (size_t k = 0; k < n; ++k) {
        double alpha = 0;
        for (size_t i = k; i < m; ++i)
            alpha += a[k][i] * a[k][i];
        alpha = std::sqrt(alpha);
        // The columns have unit length, so this is a relative test: what is left of column k
        // depends almost entirely on the columns before it.
        if (alpha < 1e-11)
            return std::nullopt;
        // Giving alpha the opposite sign to a[k][k] keeps v[0] = a[k][k] − alpha from cancelling,
        // so vv stays well away from zero.
        if (a[k][k] > 0)
            alpha = -alpha;
        std::vector<double> v(a[k].begin() + qsizetype(k), a[k].end());
        v[0] -= alpha;
        double vv = 0;
        for (const double e : v)
            vv += e * e;
        // Applies I − 2vvᵀ/(vᵀv) to rows k to m−1 of a column.
        auto reflect = [&](std::vector<double>& column) {
            double dot = 0;
            for (size_t i = k; i < m; ++i)
                dot += v[i - k] * column[i];
            const double f = 2 * dot / vv;
            for (size_t i = k; i < m; ++i)
                column[i] -= f * v[i - k];
        };
        for (size_t j = k; j < n; ++j)
            reflect(a[j]);
        // Applying the same reflections to y makes it Qᵀy for the back-substitution.
        reflect(y);
    }
    std::vector<double> c(n);
    // Back-substitution on the upper triangle R; a[j][k] is R's row k, column j, and y's rows from
    // n on are the residual, which is not used.
    for (size_t k = n; k-- > 0;) {
        double sum = y[k];
        for (size_t j = k + 1; j < n; ++j)
            sum -= a[j][k] * c[j];
        c[k] = sum / a[k][k];
    }
    // The fit was of columns divided by their norms, so each coefficient is divided by that norm
    // to fit the original columns.
    for (size_t j = 0; j < n; ++j)
        c[j] /= scale[j];
    return c;
}

// The polynomial with coefficients \a local in t = (x - centre) / spread, at x.
double polynomialAt(const QList<double>& local, double centre, double spread, double x)
{
    // Horner's rule from the highest coefficient: local {1, 2, 3} at t = 2 gives ((3)·2 + 2)·2 + 1
    // = 17.
    const double t = (x - centre) / spread;
    double sum = 0;
    for (qsizetype k = local.size(); k-- > 0;)
        sum = sum * t + local[k];
    return sum;
}

// A polynomial fit of ys on xs in the variable t = (x - centre) / spread, and its R squared.
struct Polynomial
{
    double centre = 0;
    double spread = 1;
    QList<double> local;  // coefficients of t^k
    QList<double> global; // coefficients of x^k
    double rSquared = NaN;

    double at(double x) const { return polynomialAt(local, centre, spread, x); }
};

// Each step leaves r = C(n−k+i, i), a whole number; e.g. binomial(4, 2) goes 3, then 3·4/2 = 6.
double binomial(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// Fits a polynomial of \a order; with \a intercept its constant term is that value, and the
// fit (and R squared) are of y - intercept through the origin.
std::optional<Polynomial> fitPolynomial(const std::vector<double>& xs, const std::vector<double>& ys, int order,
                                        std::optional<double> intercept)
{
    Polynomial p;
    double mean = 0;
    for (const double x : xs)
        mean += x;
    // xs is never empty here: fitTrendline returns before fitting when no point is left.
    mean /= double(xs.size());
    // Centring would move the constant term, so a set intercept keeps x's origin.
    p.centre = intercept ? 0.0 : mean;
    // spread is the largest distance from the centre, so t stays within −1 to 1; when every x
    // equals the centre it is 1 instead.
    p.spread = 0;
    for (const double x : xs)
        p.spread = std::max(p.spread, std::abs(x - p.centre));
    if (!(p.spread > 0))
        p.spread = 1;
    // With a set intercept the constant column is left out and only the orders 1 to \a order are
    // solved for.
    const int first = intercept ? 1 : 0;
    std::vector<std::vector<double>> columns;
    for (int k = first; k <= order; ++k) {
        std::vector<double> column;
        for (const double x : xs)
            column.push_back(std::pow((x - p.centre) / p.spread, k));
        columns.push_back(std::move(column));
    }
    std::vector<double> target = ys;
    if (intercept)
        for (double& y : target)
            y -= *intercept;
    const std::optional<std::vector<double>> c = leastSquares(columns, target);
    if (!c)
        return std::nullopt;
    p.local = QList<double>(order + 1, 0.0);
    if (intercept)
        p.local[0] = *intercept;
    for (int k = first; k <= order; ++k)
        p.local[k] = (*c)[size_t(k - first)];

    // x^j coefficients: sum over k of local[k] * C(k, j) x^j (-centre)^(k-j) / spread^k.
    p.global = QList<double>(order + 1, 0.0);
    // Expands t^k = ((x − centre)/spread)^k binomially; e.g. local {a, b}, centre 2 and spread 1
    // give global {a − 2b, b}.
    for (int k = 0; k <= order; ++k)
        for (int j = 0; j <= k; ++j)
            p.global[j] += p.local[k] * binomial(k, j) * std::pow(-p.centre, k - j) / std::pow(p.spread, k);

    // Exact data leave rounding noise where a term should vanish ("2x + 2E-15"); a coefficient
    // whose term stays this far below the data everywhere is written as the zero it is.
    double xScale = 0, yScale = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        xScale = std::max(xScale, std::abs(xs[i]));
        yScale = std::max(yScale, std::abs(ys[i]));
    }
    // A term is zeroed when its coefficient times the largest |x| to its power stays below 1e-12
    // of the largest |y|.
    for (int k = 0; k <= order; ++k)
        if (std::abs(p.global[k]) * std::pow(xScale, k) < 1e-12 * yScale)
            p.global[k] = 0;

    // R squared compares against the intercept when one is set, else against the mean of y.
    const double reference = intercept ? *intercept : [&] {
        double sum = 0;
        for (const double y : ys)
            sum += y;
        return sum / double(ys.size());
    }();
    double residual = 0, total = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        residual += std::pow(ys[i] - p.at(xs[i]), 2);
        total += std::pow(ys[i] - reference, 2);
    }
    // When every y equals the reference, R squared is 1 for an exact fit and stays NaN otherwise.
    if (total > 0)
        p.rSquared = 1 - residual / total;
    else if (residual <= 0)
        p.rSquared = 1;
    return p;
}

// A number of a label: the label's own format, else trendlineNumber().
QString labelNumber(double value, const QString& formatCode)
{
    // A format that is empty without General falls back to trendlineNumber().
    if (withoutGeneral(formatCode).isEmpty())
        return trendlineNumber(value);
    return formatNumber(value, formatCode);
}

// Appends " + text" or " - text" for \a value, or "text" / "-text" when it is the first term.
void appendTerm(QString* out, double value, const QString& magnitudeText, const QString& variable)
{
    const bool first = out->isEmpty();
    if (first)
        *out += value < 0 ? u"-"_s : QString();
    else
        *out += value < 0 ? u" - "_s : u" + "_s;
    *out += (!variable.isEmpty() && magnitudeText == u"1") ? QString() : magnitudeText;
    *out += variable;
}

} // namespace

double TrendlineFit::at(double x) const
{
    if (!valid)
        return NaN;
    switch (type) {
    case TrendlineType::Linear:
    case TrendlineType::Poly:
        // Evaluates the centred coefficients instead of the global ones, which lose precision far
        // from the origin.
        return polynomialAt(local, centre, spread, x);
    case TrendlineType::Exp:
        return coefficients[0] * std::exp(coefficients[1] * x);
    case TrendlineType::Log:
        return x > 0 ? coefficients[1] * std::log(x) + coefficients[0] : NaN;
    case TrendlineType::Power:
        return x > 0 ? coefficients[0] * std::pow(x, coefficients[1]) : NaN;
    case TrendlineType::MovingAvg:
        break;
    }
    return NaN;
}

TrendlineFit fitTrendline(const Trendline& trendline, const QList<QPointF>& points)
{
    TrendlineFit fit;
    fit.type = trendline.type;
    // A moving average stays an invalid fit here; its line comes from movingAverage().
    if (trendline.type == TrendlineType::MovingAvg)
        return fit;
    const bool logX = trendline.type == TrendlineType::Log || trendline.type == TrendlineType::Power;
    const bool logY = trendline.type == TrendlineType::Exp || trendline.type == TrendlineType::Power;
    std::vector<double> xs, ys;
    for (const QPointF& p : points) {
        // Points that are not finite, or that a logarithm cannot take (x ≤ 0 for Log and Power, y
        // ≤ 0 for Exp and Power), are left out.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (logX && p.x() <= 0) || (logY && p.y() <= 0))
            continue;
        xs.push_back(logX ? std::log(p.x()) : p.x());
        ys.push_back(logY ? std::log(p.y()) : p.y());
    }
    if (xs.empty())
        return fit;
    std::optional<double> intercept;
    // Log and Power ignore a set intercept; for Exp its logarithm becomes the fixed constant term
    // of ln y, so an intercept of 2 makes the curve pass through (0, 2), and a non-positive one is
    // ignored.
    if (trendline.intercept) {
        if (trendline.type == TrendlineType::Linear || trendline.type == TrendlineType::Poly)
            intercept = trendline.intercept;
        else if (trendline.type == TrendlineType::Exp && *trendline.intercept > 0)
            intercept = std::log(*trendline.intercept);
    }
    const int order = trendline.type == TrendlineType::Poly ? trendline.order : 1;
    const std::optional<Polynomial> p = fitPolynomial(xs, ys, order, intercept);
    if (!p)
        return fit;
    fit.valid = true;
    // For Exp and Power this R squared is that of the fit to ln y, not to y.
    fit.rSquared = p->rSquared;
    switch (trendline.type) {
    case TrendlineType::Linear:
    case TrendlineType::Poly:
        fit.coefficients = p->global;
        fit.centre = p->centre;
        fit.spread = p->spread;
        fit.local = p->local;
        break;
    case TrendlineType::Exp:
    case TrendlineType::Power:
        // ln y = g0 + g1·u gives y = e^g0 · e^(g1·x) for Exp and y = e^g0 · x^g1 for Power, u
        // being x or ln x.
        fit.coefficients = {std::exp(p->global[0]), p->global[1]};
        break;
    case TrendlineType::Log:
        fit.coefficients = p->global;
        break;
    case TrendlineType::MovingAvg:
        break;
    }
    return fit;
}

QList<QPointF> movingAverage(const QList<QPointF>& points, int period)
{
    QList<QPointF> out;
    if (period < 1)
        return out;
    double sum = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        sum += points[i].y();
        // Keeps the sum of the last \a period y values: each point is added, and the one falling
        // out of the window subtracted.
        if (i >= period)
            sum -= points[i - period].y();
        // The first average comes at the period-th point and each sits at its window's last x;
        // period 3 over y 1, 2, 3, 4 gives 2 and 3 at the third and fourth x.
        if (i + 1 >= period) {
            // Summing afresh now and then keeps rounding from building up over long series.
            if (i % 1024 == 0) {
                sum = 0;
                for (qsizetype j = i + 1 - period; j <= i; ++j)
                    sum += points[j].y();
            }
            out.append(QPointF(points[i].x(), sum / period));
        }
    }
    return out;
}

QString trendlineNumber(double value)
{
    if (!std::isfinite(value))
        return u"NaN"_s;
    if (value == 0)
        return u"0"_s;
    constexpr int Width = 6;
    const QString sign = value < 0 ? u"-"_s : QString();
    const double magnitude = std::abs(value);
    // Integer digits, at least 1: 123.456 has 3, 0.5 has 1.
    const int intDigits = std::max(1, int(std::floor(std::log10(magnitude))) + 1);
    if (intDigits <= Width) {
        // As many decimals as fit beside the integer digits and the point; rounding up may add
        // an integer digit (9.99999 to 10), which takes one of them.
        int decimals = std::max(0, Width - intDigits - 1);
        QString text;
        for (; decimals >= 0; --decimals) {
            const double factor = std::pow(10.0, decimals);
            text = QString::number(std::round(magnitude * factor) / factor, 'f', decimals);
            if (text.size() <= Width)
                break;
        }
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        // A value that rounds to "0", such as 0.0000012, falls through to the exponent form, as
        // does one with more than six integer digits.
        if (text != u"0")
            return sign + text;
    }
    int exponent = int(std::floor(std::log10(magnitude)));
    // One significant digit: 0.0000012 gives "1E-06"; 9600 rounds its mantissa to 10, which
    // becomes 1 with exponent 4, "1E+04".
    double mantissa = std::round(magnitude / std::pow(10.0, exponent));
    if (mantissa >= 10) {
        mantissa = 1;
        ++exponent;
    }
    return sign
           + u"%1E%2%3"_s.arg(int(mantissa))
                 .arg(QChar(exponent < 0 ? u'-' : u'+'))
                 .arg(std::abs(exponent), 2, 10, QChar(u'0'));
}

QString trendlineEquation(const TrendlineFit& fit, const QString& formatCode)
{
    if (!fit.valid || fit.coefficients.isEmpty())
        return {};
    auto number = [&](double v) { return labelNumber(v, formatCode); };
    auto magnitude = [&](double v) { return labelNumber(std::abs(v), formatCode); };
    QString right;
    switch (fit.type) {
    case TrendlineType::Linear:
    case TrendlineType::Poly:
        // Terms go from the highest power down; zero coefficients, including those zeroed as
        // rounding noise, are left out, and "y = 0" remains when all are.
        for (qsizetype k = fit.coefficients.size(); k-- > 0;) {
            const double c = fit.coefficients[k];
            if (c == 0)
                continue;
            const QString variable = k == 0 ? QString() : k == 1 ? u"x"_s : u"x^%1"_s.arg(k);
            appendTerm(&right, c, magnitude(c), variable);
        }
        if (right.isEmpty())
            right = u"0"_s;
        break;
    case TrendlineType::Exp:
        // Exp and Power write their coefficients with their own signs instead of as added terms.
        right = number(fit.coefficients[0]) + u"e^("_s + number(fit.coefficients[1]) + u"x)"_s;
        break;
    case TrendlineType::Log:
        // The ln(x) term comes first; the constant follows only when it is not zero.
        appendTerm(&right, fit.coefficients[1], magnitude(fit.coefficients[1]), u"ln(x)"_s);
        if (fit.coefficients[0] != 0)
            appendTerm(&right, fit.coefficients[0], magnitude(fit.coefficients[0]), QString());
        break;
    case TrendlineType::Power:
        right = number(fit.coefficients[0]) + u"x^"_s + number(fit.coefficients[1]);
        break;
    case TrendlineType::MovingAvg:
        return {};
    }
    return u"y = "_s + right;
}

QString rSquaredText(const TrendlineFit& fit, const QString& formatCode)
{
    if (!fit.valid || !std::isfinite(fit.rSquared))
        return {};
    return u"R² = "_s + labelNumber(fit.rSquared, formatCode);
}

QString trendlineName(const Trendline& trendline, const QString& seriesName)
{
    if (!trendline.name.isEmpty())
        return trendline.name;
    switch (trendline.type) {
    case TrendlineType::Exp:
        return u"Expon. (%1)"_s.arg(seriesName);
    case TrendlineType::Linear:
        return u"Linear (%1)"_s.arg(seriesName);
    case TrendlineType::Log:
        return u"Log. (%1)"_s.arg(seriesName);
    case TrendlineType::Poly:
        return u"Poly. (%1)"_s.arg(seriesName);
    case TrendlineType::Power:
        return u"Power (%1)"_s.arg(seriesName);
    case TrendlineType::MovingAvg:
        // E.g. a period of 2 on Series1 gives "2 per. Mov. Avg. (Series1)".
        return u"%1 per. Mov. Avg. (%2)"_s.arg(trendline.period).arg(seriesName);
    }
    return {};
}

} // namespace plotvane::engine::render::series
