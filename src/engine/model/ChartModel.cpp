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

QString chartTypeName(ChartType type)
{
    switch (type) {
    case ChartType::Area: return u"areaChart"_s;
    case ChartType::Area3D: return u"area3DChart"_s;
    case ChartType::Bar: return u"barChart"_s;
    case ChartType::Bar3D: return u"bar3DChart"_s;
    case ChartType::Bubble: return u"bubbleChart"_s;
    case ChartType::Doughnut: return u"doughnutChart"_s;
    case ChartType::Line: return u"lineChart"_s;
    case ChartType::Line3D: return u"line3DChart"_s;
    case ChartType::OfPie: return u"ofPieChart"_s;
    case ChartType::Pie: return u"pieChart"_s;
    case ChartType::Pie3D: return u"pie3DChart"_s;
    case ChartType::Radar: return u"radarChart"_s;
    case ChartType::Scatter: return u"scatterChart"_s;
    case ChartType::Stock: return u"stockChart"_s;
    case ChartType::Surface: return u"surfaceChart"_s;
    case ChartType::Surface3D: return u"surface3DChart"_s;
    }
    return {};
}

QStringList Chart::typeNames() const
{
    QStringList names;
    for (const ChartGroup& g : groups)
        names.append(u"c:"_s + chartTypeName(g.type));
    return names;
}

} // namespace plotvane::engine::model
