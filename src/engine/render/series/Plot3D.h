// The plot of a 3-D chart group, shared by the files that draw it: Plot3DLayout (the scale
// and the box), Plot3DWalls (walls, floor and gridlines), Plot3DAxisLabels (the labels along
// the box's edges), Plot3DBodies (the series as solids, slabs and meshes) and Plot3DDataLabels.
// Only Chart3DPainter draws with it.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/AxisTicker.h"
#include "engine/render/CategoryLevels.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/Scene3D.h"
#include "engine/render/series/GroupValues.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace plotvane::engine::render::series {

constexpr double Depth3DTextSize = 10; // points: axis and data labels
constexpr double Depth3DLabelGap = 6;  // pixels between a box's edge and its labels

/// How a 3-D group draws its series.
enum class Form { Bars, Area, Line, Surface };

/// Returns how a group of chart type \a type is drawn in depth.
Form formOf(model::ChartType type);

/// Returns the first axis of \a group in \a chart of one of \a kinds; null when it has none.
const model::Axis* groupAxis(const model::Chart& chart, const model::ChartGroup& group,
                             std::initializer_list<model::Axis::Kind> kinds);

/// Whether \a axis is there and shows its labels.
bool labelled(const model::Axis* axis);

// One flat face of the scene, ready to paint.
struct Face
{
    std::vector<Point3> corners;
    Point3 normal; // outward; faces turned away from the viewer are not drawn
    QColor fill;   // before lighting; invalid for none
    QPen pen = Qt::NoPen;
    bool seam = false; // a facet of a round side: edged in its own colour so that no seam shows
    bool soft = false; // lit by softLightOf(): round sides and surfaces
};

// A solid or sheet: faces drawn together, in the order of its place in depth.
struct Body
{
    std::vector<Face> faces;
    Point3 centre;
    bool cull = true; // a closed solid: only faces turned to the viewer show
};

// The chart group's plot laid out in the model's units: categories one unit apart across,
// values up (or across, for horizontal bars), series rows back.
class Plot3D
{
public:
    Plot3D(const model::Chart& chart, const model::ChartGroup& group, const QRectF& area, bool labelsOutside,
           const ChartStyle& style);
    void paint(QPainter* painter) const;

private:
    // --- scale and layout ---

    // The length of the value axis' edge on the page.
    double valueAxisLength() const;
    void chooseScale(double length);
    // Sizes the box and fits it into what the axis labels leave of \a area.
    void layOut(const QRectF& area);
    // How many bars stand side by side in a category: a clustered group's series, else one.
    int clusterSize() const;

    // --- coordinates ---

    double categoryPos(double c) const { return m_form == Form::Surface || m_onTicks ? c : c + 0.5; }
    double rowPos(int r) const;
    double valuePos(double v) const;
    // The model's point of a place along the categories, the values and the depth.
    // A reversed category axis mirrors the categories across the box.
    Point3 at(double category, double value, double z) const;
    Point3 direction(double category, double value, double z) const;
    QPointF project(const Point3& p) const { return m_scene->project(p); }

    // --- fonts and texts ---

    QFont valueFont() const
    {
        return m_style.font(m_valueAxis ? m_valueAxis->textStyle : model::TextStyle(), Depth3DTextSize);
    }
    QFont categoryFont() const;
    QFont seriesFont() const
    {
        return m_style.font(m_seriesAxis ? m_seriesAxis->textStyle : model::TextStyle(), Depth3DTextSize);
    }
    QString valueText(double v) const;
    bool showsRowLabels() const;

    // --- walls, floor and gridlines ---

    // A wall's own line; a wall that sets none has no outline, but the floor's (the wall the
    // bars of a bar chart stand on) is drawn in the gridline colour.
    QPen wallPen(const model::ShapeStyle& wall, bool floor) const;
    static QPen shapePenFor(const model::ShapeStyle& s, const QColor& automatic);
    void paintQuad(QPainter* painter, const std::vector<Point3>& corners, const model::ShapeStyle& style,
                   bool floor) const;
    void paintWalls(QPainter* painter) const;
    // A gridline across the back wall and the wall or floor beside it, at \a pos along the
    // model's x (\a alongX) or y.
    void paintGridline(QPainter* painter, bool alongX, double pos) const;
    // The value axis' own line, where it sets one, along the edge its labels stand by: the
    // front upright (the back one when the categories are reversed), the front floor edge
    // under horizontal bars.
    void paintValueAxisLine(QPainter* painter) const;
    void paintGridlines(QPainter* painter) const;

    // --- labels along the box's front edges ---

    void drawText(QPainter* painter, const QPointF& anchor, const QString& text, Qt::Alignment align) const;
    // Draws \a text centred under \a top, broken between words into lines at most \a width wide.
    static void drawWrapped(QPainter* painter, const QPointF& top, const QString& text, double width);
    void paintAxisLabels(QPainter* painter) const;
    // The series axis' title, level unless its text turns it, bold 10 pt unless it says
    // otherwise as the other axis titles: empty bounds when the axis is deleted or has none.
    QRectF seriesTitleBounds() const;
    QFont seriesTitleFont() const;
    // Draws the series axis' title beyond the floor's depth edge on the right and the series
    // names along it, level with the edge's middle (Axis Title-O12-XL-ChartProperties: "Rotated
    // Title" to the right of the box).
    void paintSeriesTitle(QPainter* painter) const;
    // The widest label of each outer level of categories, innermost first.
    QList<double> levelWidths() const;
    // The outer levels' labels, each centred on the categories it spans: a line further down
    // per level under columns, a column further out per level beside horizontal bars.
    void paintCategoryLevels(QPainter* painter, double front) const;

    // --- the series ---

    // Draws \a bodies farthest first; within a body the faces turned to the viewer, farthest first.
    void paintBodies(QPainter* painter, std::vector<Body>& bodies) const;
    void paintFace(QPainter* painter, const Face& f) const;
    QColor fillOf(const model::Series& s, int k, int point) const;
    QPen outlineOf(const model::Series& s, int point) const;
    // The edges of a ribbon or slab: thin, in the colour of the series' line where it sets one.
    QPen edgeOf(const model::Series& s) const;
    // Where the bar of the k-th series sits across its category and in depth, in model units.
    struct BarPlace
    {
        double c0, c1, z0, z1;
    };
    BarPlace barPlace(int k, int category) const;
    // A bar from \a lo to \a hi (model units along the values) as a box, prism or cone cut
    // where \a shape tapers it: its cross-section at value v is (apex - v) / (apex - base) of
    // the full one.
    Body solid(const BarPlace& place, double lo, double hi, model::BarShape shape, double base, double apex,
               const QColor& fill, const QPen& pen) const;
    std::vector<Body> barBodies() const;
    // Whether a bar from \a span.first to \a span.second lies wholly below the value axis's
    // minimum or above its maximum: cut off at the floor or the top, nothing of it shows.
    bool outsideScale(const std::pair<double, double>& span) const;
    double stackTop(int category, bool positive) const;
    // Areas as slabs and lines as ribbons: one body per run of points of each series, its
    // profile (low and high ends per category) swept through its row's depth.
    std::vector<Body> slabBodies() const;
    Body slab(const std::vector<std::pair<double, std::pair<double, double>>>& run, double z0, double z1,
              const QColor& fill, const QPen& pen) const;
    // A surface as a mesh of triangles, each cut into the pieces of the bands it crosses;
    // a wireframe draws the pieces' edges in their band's colour.
    std::vector<Body> surfaceBodies() const;
    double rowPosAt(double r) const { return m_rows > 1 ? r * m_scene->size().z / (m_rows - 1) : 0; }

    // --- value labels of bars ---

    // Calls \a place(k, i, span, text) for each point i of series k that shows a label, with
    // the painter's font and pen set to the label's.
    template <typename Place>
    void forEachLabel(QPainter* painter, Place&& place) const;
    // Labels of an area's points stand in the middle of their band at their category, on the
    // area's front, kept inside the box's width.
    void paintAreaLabels(QPainter* painter) const;
    void paintBarLabels(QPainter* painter) const;

    const model::Chart& m_chart;
    const model::ChartGroup& m_group;
    const ChartStyle& m_style;
    Form m_form;
    GroupValues m_values;
    bool m_labelsOutside = false;
    bool m_horizontal = false;
    bool m_reversed = false; // the categories run from the right (from the top for bars)
    bool m_onTicks = false;  // an area's categories stand on the tick marks, at the box's ends
    double m_across = 1;     // the categories' side of the box, in model units
    const model::Axis* m_categoryAxis = nullptr;
    const model::Axis* m_valueAxis = nullptr;
    const model::Axis* m_seriesAxis = nullptr;
    QRectF m_area; // the plot area the box and its labels are laid out in
    int m_categoryCount = 1;
    int m_rows = 1;
    QStringList m_categoryNames;
    QList<QList<CategorySpan>> m_levels; // outer levels of the categories, innermost first
    QStringList m_rowNames;
    AxisScale m_scale;
    QString m_format;
    double m_rowDepth = 1;
    double m_valueLength = 1;
    std::optional<Scene3D> m_scene;
};

} // namespace plotvane::engine::render::series
