// Trendlines and error bars: reading them, fitting and labelling trendlines, error bar amounts,
// and where both appear in a drawn chart.
#include "engine/render/series/Trendline.h"
#include "engine/Workbook.h"
#include "engine/reader/ChartPart.h"
#include "engine/render/ChartRenderer.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/Legend.h"
#include "engine/render/series/ErrorBarPainter.h"
#include "engine/render/series/TrendlinePainter.h"

#include "RenderFixtures.h"
#include "ZipWriter.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::model;
using namespace plotvane::engine::package;
using namespace plotvane::engine::reader;
using namespace plotvane::engine::render;
using namespace plotvane::engine::render::series;

namespace {

QList<QPointF> curvePoints(const QList<double>& xs, double (*f)(double))
{
    QList<QPointF> points;
    for (const double x : xs)
        points.append(QPointF(x, f(x)));
    return points;
}

struct FitCase
{
    const char* name;
    TrendlineType type;
    int order;
    std::optional<double> intercept;
    QList<QPointF> points;
    QString equation;
    QString rSquared;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FitTest : public testing::TestWithParam<FitCase>
{};

TEST_P(FitTest, writesTheEquationAndRSquared)
{
    const FitCase& c = GetParam();
    Trendline t;
    t.type = c.type;
    t.order = c.order;
    t.intercept = c.intercept;
    const TrendlineFit fit = fitTrendline(t, c.points);
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(trendlineEquation(fit), c.equation);
    EXPECT_EQ(rSquaredText(fit), c.rSquared);
}

INSTANTIATE_TEST_SUITE_P(
    Trendlines, FitTest,
    testing::Values(FitCase{"linear",
                            TrendlineType::Linear,
                            2,
                            {},
                            curvePoints({1, 2, 3, 4}, [](double x) { return 2.5 * x + 4.0 / 3; }),
                            u"y = 2.5x + 1.3333"_s,
                            u"R² = 1"_s},
                    FitCase{"linearFalling",
                            TrendlineType::Linear,
                            2,
                            {},
                            curvePoints({1, 2, 3}, [](double x) { return 5 - 2 * x; }),
                            u"y = -2x + 5"_s,
                            u"R² = 1"_s},
                    FitCase{"linearScattered",
                            TrendlineType::Linear,
                            2,
                            {},
                            {{1, 1}, {2, 3}, {3, 2}},
                            u"y = 0.5x + 1"_s,
                            u"R² = 0.25"_s},
                    // Through a set intercept, R squared compares with the intercept rather than the mean.
                    FitCase{"linearThroughZero",
                            TrendlineType::Linear,
                            2,
                            0.0,
                            {{1, 1}, {2, 3}, {3, 5}},
                            u"y = 1.5714x"_s,
                            u"R² = 0.9878"_s},
                    FitCase{"exp",
                            TrendlineType::Exp,
                            2,
                            {},
                            curvePoints({1, 2, 3, 4}, [](double x) { return 0.5 * std::exp(0.3 * x); })
                                + QList<QPointF>{{5, -1}, {6, 0}},
                            u"y = 0.5e^(0.3x)"_s,
                            u"R² = 1"_s},
                    // R squared of exp and power trendlines is that of the fit of ln y.
                    FitCase{"expScattered",
                            TrendlineType::Exp,
                            2,
                            {},
                            {{1, 1}, {2, 2.5}, {3, 3}, {4, 8}},
                            u"y = 0.559e^(0.6421x)"_s,
                            u"R² = 0.9457"_s},
                    FitCase{"expThroughIntercept",
                            TrendlineType::Exp,
                            2,
                            2.0,
                            {{1, 2 * std::exp(-0.1)}, {2, 2 * std::exp(-0.2)}},
                            u"y = 2e^(-0.1x)"_s,
                            u"R² = 1"_s},
                    FitCase{"log",
                            TrendlineType::Log,
                            2,
                            {},
                            curvePoints({0.5, 1, 2, 4}, [](double x) { return 1.2 * std::log(x) + 3; })
                                + QList<QPointF>{{0, 7}, {-1, 7}},
                            u"y = 1.2ln(x) + 3"_s,
                            u"R² = 1"_s},
                    FitCase{"poly",
                            TrendlineType::Poly,
                            2,
                            {},
                            curvePoints({1, 2, 3, 4, 5}, [](double x) { return 0.1 * x * x - 2 * x + 5; }),
                            u"y = 0.1x^2 - 2x + 5"_s,
                            u"R² = 1"_s},
                    FitCase{"polyThroughIntercept", TrendlineType::Poly, 2, 1.5,
                            curvePoints({1, 2, 3}, [](double x) { return 0.2 * x * x + x + 1.5; }),
                            u"y = 0.2x^2 + x + 1.5"_s, u"R² = 1"_s},
                    FitCase{"polySixth",
                            TrendlineType::Poly,
                            6,
                            {},
                            curvePoints({-3, -2, -1, 0, 1, 2, 3, 4}, [](double x) { return std::pow(x, 6) - 3 * x; }),
                            u"y = x^6 - 3x"_s,
                            u"R² = 1"_s},
                    FitCase{"power",
                            TrendlineType::Power,
                            2,
                            {},
                            curvePoints({1, 4, 9}, [](double x) { return 3 * std::sqrt(x); })
                                + QList<QPointF>{{0, 1}, {2, -1}},
                            u"y = 3x^0.5"_s,
                            u"R² = 1"_s}),
    [](const testing::TestParamInfo<FitCase>& testInfo) { return testInfo.param.name; });

TEST(TrendlineTest, aPolynomialOfDatesFitsExactly)
{
    // Serial dates make x^3 reach 1e14; the fit must still follow the data closely.
    Trendline t;
    t.type = TrendlineType::Poly;
    t.order = 3;
    auto f = [](double x) { return 1e-6 * std::pow(x - 44500, 3) - 0.01 * (x - 44500) + 60; };
    QList<QPointF> points;
    for (double x = 44200; x <= 44800; x += 50)
        points.append(QPointF(x, f(x)));
    const TrendlineFit fit = fitTrendline(t, points);
    ASSERT_TRUE(fit.valid);
    for (const double x : {44100.0, 44333.0, 44900.0})
        EXPECT_NEAR(fit.at(x), f(x), 1e-6);
    EXPECT_NEAR(fit.rSquared, 1, 1e-9);
}

TEST(TrendlineTest, failsWithoutEnoughPointsItCanUse)
{
    Trendline poly;
    poly.type = TrendlineType::Poly;
    poly.order = 3;
    EXPECT_FALSE(fitTrendline(poly, {{1, 1}, {2, 4}, {3, 9}}).valid);
    Trendline exp;
    exp.type = TrendlineType::Exp;
    EXPECT_FALSE(fitTrendline(exp, {{1, -1}, {2, 0}, {3, -3}}).valid);
    Trendline linear;
    EXPECT_FALSE(fitTrendline(linear, {{2, 1}, {2, 3}}).valid); // one x: no slope
    EXPECT_EQ(trendlineEquation(fitTrendline(linear, {})), QString());
}

TEST(TrendlineTest, labelsUseTheirNumberFormat)
{
    Trendline t;
    const TrendlineFit fit = fitTrendline(t, {{1, 1}, {2, 3}, {3, 2}});
    EXPECT_EQ(trendlineEquation(fit, u"0.00"_s), u"y = 0.50x + 1.00"_s);
    EXPECT_EQ(rSquaredText(fit, u"0%"_s), u"R² = 25%"_s);
}

TEST(TrendlineTest, numbersFitInSixCharacters)
{
    const QList<std::pair<double, QString>> cases = {
        {0, u"0"_s},           {2.5, u"2.5"_s},        {4.0 / 3, u"1.3333"_s}, {0.987654, u"0.9877"_s},
        {14400.5, u"14401"_s}, {123456, u"123456"_s},  {1234567, u"1E+06"_s},  {0.00012, u"0.0001"_s},
        {0.00004, u"4E-05"_s}, {-2.4e-9, u"-2E-09"_s}, {9.999999, u"10"_s},    {-0.5, u"-0.5"_s},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(trendlineNumber(value), text) << value;
}

TEST(TrendlineTest, movingAverageFollowsThePointsInOrder)
{
    const QList<QPointF> points{{1, 1}, {2, 3}, {3, 5}, {4, 7}};
    EXPECT_EQ(movingAverage(points, 2), (QList<QPointF>{{2, 2}, {3, 4}, {4, 6}}));
    EXPECT_EQ(movingAverage(points, 3), (QList<QPointF>{{3, 3}, {4, 5}}));
    EXPECT_TRUE(movingAverage(points, 5).isEmpty());
}

TEST(TrendlineTest, namesFollowTheTypeUnlessNamed)
{
    const QList<std::pair<TrendlineType, QString>> cases = {
        {TrendlineType::Linear, u"Linear (Sales)"_s}, {TrendlineType::Exp, u"Expon. (Sales)"_s},
        {TrendlineType::Log, u"Log. (Sales)"_s},      {TrendlineType::Poly, u"Poly. (Sales)"_s},
        {TrendlineType::Power, u"Power (Sales)"_s},   {TrendlineType::MovingAvg, u"3 per. Mov. Avg. (Sales)"_s},
    };
    for (const auto& [type, name] : cases) {
        Trendline t;
        t.type = type;
        t.period = 3;
        EXPECT_EQ(trendlineName(t, u"Sales"_s), name);
    }
    Trendline named;
    named.name = u"Forecast"_s;
    EXPECT_EQ(trendlineName(named, u"Sales"_s), u"Forecast"_s);
}

using Ends = QList<std::optional<std::pair<double, double>>>;

struct ErrorCase
{
    const char* name;
    ErrValType valueType;
    ErrBarType barType;
    double val;
    Ends ends;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorBarTest : public testing::TestWithParam<ErrorCase>
{};

TEST_P(ErrorBarTest, endWhereTheirTypeSays)
{
    const ErrorCase& c = GetParam();
    ErrorBars bars;
    bars.errValType = c.valueType;
    bars.errBarType = c.barType;
    bars.val = c.val;
    bars.plus.numbers = {1, 1, 1, 1};
    bars.minus.numbers = {0.5}; // the rest missing: no length
    const Ends ends = errorBarEnds(bars, {1, 2, std::nullopt, 3});
    ASSERT_EQ(ends.size(), c.ends.size());
    for (qsizetype i = 0; i < ends.size(); ++i) {
        ASSERT_EQ(bool(ends[i]), bool(c.ends[i])) << i;
        if (ends[i]) {
            EXPECT_NEAR(ends[i]->first, c.ends[i]->first, 1e-9) << i;
            EXPECT_NEAR(ends[i]->second, c.ends[i]->second, 1e-9) << i;
        }
    }
}

const double StdErr = 1 / std::sqrt(3.0); // of 1, 2, 3: standard deviation 1

INSTANTIATE_TEST_SUITE_P(
    Amounts, ErrorBarTest,
    testing::Values(ErrorCase{"fixed",
                              ErrValType::FixedVal,
                              ErrBarType::Both,
                              0.5,
                              {std::pair(0.5, 1.5), std::pair(1.5, 2.5), std::nullopt, std::pair(2.5, 3.5)}},
                    ErrorCase{"percentagePlus",
                              ErrValType::Percentage,
                              ErrBarType::Plus,
                              10,
                              {std::pair(1.0, 1.1), std::pair(2.0, 2.2), std::nullopt, std::pair(3.0, 3.3)}},
                    // Standard deviations are drawn about the mean, the same for every point.
                    ErrorCase{"standardDeviations",
                              ErrValType::StdDev,
                              ErrBarType::Both,
                              1.5,
                              {std::pair(0.5, 3.5), std::pair(0.5, 3.5), std::nullopt, std::pair(0.5, 3.5)}},
                    ErrorCase{"standardErrorMinus",
                              ErrValType::StdErr,
                              ErrBarType::Minus,
                              0,
                              {std::pair(1 - StdErr, 1.0), std::pair(2 - StdErr, 2.0), std::nullopt,
                               std::pair(3 - StdErr, 3.0)}},
                    ErrorCase{"custom",
                              ErrValType::Cust,
                              ErrBarType::Both,
                              0,
                              {std::pair(0.5, 2.0), std::pair(2.0, 3.0), std::nullopt, std::pair(3.0, 4.0)}}),
    [](const testing::TestParamInfo<ErrorCase>& testInfo) { return testInfo.param.name; });

TEST(TrendlineReaderTest, readsTrendlinesAndErrorBars)
{
    const QByteArray xml = R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"
 xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><c:chart><c:plotArea><c:scatterChart>
<c:ser><c:idx val="0"/><c:order val="0"/>
<c:trendline><c:name>Fit</c:name><c:spPr><a:ln w="19050"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>
<a:prstDash val="sysDot"/><a:headEnd type="none"/><a:tailEnd type="stealth"/></a:ln></c:spPr>
<c:trendlineType val="poly"/><c:order val="9"/><c:forward val="2"/>
<c:backward val="-1"/><c:intercept val="1.5"/><c:dispRSqr val="1"/><c:dispEq val="1"/>
<c:trendlineLbl><c:layout><c:manualLayout><c:x val="0.1"/><c:y val="-0.05"/></c:manualLayout></c:layout>
<c:numFmt formatCode="0.00" sourceLinked="0"/></c:trendlineLbl></c:trendline>
<c:trendline><c:trendlineType val="movingAvg"/><c:period val="3"/></c:trendline>
<c:errBars><c:errDir val="x"/><c:errBarType val="plus"/><c:errValType val="percentage"/><c:noEndCap val="1"/>
<c:val val="5"/></c:errBars>
<c:errBars><c:errDir val="y"/><c:errValType val="cust"/>
<c:plus><c:numRef><c:f>Sheet1!$C$1:$C$2</c:f>
<c:numCache><c:ptCount val="2"/><c:pt idx="1"><c:v>4</c:v></c:pt></c:numCache></c:numRef></c:plus>
<c:minus><c:numLit><c:ptCount val="1"/><c:pt idx="0"><c:v>2</c:v></c:pt></c:numLit></c:minus></c:errBars>
<c:errBars><c:errDir val="y"/></c:errBars>
</c:ser></c:scatterChart></c:plotArea></c:chart></c:chartSpace>)";
    Chart chart;
    QString error;
    ASSERT_TRUE(parseChartPart(xml, u"xl/charts/chart1.xml"_s, Theme(), &chart, &error)) << error.toStdString();
    const Series& s = chart.groups.at(0).series.at(0);
    ASSERT_EQ(s.trendlines.size(), 2);
    const Trendline& poly = s.trendlines[0];
    EXPECT_EQ(poly.name, u"Fit"_s);
    EXPECT_EQ(poly.style.line, QColor(Qt::red));
    EXPECT_EQ(poly.style.lineWidth, 1.5);
    EXPECT_EQ(poly.style.dash.preset, PresetDash::SysDot);
    EXPECT_EQ(poly.headEnd, LineEnd::None);
    EXPECT_EQ(poly.tailEnd, LineEnd::Stealth);
    EXPECT_EQ(poly.type, TrendlineType::Poly);
    EXPECT_EQ(poly.order, 6); // at most 6
    EXPECT_EQ(poly.forward, 2);
    EXPECT_EQ(poly.backward, 0);
    EXPECT_EQ(poly.intercept, 1.5);
    EXPECT_TRUE(poly.dispRSqr && poly.dispEq);
    EXPECT_EQ(poly.label.formatCode, u"0.00"_s);
    EXPECT_EQ(poly.label.manualPosition, QPointF(0.1, -0.05));
    EXPECT_EQ(s.trendlines[1].type, TrendlineType::MovingAvg);
    EXPECT_EQ(s.trendlines[1].period, 3);
    EXPECT_FALSE(s.trendlines[1].intercept);

    ASSERT_EQ(s.errorBars.size(), 2); // a third is not allowed
    const ErrorBars& x = s.errorBars[0];
    EXPECT_EQ(x.errDir, ErrDir::X);
    EXPECT_EQ(x.errBarType, ErrBarType::Plus);
    EXPECT_EQ(x.errValType, ErrValType::Percentage);
    EXPECT_TRUE(x.noEndCap);
    EXPECT_EQ(x.val, 5);
    const ErrorBars& y = s.errorBars[1];
    EXPECT_EQ(y.errBarType, ErrBarType::Both);
    EXPECT_EQ(y.plus.formula, u"Sheet1!$C$1:$C$2"_s);
    EXPECT_EQ(y.plus.numbers, (QList<std::optional<double>>{std::nullopt, 4}));
    EXPECT_EQ(y.minus.numbers, (QList<std::optional<double>>{2}));
}

// A chart of one series with \a values: a line chart without markers, or a column chart.
TEST(TrendlineReaderTest, customErrorBarsWithoutACacheReadTheirCells)
{
    QByteArray chartXml = plotvane::test::columnChartXml({1, 2});
    const qsizetype at = chartXml.indexOf("<c:val>");
    ASSERT_GE(at, 0);
    chartXml.insert(at, R"(<c:errBars><c:errDir val="y"/><c:errValType val="cust"/>
<c:plus><c:numRef><c:f>Sheet1!$C$1:$C$2</c:f></c:numRef></c:plus></c:errBars>)");
    plotvane::test::Parts parts = plotvane::test::minimalWorkbook(chartXml);
    plotvane::test::setPart(&parts, u"xl/worksheets/sheet1.xml"_s,
                            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>
<row r="1"><c r="C1"><v>0.5</v></c></row><row r="2"><c r="C2"><v>1.5</v></c></row></sheetData>
<drawing r:id="rId1"/></worksheet>)");
    plotvane::test::TempDir dir;
    const QString path = dir.file(u"book.xlsx"_s);
    ASSERT_TRUE(plotvane::test::writeZip(path, parts));
    QString error;
    const auto workbook = Workbook::open(path, &error);
    ASSERT_TRUE(workbook) << error.toStdString();
    LoadedChart chart;
    ASSERT_TRUE(workbook->loadChartObject(1, 1, &chart, &error)) << error.toStdString();
    const Series& s = chart.chart.groups.at(0).series.at(0);
    ASSERT_EQ(s.errorBars.size(), 1);
    EXPECT_EQ(s.errorBars[0].plus.numbers, (QList<std::optional<double>>{0.5, 1.5}));
}

Chart lineChart(const QList<double>& values, ChartType type = ChartType::Line)
{
    Chart chart = plotvane::test::columnChart(values);
    ChartGroup& g = chart.groups[0];
    g.type = type;
    g.grouping = type == ChartType::Bar ? Grouping::Clustered : Grouping::Standard;
    g.markers = false;
    return chart;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

// The rows (top and bottom) where \a color appears in column \a x of \a image; (-1, -1) if nowhere.
std::pair<int, int> rowsOf(const QImage& image, int x, const QColor& color)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (near(image.pixelColor(x, y), color)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {top, bottom};
}

// A trendline that sets no line is thin (0.75 pt) and in the text colour, not the series'.
TEST(TrendlineRenderTest, theAutomaticTrendlineIsThinAndBlack)
{
    const Chart chart = lineChart({1, 3, 2, 4});
    const ChartStyle style(chart);
    const QPen pen = trendlinePen(Trendline(), style);
    EXPECT_EQ(pen.color(), style.textColor());
    EXPECT_EQ(pen.color(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(pen.widthF(), 1);
}

TEST(TrendlineRenderTest, aForwardTrendlineContinuesTheLine)
{
    // A rising line; its linear trendline, in red, runs on half a category past the last point.
    Chart chart = lineChart({1, 3, 2, 4});
    Trendline t;
    t.style.line = QColor(Qt::red);
    t.style.lineWidth = 2;
    t.forward = 0.5;
    chart.groups[0].series[0].trendlines.append(t);
    const QImage image = renderChartImage(chart, QSize(400, 300));
    const QColor accent1 = chart.theme.accent[0];
    int lastColumn = 0;
    for (int x = 0; x < image.width(); ++x)
        if (rowsOf(image, x, accent1).first >= 0)
            lastColumn = x;
    ASSERT_GT(lastColumn, 200);
    // Beyond the series' line only the trendline goes on, still rising.
    const int a = rowsOf(image, lastColumn + 5, Qt::red).first;
    const int b = rowsOf(image, lastColumn + 25, Qt::red).first;
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_LT(b, a);
    EXPECT_EQ(rowsOf(image, lastColumn + 25, accent1).first, -1);
}

TEST(TrendlineRenderTest, theLabelSitsAboveTheEndOfTheLine)
{
    // A falling line: its end is low on the right, so the label (a red box) is in the lower right
    // quarter of the image, and drawn only when it shows something.
    Chart chart = lineChart({4, 2, 3, 1});
    Trendline t;
    t.label.style.fill = QColor(Qt::red);
    chart.groups[0].series[0].trendlines.append(t);
    const auto redIn = [](const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += near(image.pixelColor(x, y), Qt::red);
        return n;
    };
    EXPECT_EQ(redIn(renderChartImage(chart, QSize(400, 300)), QRect(0, 0, 400, 300)), 0);
    chart.groups[0].series[0].trendlines[0].dispEq = true;
    chart.groups[0].series[0].trendlines[0].dispRSqr = true;
    const QImage image = renderChartImage(chart, QSize(400, 300));
    EXPECT_GT(redIn(image, QRect(200, 150, 200, 150)), 500);
    EXPECT_EQ(redIn(image, QRect(0, 0, 200, 300)) + redIn(image, QRect(200, 0, 200, 100)), 0);
}

TEST(TrendlineRenderTest, errorBarsReachTheirAmountAboveAColumn)
{
    // Columns of 4 with bars of ±2: the bar reaches half a column's height above its top, and as
    // far down into it.
    Chart chart = lineChart({4, 4}, ChartType::Bar);
    ErrorBars bars;
    bars.val = 2;
    bars.style.line = QColor(Qt::green);
    bars.style.lineWidth = 2;
    bars.errDir = ErrDir::Y;
    // Columns have no x error to show: of a pair, the bars along x are left out.
    ErrorBars sideways;
    sideways.errDir = ErrDir::X;
    sideways.val = 1;
    sideways.style.line = QColor(Qt::magenta);
    chart.groups[0].series[0].errorBars = {sideways, bars};
    const QImage image = renderChartImage(chart, QSize(400, 300));
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(rowsOf(image, x, Qt::magenta).first, -1) << x;
    int column = -1;
    for (int x = 0; x < 400 && column < 0; ++x)
        if (rowsOf(image, x, Qt::green).first >= 0)
            column = x + 4; // inside the end cap, on the bar itself
    ASSERT_GE(column, 0);
    const auto [barTop, barBottom] = rowsOf(image, column, Qt::green);
    const auto [columnTop, columnBottom] = rowsOf(image, column - 10, chart.theme.accent[0]);
    ASSERT_GE(columnTop, 0);
    const double half = (columnBottom - columnTop) / 2.0;
    EXPECT_NEAR(columnTop - barTop, half, 3);
    EXPECT_NEAR(barBottom - columnTop, half, 3);
}

TEST(TrendlineRenderTest, theLegendNamesTrendlinesAfterTheSeries)
{
    Chart chart = lineChart({1, 2});
    chart.groups[0].series[0].name.text = {u"Sales"_s};
    Trendline t;
    t.type = TrendlineType::Exp;
    chart.groups[0].series[0].trendlines = {t, t};
    chart.legend.present = true;
    chart.legend.deletedEntries = {2}; // the second trendline's entry
    const ChartStyle style(chart);
    QStringList texts;
    for (const LegendEntry& e : legendEntries(chart, style))
        texts.append(e.text);
    EXPECT_EQ(texts, (QStringList{u"Sales"_s, u"Expon. (Sales)"_s}));
}

} // namespace
