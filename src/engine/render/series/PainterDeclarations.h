// What the painters' headers name without needing to see: the painter, the axes and the style
// they draw with, and a group's laid-out values.
#pragma once

class QPainter;

namespace plotvane::engine::render {
class ChartAxis;
class ChartStyle;
} // namespace plotvane::engine::render

namespace plotvane::engine::render::series {
struct GroupValues;
} // namespace plotvane::engine::render::series
