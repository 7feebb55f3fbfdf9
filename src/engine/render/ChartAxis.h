#pragma once

#include "engine/render/AxisTicker.h"
#include "engine/render/CategoryLevels.h"
#include "engine/model/ChartModel.h"
#include "engine/render/DateAxis.h"
#include "engine/render/TurnedText.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace plotvane::engine::render {

class ChartStyle;

/// One axis as drawn: the model's axis with a scale (value axes) or a number of categories
/// (category axes), mapped onto a span of pixels. Series painters place their points through
/// coordToPixel() of their key and value axes, so horizontal and vertical layouts share one
/// painter.
class ChartAxis
{
public:
    ChartAxis(const model::Axis& model, const ChartStyle& style);

    const model::Axis& model() const { return m_model; }
    /// True for an axis along the bottom or top of the plot area.
    bool horizontal() const { return m_model.pos == model::AxPos::B || m_model.pos == model::AxPos::T; }
    bool isCategory() const { return m_category; }
    bool visible() const { return !m_model.deleted && m_model.tickLblPos != model::TickLblPos::None; }

    /// Makes this a category axis of \a labels; with \a between, categories sit between tick
    /// marks (columns), otherwise on them (lines and areas without gaps at the ends).
    void setCategories(const QStringList& labels, bool between);
    /// Gives a category axis rows of outer labels below (or beside) its own, outermost last, as
    /// categorySpans() makes them; ignored when the axis asks for one level only.
    void setCategoryLevels(const QList<QList<CategorySpan>>& rows);
    /// Makes a category axis a date axis: category i sits at date \a serials[i] (1900-system
    /// serials; blanks between their neighbours), on a time scale from the earliest date (or the
    /// axis's minimum) to the latest (or its maximum), with ticks and labels, in \a formatCode,
    /// every major unit of the axis's time unit or an automatic step. Does nothing for fewer
    /// than two dates.
    void setDates(const QList<std::optional<double>>& serials, const QString& formatCode);
    bool isDate() const { return m_dateMode; }

    /// Makes this a value axis with \a scale whose labels use \a formatCode.
    void setScale(const AxisScale& scale, const QString& formatCode);
    const AxisScale& scale() const { return m_scale; }

    /// Maps the axis onto the pixels from \a start (the minimum end) to \a end; a reversed axis
    /// (orientation maxMin) swaps them.
    void setPixelRange(double start, double end);

    /// Returns the pixel of value \a v, or of the centre of category \a v (0-based).
    double coordToPixel(double v) const;
    /// Returns the pixels one category takes (category axes).
    double categoryWidth() const;
    /// Returns the pixel on this axis where the perpendicular axis \a crossing crosses it, as
    /// its <c:crosses> or <c:crossesAt> say: at zero (or the end nearest to it), the minimum, the
    /// maximum or a given value. Bars and areas grow from there.
    double crossingPixel(const model::Axis& crossing) const;

    /// Returns the tick labels (value and text) this axis shows; values are divided by the
    /// axis's display unit.
    QList<std::pair<double, QString>> labels() const;
    /// Returns the text of the tick label of value \a v in number format \a formatCode, divided by
    /// the axis's display unit.
    QString valueText(double v, const QString& formatCode) const;
    /// Returns the width in pixels of valueText().
    double valueTextWidth(double v, const QString& formatCode) const;
    /// Decides how the labels of an axis \a length pixels long are turned: as the axis's text
    /// properties say, else for category labels along a horizontal axis level when they fit side
    /// by side, broken into lines at their spaces when each word fits, turned by 45 degrees when
    /// not (and only every n-th label shown where even that is too crowded).
    void fitLabels(double length);
    /// Returns the angle labels are drawn at, in degrees clockwise.
    double labelAngle() const { return m_turn.angle; }
    const TextTurn& labelTurn() const { return m_turn; }

    /// Returns the space the tick marks, labels, outer category levels and display unit label
    /// take across the axis: their height for a horizontal axis, their width for a vertical one;
    /// 0 for a hidden axis.
    double labelDepth() const;
    /// Returns the major tick marks' length outside and inside the plot area.
    double tickOutside() const;
    double tickInside() const;
    /// Returns the values of the minor ticks between the major ones: every minor unit (the
    /// major unit / 5 unless the axis gives one), or 2..base-1 times each power of a logarithmic
    /// scale. Empty for a category axis.
    QList<double> minorTicks() const;

    QFont font() const { return m_font; }

    /// Draws the minor and major gridlines across \a plot.
    void drawGridlines(QPainter* painter, const QRectF& plot) const;
    /// Draws the axis line at \a position (a pixel across the axis), tick marks and labels.
    void draw(QPainter* painter, const QRectF& plot, double position) const;

private:
    int labelStep(double length) const;
    double widestLabel() const;
    double labelExtent() const;
    QSizeF wrappedBox(const QString& text) const;
    double dateAt(double index) const;
    double datePixel(double serial) const;
    double dateEnd() const;
    QList<double> dateTickValues() const;
    QList<double> majorPositions() const;
    TextAnchor labelAnchor() const;
    double levelDepth() const;
    double displayUnitDepth() const;
    QFont displayUnitFont() const;
    QPointF outward(double along, double from, double distance) const;
    void drawTickMarks(QPainter* painter, double at) const;
    void drawLevels(QPainter* painter, double labelAt, double distance) const;
    void drawDisplayUnit(QPainter* painter, const QRectF& plot, double labelAt, double distance) const;

    const model::Axis& m_model;
    const ChartStyle& m_style;
    QFont m_font;
    bool m_category = false;
    bool m_between = true;
    QStringList m_categories;
    AxisScale m_scale;
    QString m_format;
    // Measuring a thousand category labels is costly and the layout asks for the widest several
    // times; negative until measured, and cleared whenever the labels change.
    mutable double m_widestLabel = -1;
    mutable double m_labelExtent = -1; // likewise for labelExtent()
    TextTurn m_turn;
    bool m_dateMode = false;
    QList<double> m_dates;   // date of each category
    double m_dateMin = 0;    // the date at the axis's start
    double m_dateMax = 0;    // the latest date shown
    double m_slot = 1;       // days one category takes (its base unit)
    DateStep m_dateStep;
    double m_wrapWidth = 0; // category labels broken into lines this wide; 0 when not
    QList<QList<CategorySpan>> m_levels;
    double m_start = 0;
    double m_end = 1;
};

} // namespace plotvane::engine::render
