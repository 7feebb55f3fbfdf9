#include "engine/reader/ChartPartReader.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::model;
using namespace plotvane::engine::package;
using xml::child;
using xml::is;

namespace {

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

} // namespace

Axis ChartReader::axis(const pugi::xml_node& n, const QString& name)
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

int ChartReader::skip(const pugi::xml_node& n)
{
    const int v = n ? xml::attr(n, "val").as_int(0) : 0;
    return v >= 1 && v <= 31999 ? v : 0;
}

TickMark ChartReader::tickMark(const pugi::xml_node& n, TickMark absent)
{
    if (!n)
        return absent;
    const QString v = xml::str(xml::attr(n, "val"));
    return v == u"none" ? TickMark::None : v == u"in" ? TickMark::In : v == u"out" ? TickMark::Out : TickMark::Cross;
}

void ChartReader::displayUnits(const pugi::xml_node& n, Axis* a)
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

void ChartReader::scaling(const pugi::xml_node& n, Axis* a)
{
    a->orientation = xml::val(n, "orientation") == u"maxMin" ? Orientation::MaxMin : Orientation::MinMax;
    a->logBase = xml::valDouble(n, "logBase", 0);
    if (!(a->logBase >= 2 && a->logBase <= 1000))
        a->logBase = 0;
    a->max = finiteVal(child(n, "max"));
    a->min = finiteVal(child(n, "min"));
}

std::optional<double> ChartReader::finiteVal(const pugi::xml_node& n)
{
    if (!n)
        return std::nullopt;
    const double v = xml::attr(n, "val").as_double(0);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace plotvane::engine::reader
