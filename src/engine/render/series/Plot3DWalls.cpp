#include "engine/render/series/Plot3D.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/Units.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

QPen Plot3D::wallPen(const ShapeStyle& wall, bool floor) const
{
    if (wall.noLine || (!floor && !wall.line))
        return Qt::NoPen;
    QPen pen = shapePenFor(wall, m_style.gridlineColor());
    return pen;
}

QPen Plot3D::shapePenFor(const ShapeStyle& s, const QColor& automatic)
{
    QPen pen(s.line ? *s.line : automatic, s.lineWidth >= 0 ? std::max(1.0, pointsToPixels(s.lineWidth)) : 1.0);
    pen.setCosmetic(true);
    return pen;
}

void Plot3D::paintQuad(QPainter* painter, const std::vector<Point3>& corners, const ShapeStyle& style, bool floor) const
{
    QPolygonF polygon;
    for (const Point3& p : corners)
        polygon << project(p);
    painter->setBrush(style.fill && !style.noFill ? QBrush(*style.fill) : QBrush(Qt::NoBrush));
    painter->setPen(wallPen(style, floor));
    painter->drawPolygon(polygon);
}

void Plot3D::paintWalls(QPainter* painter) const
{
    const Point3 s = m_scene->size();
    const double zb = m_scene->backWallZ(), xs = m_scene->sideWallX(), yf = m_scene->floorY();
    const View3D& v = m_chart.view3D;
    painter->save();
    paintQuad(painter, {{0, yf, 0}, {s.x, yf, 0}, {s.x, yf, s.z}, {0, yf, s.z}}, v.floor, !m_horizontal);
    paintQuad(painter, {{xs, 0, 0}, {xs, s.y, 0}, {xs, s.y, s.z}, {xs, 0, s.z}}, v.sideWall, m_horizontal);
    paintQuad(painter, {{0, 0, zb}, {s.x, 0, zb}, {s.x, s.y, zb}, {0, s.y, zb}}, v.backWall, false);
    painter->restore();
}

void Plot3D::paintGridline(QPainter* painter, bool alongX, double pos) const
{
    const Point3 s = m_scene->size();
    const double zb = m_scene->backWallZ(), xs = m_scene->sideWallX(), yf = m_scene->floorY();
    const double zf = zb > 0 ? 0 : s.z;
    QPolygonF line;
    if (alongX)
        line << project({pos, yf, zf}) << project({pos, yf, zb}) << project({pos, s.y, zb});
    else
        line << project({xs, pos, zf}) << project({xs, pos, zb}) << project({xs == 0 ? s.x : 0, pos, zb});
    painter->drawPolyline(line);
}

void Plot3D::paintValueAxisLine(QPainter* painter) const
{
    if (!m_valueAxis || m_valueAxis->deleted || !m_valueAxis->line.line || m_valueAxis->line.noLine)
        return;
    const double z = m_reversed ? m_scene->backWallZ() : (m_scene->backWallZ() > 0 ? 0 : m_scene->size().z);
    painter->save();
    painter->setPen(shapePenFor(m_valueAxis->line, *m_valueAxis->line.line));
    painter->drawLine(project(at(0, 0, z)), project(at(0, m_valueLength, z)));
    painter->restore();
}

void Plot3D::paintGridlines(QPainter* painter) const
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    if (m_valueAxis && m_valueAxis->majorGridlines) {
        painter->setPen(shapePenFor(m_valueAxis->gridlines, m_style.gridlineColor()));
        for (const double v : m_scale.ticks())
            paintGridline(painter, m_horizontal, valuePos(v));
    }
    if (m_categoryAxis && m_categoryAxis->majorGridlines && m_form != Form::Surface) {
        painter->setPen(shapePenFor(m_categoryAxis->gridlines, m_style.gridlineColor()));
        for (int c = 0; c <= m_across; ++c)
            paintGridline(painter, !m_horizontal, c);
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
