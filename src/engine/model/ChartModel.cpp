#include "engine/model/ChartModel.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::model {

const Axis* Chart::axis(int id) const
{
    for (const Axis& a : axes)
        if (a.id == id)
            return &a;
    return nullptr;
}

namespace {

// The chart group elements and their types, both ways.
struct ChartTypeName
{
    ChartType type;
    QStringView name;
};
constexpr ChartTypeName ChartTypeNames[] = {
    {ChartType::Area, u"areaChart"},       {ChartType::Area3D, u"area3DChart"},
    {ChartType::Bar, u"barChart"},         {ChartType::Bar3D, u"bar3DChart"},
    {ChartType::Bubble, u"bubbleChart"},   {ChartType::Doughnut, u"doughnutChart"},
    {ChartType::Line, u"lineChart"},       {ChartType::Line3D, u"line3DChart"},
    {ChartType::OfPie, u"ofPieChart"},     {ChartType::Pie, u"pieChart"},
    {ChartType::Pie3D, u"pie3DChart"},     {ChartType::Radar, u"radarChart"},
    {ChartType::Scatter, u"scatterChart"}, {ChartType::Stock, u"stockChart"},
    {ChartType::Surface, u"surfaceChart"}, {ChartType::Surface3D, u"surface3DChart"},
};

} // namespace

QString chartTypeName(ChartType type)
{
    for (const ChartTypeName& entry : ChartTypeNames)
        if (entry.type == type)
            return entry.name.toString();
    return {};
}

std::optional<ChartType> chartTypeNamed(QStringView name)
{
    for (const ChartTypeName& entry : ChartTypeNames)
        if (entry.name == name)
            return entry.type;
    return std::nullopt;
}

QStringList Chart::typeNames() const
{
    QStringList names;
    for (const ChartGroup& g : groups)
        names.append(u"c:"_s + chartTypeName(g.type));
    return names;
}

} // namespace plotvane::engine::model
