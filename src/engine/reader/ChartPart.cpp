#include "engine/reader/ChartPart.h"

#include "engine/package/Xml.h"
#include "engine/package/ZipPackage.h"
#include "engine/reader/DrawingML.h"

#include <QHash>
#include <QLocale>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::model;
using namespace plotvane::engine::package;

namespace {

// Blank points a cache may claim beyond those it holds: a point count is the file's word, and a
// tiny part must not claim millions.
constexpr qint64 MaxClaimedBlanks = 100000;

// The number a cached point holds, or nothing when its text is not a number. Plain decimal
// text, as caches almost always hold, is read directly; anything else goes through QString.
std::optional<double> cachedNumber(const QString& value)
{
    char plain[64];
    const qsizetype n = value.size();
    bool simple = n > 0 && n < qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < n; ++i) {
        const char16_t c = value[i].unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
        plain[i] = char(c);
    }
    // Digits at both ends keep to the forms QString reads alike ("-.5", "1." and "e3" go there).
    const qsizetype first = simple && plain[0] == '-' ? 1 : 0;
    simple = simple && first < n && std::isdigit(uchar(plain[first])) && std::isdigit(uchar(plain[n - 1]));
    if (simple) {
        double v = 0;
        const auto [end, error] = std::from_chars(plain, plain + n, v);
        if (error == std::errc() && end == plain + n)
            return v;
        // A number too large for a double ("1e309") is an infinity, which the caller refuses with
        // the other numbers that are not finite; one too small is zero.
        if (error == std::errc::result_out_of_range && end == plain + n) {
            const bool tiny = std::string_view(plain, std::size_t(n)).find_first_of("eE") != std::string_view::npos
                              && std::string_view(plain, std::size_t(n)).find('-', 1) != std::string_view::npos;
            if (tiny)
                return 0.0;
            return plain[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        }
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

// <c:dispBlanksAs val>; a value it does not know draws blanks as zero, as any other than a gap.
DispBlanksAs dispBlanksAs(QStringView name)
{
    return name == u"gap" ? DispBlanksAs::Gap : name == u"span" ? DispBlanksAs::Span : DispBlanksAs::Zero;
}

// <c:dLblPos val>; unset for a value it does not know, which leaves the position inherited.
std::optional<LabelPos> labelPos(QStringView name)
{
    static const QHash<QStringView, LabelPos> positions = {
        {u"bestFit", LabelPos::BestFit}, {u"b", LabelPos::B},         {u"ctr", LabelPos::Ctr},
        {u"inBase", LabelPos::InBase},   {u"inEnd", LabelPos::InEnd}, {u"l", LabelPos::L},
        {u"outEnd", LabelPos::OutEnd},   {u"r", LabelPos::R},         {u"t", LabelPos::T},
    };
    const auto it = positions.constFind(name);
    return it == positions.constEnd() ? std::nullopt : std::optional<LabelPos>(*it);
}

// <c:baseTimeUnit val>, <c:majorTimeUnit val>; unset (automatic) for a value it does not know.
std::optional<TimeUnit> timeUnit(QStringView name)
{
    if (name == u"days")
        return TimeUnit::Days;
    if (name == u"months")
        return TimeUnit::Months;
    if (name == u"years")
        return TimeUnit::Years;
    return std::nullopt;
}

// <c:shape val>; unset for a value it does not know.
std::optional<BarShape> barShape(QStringView name)
{
    static const QHash<QStringView, BarShape> shapes = {
        {u"box", BarShape::Box},           {u"cone", BarShape::Cone},       {u"coneToMax", BarShape::ConeToMax},
        {u"cylinder", BarShape::Cylinder}, {u"pyramid", BarShape::Pyramid}, {u"pyramidToMax", BarShape::PyramidToMax},
    };
    const auto it = shapes.constFind(name);
    return it == shapes.constEnd() ? std::nullopt : std::optional<BarShape>(*it);
}

using xml::child;
using xml::is;

class ChartReader
{
public:
    explicit ChartReader(const Theme& theme)
        : m_theme(theme)
        , m_dml(theme)
    {}

    // <c:chartSpace>
    void chartSpace(const pugi::xml_node& n, Chart* c)
    {
        c->theme = m_theme;
        c->roundedCorners = xml::valBool(n, "roundedCorners", true);
        // <c:style>, or <c14:style> whose values are the same styles plus 100.
        c->style = xml::valInt(n, "style", 2);
        if (c->style > 100)
            c->style -= 100;
        c->chartArea = m_dml.spPr(child(n, "spPr"));
        c->textStyle = m_dml.txPr(child(n, "txPr"));
        chart(child(n, "chart"), c);
        c->userShapes = bool(child(n, "userShapes"));
    }

private:
    // <c:chart>
    void chart(const pugi::xml_node& n, Chart* c)
    {
        c->title = title(child(n, "title"));
        c->autoTitleDeleted = xml::valBool(n, "autoTitleDeleted", false);
        plotArea(child(n, "plotArea"), c);
        view3D(child(n, "view3D"), c);
        walls(n, &c->view3D);
        c->legend = legend(child(n, "legend"));
        c->plotVisibleOnly = xml::valBool(n, "plotVisOnly", true);
        c->dispBlanksAs = dispBlanksAs(xml::val(n, "dispBlanksAs", u"gap"_s));
    }

    // <c:view3D>: <c:rotX>, <c:rotY>. A 3-D pie is tilted by rotX and turned by rotY, which
    // stands in for its first slice angle. Other 3-D charts keep the whole view.
    static void view3D(const pugi::xml_node& n, Chart* c)
    {
        for (ChartGroup& g : c->groups) {
            if (g.type != ChartType::Pie3D)
                continue;
            // Absent, the tilt is the schema's default, 15 degrees: Excel draws openpyxl's 3-D pie,
            // written without <c:view3D>, that flat (pie3D: a top face 0.3 times as high as wide).
            g.rotX = std::clamp(xml::valInt(n, "rotX", 15), 0, 90);
            g.firstSliceAng = ((xml::valInt(n, "rotY", g.firstSliceAng) % 360) + 360) % 360;
        }
        View3D& v = c->view3D;
        v.rotX = std::clamp(xml::valInt(n, "rotX", v.rotX), -90, 90);
        v.rotY = ((xml::valInt(n, "rotY", v.rotY) % 360) + 360) % 360;
        v.perspective = std::clamp(xml::valInt(n, "perspective", v.perspective), 0, 240);
        v.depthPercent = std::clamp(xml::valInt(n, "depthPercent", v.depthPercent), 20, 2000);
        if (child(n, "hPercent"))
            v.hPercent = std::clamp(xml::valInt(n, "hPercent", 100), 5, 500);
        if (child(n, "rAngAx"))
            v.rAngAx = xml::valBool(n, "rAngAx", true);
    }

    // <c:floor>, <c:sideWall>, <c:backWall> of \a chart.
    void walls(const pugi::xml_node& chart, View3D* v)
    {
        v->floor = m_dml.spPr(child(child(chart, "floor"), "spPr"));
        v->sideWall = m_dml.spPr(child(child(chart, "sideWall"), "spPr"));
        v->backWall = m_dml.spPr(child(child(chart, "backWall"), "spPr"));
    }

    // <c:plotArea>
    void plotArea(const pugi::xml_node& n, Chart* c)
    {
        xml::forEachChild(n, [&](const pugi::xml_node& e) {
            const QString name = QString::fromUtf8(xml::localName(e.name()));
            if (name == u"catAx" || name == u"valAx" || name == u"dateAx" || name == u"serAx")
                c->axes.append(axis(e, name));
            else if (name == u"spPr")
                c->plotArea = m_dml.spPr(e);
            else if (name == u"layout")
                c->plotLayout = layout(e);
            else if (name == u"dTable") {
                c->dataTable = true;
                c->dataTableFormat = {xml::valBool(e, "showHorzBorder", false),
                                      xml::valBool(e, "showVertBorder", false),
                                      xml::valBool(e, "showOutline", false),
                                      xml::valBool(e, "showKeys", false),
                                      m_dml.spPr(child(e, "spPr")),
                                      m_dml.txPr(child(e, "txPr"))};
            } else if (const std::optional<ChartType> type = chartTypeNamed(name))
                c->groups.append(group(e, *type));
        });
    }

    // <c:barChart>, <c:lineChart>, ...: the elements all chart groups share, plus their own.
    ChartGroup group(const pugi::xml_node& n, ChartType type)
    {
        ChartGroup g;
        g.type = type;
        g.barDir = xml::val(n, "barDir") == u"bar" ? BarDir::Bar : BarDir::Col;
        g.grouping = grouping(xml::val(
            n, "grouping", type == ChartType::Bar || type == ChartType::Bar3D ? u"clustered"_s : u"standard"_s));
        g.varyColors = xml::valBool(n, "varyColors", false);
        g.markers = xml::valBool(n, "marker", type == ChartType::Line);
        g.hiLowLines = bool(child(n, "hiLowLines"));
        g.dataLabels = dLbls(child(n, "dLbls"));
        g.labels = labelSettings(child(n, "dLbls"), DataLabels());
        g.upDownBars = bool(child(n, "upDownBars"));
        if (const pugi::xml_node bars = child(n, "upDownBars")) {
            g.upDown.gapWidth = std::clamp(xml::valInt(bars, "gapWidth", 150), 0, 500);
            g.upDown.up = m_dml.spPr(child(child(bars, "upBars"), "spPr"));
            g.upDown.down = m_dml.spPr(child(child(bars, "downBars"), "spPr"));
        }
        g.hiLowLineStyle = m_dml.spPr(child(child(n, "hiLowLines"), "spPr"));
        g.dropLines = bool(child(n, "dropLines"));
        g.barSeriesLines = (type == ChartType::Bar || type == ChartType::Bar3D) && child(n, "serLines");
        g.dropLineStyle = m_dml.spPr(child(child(n, "dropLines"), "spPr"));
        g.wireframe = xml::valBool(n, "wireframe", false);
        xml::forEachChild(child(n, "bandFmts"), [&](const pugi::xml_node& band) {
            if (is(band, "bandFmt"))
                g.bandFormats.insert(xml::valInt(band, "idx", -1), m_dml.spPr(child(band, "spPr")));
        });
        if (type == ChartType::OfPie)
            g.ofPie = ofPie(n);
        g.gapWidth = xml::valInt(n, "gapWidth", 150);
        g.overlap = xml::valInt(n, "overlap", 0);
        g.gapDepth = std::clamp(xml::valInt(n, "gapDepth", 150), 0, 500);
        if (const std::optional<BarShape> shape = barShape(xml::val(n, "shape", u"box"_s)))
            g.shape = *shape;
        g.firstSliceAng = xml::valInt(n, "firstSliceAng", 0);
        g.holeSize = xml::valInt(n, "holeSize", 50);
        g.bubbleScale = std::clamp(xml::valInt(n, "bubbleScale", 100), 0, 300);
        g.bubbleSizeIsWidth = xml::val(n, "sizeRepresents", u"area"_s) == u"w";
        g.scatterStyle = scatterStyle(xml::val(n, "scatterStyle", u"marker"_s));
        const QString radar = xml::val(n, "radarStyle", u"marker"_s);
        g.radarStyle = radar == u"filled"     ? RadarStyle::Filled
                       : radar == u"standard" ? RadarStyle::Standard
                                              : RadarStyle::Marker;
        xml::forEachChild(n, [&](const pugi::xml_node& e) {
            if (is(e, "ser"))
                g.series.append(ser(e, type, g.labels));
            else if (is(e, "axId"))
                g.axisIds.append(xml::attr(e, "val").as_int(0));
        });
        return g;
    }

    // <c:ofPieType>, <c:splitType>, <c:splitPos>, <c:custSplit>, <c:secondPieSize>, <c:serLines>
    OfPie ofPie(const pugi::xml_node& n)
    {
        OfPie o;
        o.type = xml::val(n, "ofPieType", u"pie"_s) == u"bar" ? OfPieType::Bar : OfPieType::Pie;
        static const QHash<QString, SplitType> splits = {
            {u"auto"_s, SplitType::Auto}, {u"cust"_s, SplitType::Cust}, {u"percent"_s, SplitType::Percent},
            {u"pos"_s, SplitType::Pos},   {u"val"_s, SplitType::Val},
        };
        o.split = splits.value(xml::val(n, "splitType", u"auto"_s), SplitType::Auto);
        if (const pugi::xml_node pos = child(n, "splitPos"))
            o.splitPos = xml::number(xml::attr(pos, "val"), 0);
        xml::forEachChild(child(n, "custSplit"), [&](const pugi::xml_node& p) {
            if (is(p, "secondPiePt"))
                o.custSplit.append(xml::attr(p, "val").as_int(-1));
        });
        o.secondPieSize = std::clamp(xml::valInt(n, "secondPieSize", 75), 5, 200);
        o.serLines = bool(child(n, "serLines"));
        o.serLineStyle = m_dml.spPr(child(child(n, "serLines"), "spPr"));
        return o;
    }

    static Grouping grouping(const QString& v)
    {
        if (v == u"stacked")
            return Grouping::Stacked;
        if (v == u"percentStacked")
            return Grouping::PercentStacked;
        if (v == u"clustered")
            return Grouping::Clustered;
        return Grouping::Standard;
    }

    // The spreadsheet joins a scatter series' points unless the series' own line says no
    // (`<a:ln><a:noFill/>`), whatever the style: it draws openpyxl's "marker" scatter chart with
    // lines. So "marker" reads as lines and markers, each as the series sets them.
    static ScatterStyle scatterStyle(const QString& v)
    {
        static const QHash<QString, ScatterStyle> styles = {
            {u"none"_s, ScatterStyle::None},
            {u"line"_s, ScatterStyle::Line},
            {u"lineMarker"_s, ScatterStyle::LineMarker},
            {u"marker"_s, ScatterStyle::LineMarker},
            {u"smooth"_s, ScatterStyle::Smooth},
            {u"smoothMarker"_s, ScatterStyle::SmoothMarker},
        };
        return styles.value(v, ScatterStyle::Marker);
    }

    // <c:ser>
    Series ser(const pugi::xml_node& n, ChartType type, const DataLabels& groupLabels)
    {
        Series s;
        s.index = xml::valInt(n, "idx", 0);
        s.order = xml::valInt(n, "order", s.index);
        s.name = tx(child(n, "tx"));
        s.style = m_dml.spPr(child(n, "spPr"));
        // <c:dPt><c:idx/><c:spPr/>
        xml::forEachChild(n, [&](const pugi::xml_node& point) {
            if (!is(point, "dPt"))
                return;
            const int idx = xml::valInt(point, "idx", -1);
            s.pointStyles.insert(idx, m_dml.spPr(child(point, "spPr")));
            if (const pugi::xml_node m = child(point, "marker")) {
                PointMarker own;
                own.symbol = marker(m);
                if (child(m, "size"))
                    own.size = std::clamp(xml::valInt(m, "size", 5), 2, 72);
                if (child(m, "spPr"))
                    own.style = m_dml.spPr(child(m, "spPr"));
                s.pointMarkers.insert(idx, own);
            }
            if (child(point, "explosion"))
                s.pointExplosions.insert(idx, std::clamp(xml::valInt(point, "explosion", 0), 0, 400));
        });
        s.marker = marker(child(n, "marker"));
        if (const pugi::xml_node m = child(n, "marker")) {
            if (child(m, "size"))
                s.markerSize = std::clamp(xml::valInt(m, "size", 5), 2, 72);
            s.markerStyle = m_dml.spPr(child(m, "spPr"));
        }
        s.smooth = xml::valBool(n, "smooth", false);
        if (child(n, "shape"))
            s.shape = barShape(xml::val(n, "shape", u"box"_s));
        s.explosion = std::clamp(xml::valInt(n, "explosion", 0), 0, 400);
        s.dataLabels = dLbls(child(n, "dLbls"));
        s.labels = labelSettings(child(n, "dLbls"), ownFlagsOnly(child(n, "dLbls"), groupLabels));
        xml::forEachChild(n, [&](const pugi::xml_node& e) {
            if (is(e, "trendline"))
                s.trendlines.append(trendline(e));
            else if (is(e, "errBars") && s.errorBars.size() < 2)
                s.errorBars.append(errBars(e));
        });
        xml::forEachChild(child(n, "dLbls"), [&](const pugi::xml_node& point) {
            if (is(point, "dLbl"))
                s.pointLabels.insert(xml::valInt(point, "idx", -1), dLbl(point, s.labels));
        });
        const bool xy = type == ChartType::Scatter || type == ChartType::Bubble;
        s.categories = dataSource(child(n, xy ? "xVal" : "cat"), &s.categoryLevels);
        s.values = dataSource(child(n, xy ? "yVal" : "val"));
        s.bubbleSizes = dataSource(child(n, "bubbleSize"));
        return s;
    }

    // <c:trendline>
    Trendline trendline(const pugi::xml_node& n)
    {
        static const QHash<QString, TrendlineType> types = {
            {u"exp"_s, TrendlineType::Exp},   {u"linear"_s, TrendlineType::Linear},
            {u"log"_s, TrendlineType::Log},   {u"movingAvg"_s, TrendlineType::MovingAvg},
            {u"poly"_s, TrendlineType::Poly}, {u"power"_s, TrendlineType::Power},
        };
        Trendline t;
        t.name = xml::text(child(n, "name"));
        t.style = m_dml.spPr(child(n, "spPr"));
        const pugi::xml_node line = child(child(n, "spPr"), "ln");
        t.headEnd = DrawingML::lineEnd(xml::str(xml::attr(child(line, "headEnd"), "type")));
        t.tailEnd = DrawingML::lineEnd(xml::str(xml::attr(child(line, "tailEnd"), "type")));
        t.type = types.value(xml::val(n, "trendlineType", u"linear"_s), TrendlineType::Linear);
        t.order = std::clamp(xml::valInt(n, "order", 2), 2, 6);
        t.period = std::clamp(xml::valInt(n, "period", 2), 2, 255);
        auto length = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
        t.forward = length(xml::valDouble(n, "forward", 0));
        t.backward = length(xml::valDouble(n, "backward", 0));
        if (const pugi::xml_node i = child(n, "intercept"); i && std::isfinite(xml::number(xml::attr(i, "val"), 0)))
            t.intercept = xml::number(xml::attr(i, "val"), 0);
        t.dispRSqr = xml::valBool(n, "dispRSqr", false);
        t.dispEq = xml::valBool(n, "dispEq", false);
        if (const pugi::xml_node l = child(n, "trendlineLbl")) {
            if (const pugi::xml_node f = child(l, "numFmt"))
                t.label.formatCode = xml::str(xml::attr(f, "formatCode"));
            const pugi::xml_node manual = child(child(l, "layout"), "manualLayout");
            if (child(manual, "x") || child(manual, "y"))
                t.label.manualPosition = QPointF(xml::valDouble(manual, "x", 0), xml::valDouble(manual, "y", 0));
            t.label.textStyle = m_dml.txPr(child(l, "txPr"));
            t.label.style = m_dml.spPr(child(l, "spPr"));
        }
        return t;
    }

    // <c:errBars>
    ErrorBars errBars(const pugi::xml_node& n)
    {
        static const QHash<QString, ErrValType> valueTypes = {
            {u"cust"_s, ErrValType::Cust},
            {u"fixedVal"_s, ErrValType::FixedVal},
            {u"percentage"_s, ErrValType::Percentage},
            {u"stdDev"_s, ErrValType::StdDev},
            {u"stdErr"_s, ErrValType::StdErr},
        };
        ErrorBars b;
        if (child(n, "errDir"))
            b.errDir = xml::val(n, "errDir") == u"x" ? ErrDir::X : ErrDir::Y;
        const QString type = xml::val(n, "errBarType", u"both"_s);
        b.errBarType = type == u"minus" ? ErrBarType::Minus : type == u"plus" ? ErrBarType::Plus : ErrBarType::Both;
        b.errValType = valueTypes.value(xml::val(n, "errValType", u"fixedVal"_s), ErrValType::FixedVal);
        b.noEndCap = xml::valBool(n, "noEndCap", false);
        b.plus = dataSource(child(n, "plus"));
        b.minus = dataSource(child(n, "minus"));
        b.val = xml::valDouble(n, "val", 0);
        if (!std::isfinite(b.val))
            b.val = 0;
        b.style = m_dml.spPr(child(n, "spPr"));
        return b;
    }

    // <c:dLbls>: whether the labels show anything (<c:showVal>, <c:showCatName>, ...), for the
    // whole set or for single points (<c:dLbl>).
    static bool dLbls(const pugi::xml_node& n)
    {
        if (!n || xml::valBool(n, "delete", false))
            return false;
        auto shows = [](const pugi::xml_node& e) {
            for (const char* flag : {"showVal", "showCatName", "showSerName", "showPercent", "showBubbleSize"})
                if (xml::valBool(e, flag, false))
                    return true;
            return false;
        };
        bool any = shows(n);
        xml::forEachChild(n, [&](const pugi::xml_node& point) {
            if (is(point, "dLbl") && !xml::valBool(point, "delete", false))
                any = any || shows(point);
        });
        return any;
    }

    // A series' own <c:dLbls> that says what its labels show says all of it: a flag it leaves out
    // is off, not the chart type's (a pie whose type shows values and percentages and whose
    // series shows category names and percentages shows no values). One that sets no flag, only
    // a format or a position, keeps what the chart type shows.
    static DataLabels ownFlagsOnly(const pugi::xml_node& n, DataLabels base)
    {
        bool setsFlags = false;
        for (const char* flag : {"showVal", "showCatName", "showSerName", "showPercent", "showBubbleSize"})
            setsFlags = setsFlags || child(n, flag);
        if (setsFlags) {
            base.showVal = base.showCatName = base.showSerName = base.showPercent = base.showBubbleSize = false;
            base.showLegendKey = false;
        }
        return base;
    }

    // <c:dLbls>: <c:numFmt>, <c:txPr>, <c:dLblPos>, <c:showVal>, <c:showCatName>,
    // <c:showSerName>, <c:showPercent>, <c:separator>; unset parts keep \a base's.
    DataLabels labelSettings(const pugi::xml_node& n, const DataLabels& base)
    {
        if (!n)
            return base;
        DataLabels l = base;
        if (xml::valBool(n, "delete", false))
            return DataLabels();
        l.showVal = xml::valBool(n, "showVal", l.showVal);
        l.showPercent = xml::valBool(n, "showPercent", l.showPercent);
        l.showCatName = xml::valBool(n, "showCatName", l.showCatName);
        l.showSerName = xml::valBool(n, "showSerName", l.showSerName);
        l.showBubbleSize = xml::valBool(n, "showBubbleSize", l.showBubbleSize);
        l.showLegendKey = xml::valBool(n, "showLegendKey", l.showLegendKey);
        if (const auto position = labelPos(xml::val(n, "dLblPos")))
            l.position = position;
        if (const pugi::xml_node f = child(n, "numFmt")) {
            l.formatCode = xml::str(xml::attr(f, "formatCode"));
            l.sourceLinked = xml::attr(f, "sourceLinked").as_bool(false);
        }
        if (const pugi::xml_node sep = child(n, "separator"))
            l.separator = xml::text(sep);
        if (const pugi::xml_node t = child(n, "txPr")) {
            l.textStyle = m_dml.txPr(t);
            l.rotation = DrawingML::clampedRotation(t);
        }
        if (const pugi::xml_node shape = child(n, "spPr"))
            l.shape = m_dml.spPr(shape);
        return l;
    }

    // <c:dLbl>: a single point's label, <c:delete/> or the settings of <c:dLbls> that it changes
    // from \a base, its own text (<c:tx>) and its place (<c:layout>).
    DataLabels dLbl(const pugi::xml_node& n, const DataLabels& base)
    {
        DataLabels l = labelSettings(n, base);
        if (xml::valBool(n, "delete", false))
            return l;
        l.text.clear();
        l.layout = layout(child(n, "layout"));
        const pugi::xml_node text = child(n, "tx");
        if (const pugi::xml_node rich = child(text, "rich")) {
            l.text = DrawingML::richText(rich);
            TextStyle own = l.textStyle;
            m_dml.mergeParagraphDefaults(rich, &own);
            m_dml.mergeFirstRun(rich, &own);
            l.textStyle = own;
        } else if (text) {
            l.text = tx(text).text.join(u' ');
        }
        return l;
    }

    // <c:marker><c:symbol val>
    static MarkerSymbol marker(const pugi::xml_node& n)
    {
        static const QHash<QString, MarkerSymbol> symbols = {
            {u"circle"_s, MarkerSymbol::Circle},
            {u"dash"_s, MarkerSymbol::Dash},
            {u"diamond"_s, MarkerSymbol::Diamond},
            {u"dot"_s, MarkerSymbol::Dot},
            {u"none"_s, MarkerSymbol::None},
            {u"picture"_s, MarkerSymbol::Picture},
            {u"plus"_s, MarkerSymbol::Plus},
            {u"square"_s, MarkerSymbol::Square},
            {u"star"_s, MarkerSymbol::Star},
            {u"triangle"_s, MarkerSymbol::Triangle},
            {u"x"_s, MarkerSymbol::X},
        };
        return n ? symbols.value(xml::val(n, "symbol"), MarkerSymbol::Auto) : MarkerSymbol::Auto;
    }

    // <c:tx>: <c:strRef> or <c:v>
    DataSource tx(const pugi::xml_node& n)
    {
        if (const pugi::xml_node v = child(n, "v")) {
            DataSource d;
            d.hasCache = true;
            d.pointCount = 1;
            d.text.append(xml::stringText(v));
            return d;
        }
        return dataSource(n);
    }

    // <c:cat>, <c:val>, ...: one of <c:numRef>, <c:strRef>, <c:multiLvlStrRef>, <c:numLit>,
    // <c:strLit>. The outer levels of a <c:multiLvlStrRef> go to \a levels, if given.
    DataSource dataSource(const pugi::xml_node& n, QList<QStringList>* levels = nullptr)
    {
        DataSource d;
        xml::forEachChild(n, [&](const pugi::xml_node& ref) {
            const bool numeric = is(ref, "numRef") || is(ref, "numLit");
            if (is(ref, "numRef") || is(ref, "strRef") || is(ref, "multiLvlStrRef")) {
                d.formula = xml::text(child(ref, "f")).trimmed();
                d.numeric = numeric;
                if (is(ref, "multiLvlStrRef")) {
                    multiLevelCache(child(ref, "multiLvlStrCache"), &d, levels);
                } else if (const pugi::xml_node cache = child(ref, numeric ? "numCache" : "strCache")) {
                    pointCache(cache, numeric, &d);
                }
            } else if (is(ref, "numLit") || is(ref, "strLit")) {
                d.numeric = numeric;
                pointCache(ref, numeric, &d);
            }
        });
        return d;
    }

    // <c:multiLvlStrCache><c:ptCount/><c:lvl>...: the first level gives the point texts, the
    // others the groups around them.
    void multiLevelCache(const pugi::xml_node& n, DataSource* d, QList<QStringList>* levels)
    {
        if (!n)
            return;
        const int claimed = xml::valInt(n, "ptCount", 0);
        xml::forEachChild(n, [&](const pugi::xml_node& lvl) {
            if (!is(lvl, "lvl"))
                return;
            if (!d->hasCache) {
                pointCache(lvl, false, d);
                d->pointCount =
                    std::max(d->pointCount, int(std::min<qint64>(claimed, qint64(d->pointCount) + MaxClaimedBlanks)));
                d->text.resize(d->pointCount);
                d->numbers.resize(d->pointCount);
                return;
            }
            if (!levels || !charge(d->pointCount))
                return;
            QStringList level(d->pointCount);
            xml::forEachChild(lvl, [&](const pugi::xml_node& pt) {
                const int idx = xml::attr(pt, "idx").as_int(-1);
                if (is(pt, "pt") && idx >= 0 && idx < d->pointCount)
                    level[idx] = xml::text(child(pt, "v"));
            });
            levels->append(level);
        });
    }

    // <c:numCache>, <c:strCache>, <c:lvl>, or a literal: <c:formatCode>, <c:ptCount>, <c:pt idx><c:v>
    void pointCache(const pugi::xml_node& n, bool numeric, DataSource* d)
    {
        d->hasCache = true;
        d->formatCode = xml::text(child(n, "formatCode"));
        QList<std::pair<int, QString>> points;
        xml::forEachChild(n, [&](const pugi::xml_node& pt) {
            if (is(pt, "pt"))
                points.append({xml::attr(pt, "idx").as_int(-1), xml::stringText(child(pt, "v"))});
        });
        // Counted in 64 bits: a point may claim the largest index an int holds.
        qint64 count = xml::valInt(n, "ptCount", 0);
        for (const auto& p : points)
            count = std::max(count, qint64(p.first) + 1);
        // A cache claims its own size; never trust it beyond the number of points it holds by much.
        count = std::clamp<qint64>(count, 0, points.size() + MaxClaimedBlanks);
        if (!charge(count))
            return;
        d->pointCount = int(count);
        d->text = QStringList(count, QString());
        d->numbers = QList<std::optional<double>>(count);
        for (const auto& [idx, value] : points) {
            if (idx < 0 || idx >= count)
                continue;
            d->text[idx] = value;
            if (numeric) {
                d->numbers[idx] = cachedNumber(value);
                // Infinities and NaN are no numbers a chart can show: the point is blank, as text
                // in a number cell is.
                if (d->numbers[idx] && !std::isfinite(*d->numbers[idx])) {
                    d->numbers[idx].reset();
                    ++d->nonFinite;
                }
            }
        }
    }

    // <c:title>: <c:tx><c:rich> or <c:tx><c:strRef>, <c:overlay>, <c:txPr>
    Title title(const pugi::xml_node& n)
    {
        Title t;
        if (!n)
            return t;
        t.present = true;
        t.overlay = xml::valBool(n, "overlay", false);
        t.layout = layout(child(n, "layout"));
        t.shape = m_dml.spPr(child(n, "spPr"));
        const pugi::xml_node text = child(n, "tx");
        if (const pugi::xml_node rich = child(text, "rich")) {
            t.text = DrawingML::richText(rich);
            t.textStyle = m_dml.txPr(rich);
            m_dml.mergeFirstRun(rich, &t.textStyle);
        } else if (text) {
            t.text = tx(text).text.join(u' ');
            t.textStyle = m_dml.txPr(child(n, "txPr"));
        } else {
            t.textStyle = m_dml.txPr(child(n, "txPr"));
        }
        return t;
    }

    // <c:layout><c:manualLayout>: <c:layoutTarget>, <c:xMode>, <c:yMode>, <c:wMode>, <c:hMode>,
    // <c:x>, <c:y>, <c:w>, <c:h>
    static ManualLayout layout(const pugi::xml_node& n)
    {
        ManualLayout l;
        const pugi::xml_node m = child(n, "manualLayout");
        if (!m)
            return l;
        l.present = true;
        l.inner = xml::val(m, "layoutTarget", u"outer"_s) == u"inner";
        l.xEdge = xml::val(m, "xMode") == u"edge";
        l.yEdge = xml::val(m, "yMode") == u"edge";
        l.wEdge = xml::val(m, "wMode") == u"edge";
        l.hEdge = xml::val(m, "hMode") == u"edge";
        // Fractions of the chart; anything far outside it is damage, not layout.
        auto fraction = [&](const char* name) -> std::optional<double> {
            const pugi::xml_node v = child(m, name);
            const double f = xml::number(xml::attr(v, "val"), std::nan(""));
            return v && std::isfinite(f) ? std::optional<double>(std::clamp(f, -2.0, 2.0)) : std::nullopt;
        };
        l.x = fraction("x");
        l.y = fraction("y");
        l.w = fraction("w");
        l.h = fraction("h");
        return l;
    }

    // <c:legend>
    Legend legend(const pugi::xml_node& n)
    {
        Legend l;
        if (!n)
            return l;
        l.present = true;
        static const QHash<QString, LegendPos> positions = {
            {u"b"_s, LegendPos::B}, {u"tr"_s, LegendPos::Tr}, {u"l"_s, LegendPos::L},
            {u"r"_s, LegendPos::R}, {u"t"_s, LegendPos::T},
        };
        l.pos = positions.value(xml::val(n, "legendPos", u"r"_s), LegendPos::R);
        l.overlay = xml::valBool(n, "overlay", false);
        l.textStyle = m_dml.txPr(child(n, "txPr"));
        l.shape = m_dml.spPr(child(n, "spPr"));
        l.layout = layout(child(n, "layout"));
        // <c:legendEntry><c:idx/><c:delete/>
        xml::forEachChild(n, [&](const pugi::xml_node& e) {
            if (is(e, "legendEntry") && xml::valBool(e, "delete", false))
                l.deletedEntries.append(xml::valInt(e, "idx", -1));
        });
        return l;
    }

    // <c:catAx>, <c:valAx>, <c:dateAx>, <c:serAx>
    Axis axis(const pugi::xml_node& n, const QString& name)
    {
        Axis a;
        a.kind = name == u"catAx"    ? Axis::Kind::Cat
                 : name == u"dateAx" ? Axis::Kind::Date
                 : name == u"serAx"  ? Axis::Kind::Ser
                                     : Axis::Kind::Val;
        a.id = xml::valInt(n, "axId", 0);
        a.crossAx = xml::valInt(n, "crossAx", 0);
        a.deleted = xml::valBool(n, "delete", false);
        static const QHash<QString, AxPos> positions = {
            {u"b"_s, AxPos::B}, {u"l"_s, AxPos::L}, {u"r"_s, AxPos::R}, {u"t"_s, AxPos::T}};
        a.pos = positions.value(xml::val(n, "axPos", u"b"_s), AxPos::B);
        scaling(child(n, "scaling"), &a);
        a.majorUnit = finiteVal(child(n, "majorUnit"));
        if (a.majorUnit && *a.majorUnit <= 0)
            a.majorUnit.reset();
        const pugi::xml_node numFmt = child(n, "numFmt");
        a.formatCode = xml::str(xml::attr(numFmt, "formatCode"));
        a.sourceLinked = !numFmt || xml::attr(numFmt, "sourceLinked").as_bool(false);
        a.majorGridlines = bool(child(n, "majorGridlines"));
        a.gridlines = m_dml.spPr(child(child(n, "majorGridlines"), "spPr"));
        a.minorGridlines = bool(child(n, "minorGridlines"));
        static const QHash<QString, TickLblPos> labelPositions = {{u"high"_s, TickLblPos::High},
                                                                  {u"low"_s, TickLblPos::Low},
                                                                  {u"nextTo"_s, TickLblPos::NextTo},
                                                                  {u"none"_s, TickLblPos::None}};
        a.tickLblPos = labelPositions.value(xml::val(n, "tickLblPos", u"nextTo"_s), TickLblPos::NextTo);
        const QString crosses = xml::val(n, "crosses", u"autoZero"_s);
        a.crosses = crosses == u"max" ? Crosses::Max : crosses == u"min" ? Crosses::Min : Crosses::AutoZero;
        a.crossesAt = finiteVal(child(n, "crossesAt"));
        if (const pugi::xml_node automatic = child(n, "auto"))
            a.automaticType = xml::attr(automatic, "val").as_bool(true);
        a.crossBetween = xml::val(n, "crossBetween", u"between"_s) == u"between";
        const Title t = title(child(n, "title"));
        a.title = t.present && t.text.isEmpty() ? u"Axis Title"_s : t.text;
        a.titleStyle = t.textStyle;
        a.titleShape = t.shape;
        a.titleLayout = t.layout;
        a.textStyle = m_dml.txPr(child(n, "txPr"));
        a.line = m_dml.spPr(child(n, "spPr"));
        a.noMultiLvlLbl = xml::valBool(n, "noMultiLvlLbl", false);
        a.majorTickMark = tickMark(child(n, "majorTickMark"), TickMark::Out);
        a.minorTickMark = tickMark(child(n, "minorTickMark"), TickMark::None);
        if (const std::optional<double> u = finiteVal(child(n, "minorUnit")); u && *u > 0)
            a.minorUnit = u;
        a.minorGridlineStyle = m_dml.spPr(child(child(n, "minorGridlines"), "spPr"));
        displayUnits(child(n, "dispUnits"), &a);
        a.baseTimeUnit = timeUnit(xml::val(n, "baseTimeUnit"));
        a.majorTimeUnit = timeUnit(xml::val(n, "majorTimeUnit"));
        a.minorTimeUnit = timeUnit(xml::val(n, "minorTimeUnit"));
        a.tickLblSkip = skip(child(n, "tickLblSkip"));
        a.tickMarkSkip = skip(child(n, "tickMarkSkip"));
        return a;
    }

    // <c:tickLblSkip val>, <c:tickMarkSkip val>: 1 to 31999 as the spreadsheet allows them; 0
    // (automatic) when absent or out of that range.
    static int skip(const pugi::xml_node& n)
    {
        const int v = n ? xml::attr(n, "val").as_int(0) : 0;
        return v >= 1 && v <= 31999 ? v : 0;
    }

    // <c:majorTickMark val>, <c:minorTickMark val>: an element without a value crosses the axis;
    // an axis without the element has Excel's usual marks, \a absent.
    static TickMark tickMark(const pugi::xml_node& n, TickMark absent)
    {
        if (!n)
            return absent;
        const QString v = xml::str(xml::attr(n, "val"));
        return v == u"none"  ? TickMark::None
               : v == u"in"  ? TickMark::In
               : v == u"out" ? TickMark::Out
                             : TickMark::Cross;
    }

    // <c:dispUnits><c:builtInUnit/>|<c:custUnit/><c:dispUnitsLbl><c:tx/><c:txPr/></c:dispUnitsLbl>
    void displayUnits(const pugi::xml_node& n, Axis* a)
    {
        if (!n)
            return;
        static const QHash<QString, std::pair<double, QString>> units = {
            {u"hundreds"_s, {1e2, u"Hundreds"_s}},
            {u"thousands"_s, {1e3, u"Thousands"_s}},
            {u"tenThousands"_s, {1e4, u"Ten Thousands"_s}},
            {u"hundredThousands"_s, {1e5, u"Hundred Thousands"_s}},
            {u"millions"_s, {1e6, u"Millions"_s}},
            {u"tenMillions"_s, {1e7, u"Ten Millions"_s}},
            {u"hundredMillions"_s, {1e8, u"Hundred Millions"_s}},
            {u"billions"_s, {1e9, u"Billions"_s}},
            {u"trillions"_s, {1e12, u"Trillions"_s}},
        };
        if (const pugi::xml_node custom = child(n, "custUnit")) {
            a->displayUnit = xml::number(xml::attr(custom, "val"), 0);
        } else if (child(n, "builtInUnit")) {
            // The schema's default unit is thousands.
            const auto unit = units.value(xml::val(n, "builtInUnit", u"thousands"_s), {0, QString()});
            a->displayUnit = unit.first;
            a->displayUnitText = unit.second;
        }
        if (!(a->displayUnit > 0) || !std::isfinite(a->displayUnit))
            a->displayUnit = 0;
        const pugi::xml_node label = child(n, "dispUnitsLbl");
        if (!label || !a->displayUnit)
            return;
        a->displayUnitLabel = true;
        const Title t = title(label);
        if (!t.text.isEmpty())
            a->displayUnitText = t.text;
        a->displayUnitStyle = t.textStyle;
    }

    // <c:scaling><c:orientation/><c:logBase/><c:max/><c:min/>
    static void scaling(const pugi::xml_node& n, Axis* a)
    {
        a->orientation = xml::val(n, "orientation") == u"maxMin" ? Orientation::MaxMin : Orientation::MinMax;
        a->logBase = xml::valDouble(n, "logBase", 0);
        if (!(a->logBase >= 2 && a->logBase <= 1000))
            a->logBase = 0;
        a->max = finiteVal(child(n, "max"));
        a->min = finiteVal(child(n, "min"));
    }

    // The val of an axis setting; a bound, unit or crossing that is no finite number is taken as
    // absent, as one the spreadsheet would not accept.
    static std::optional<double> finiteVal(const pugi::xml_node& n)
    {
        if (!n)
            return std::nullopt;
        const double v = xml::attr(n, "val").as_double(0);
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }

    // Takes \a points from what the chart's data may hold in all; false, holding nothing more,
    // once the chart claims more than that.
    bool charge(qint64 points)
    {
        m_values += points;
        return m_values <= MaxChartValues;
    }

public:
    // Points and cells the chart's data claimed, counted as it is read.
    qint64 m_values = 0;

private:
    const Theme& m_theme;
    const DrawingML m_dml;
};

} // namespace

bool parseChartPart(const QByteArray& data, const QString& partName, const Theme& theme, Chart* chart, QString* error)
{
    pugi::xml_document doc;
    if (!xml::parse(data, partName, &doc, error))
        return false;
    const pugi::xml_node root = doc.document_element();
    if (!xml::is(root, "chartSpace")) {
        *error = u"part %1 is not a chart"_s.arg(partName);
        return false;
    }
    ChartReader reader(theme);
    reader.chartSpace(root, chart);
    return takeDataValues(reader.m_values, partName, chart, error);
}

bool takeDataValues(qint64 values, const QString& partName, Chart* chart, QString* error)
{
    if (values > MaxChartValues) {
        *error = u"part %1 holds more than %2 data points, more than a chart can show"_s.arg(partName).arg(
            QLocale(QLocale::English).toString(MaxChartValues));
        return false;
    }
    chart->dataValues = values;
    return true;
}

bool readChartPart(ZipPackage& package, const QString& partName, const Theme& theme, Chart* chart, QString* error)
{
    QByteArray data;
    return package.read(partName, &data, error) && parseChartPart(data, partName, theme, chart, error);
}

} // namespace plotvane::engine::reader
