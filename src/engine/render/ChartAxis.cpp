#include "engine/render/ChartAxis.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/NumberFormat.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace plotvane::engine::render {

using namespace plotvane::engine::model;


namespace {

constexpr double TickLength = 5;
constexpr double MinorTickLength = 3;
constexpr double LabelGap = 3;

double outsideLength(TickMark mark, double length)
{
    return mark == TickMark::Out || mark == TickMark::Cross ? length : 0;
}

double insideLength(TickMark mark, double length)
{
    return mark == TickMark::In || mark == TickMark::Cross ? length : 0;
}

// Whether the ASCII digits of \a metrics' font all advance by the same width.
bool equalDigitAdvances(const QFontMetricsF& metrics)
{
    const double zero = metrics.horizontalAdvance(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) != zero)
            return false;
    return true;
}

} // namespace

ChartAxis::ChartAxis(const Axis& model, const ChartStyle& style)
    : m_model(model), m_style(style), m_font(style.font(model.textStyle, 10))
{
}

void ChartAxis::setCategories(const QStringList& labels, bool between)
{
    m_category = true;
    m_dateMode = false;
    m_categories = labels;
    m_between = between;
    m_widestLabel = -1;
    m_labelExtent = -1;
}

void ChartAxis::setCategoryLevels(const QList<QList<CategorySpan>>& rows)
{
    m_levels = m_model.noMultiLvlLbl ? QList<QList<CategorySpan>>() : rows;
}

void ChartAxis::setDates(const QList<std::optional<double>>& serials, const QString& formatCode)
{
    QList<double> known;
    for (const auto& v : serials)
        if (v && std::isfinite(*v))
            known.append(*v);
    if (!m_category || known.size() < 2 || m_categories.isEmpty())
        return;
    const TimeUnit base = m_model.baseTimeUnit == u"years"   ? TimeUnit::Years
                          : m_model.baseTimeUnit == u"months" ? TimeUnit::Months
                          : m_model.baseTimeUnit == u"days"   ? TimeUnit::Days
                                                              : baseTimeUnitOf(known);
    m_slot = base == TimeUnit::Days ? 1 : base == TimeUnit::Months ? 30.4375 : 365.25;
    // Blanks take the date after their predecessor's.
    m_dates.clear();
    double last = *std::min_element(known.cbegin(), known.cend()) - m_slot;
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        const auto v = i < serials.size() ? serials[i] : std::nullopt;
        last = v && std::isfinite(*v) ? *v : last + m_slot;
        m_dates.append(last);
    }
    m_dateMin = m_model.min.value_or(*std::min_element(known.cbegin(), known.cend()));
    m_dateMax = m_model.max.value_or(*std::max_element(known.cbegin(), known.cend()));
    if (m_dateMax < m_dateMin)
        std::swap(m_dateMin, m_dateMax);
    m_format = formatCode;
    m_dateMode = true;
    const TimeUnit major = m_model.majorTimeUnit == u"years"    ? TimeUnit::Years
                           : m_model.majorTimeUnit == u"months" ? TimeUnit::Months
                           : m_model.majorTimeUnit == u"days"   ? TimeUnit::Days
                                                                : base;
    m_dateStep = {int(std::clamp(m_model.majorUnit.value_or(1), 1.0, 1e6)), major};
    m_widestLabel = -1;
    m_labelExtent = -1;
}

// The date of category \a index, and beyond the ends a slot per category.
double ChartAxis::dateAt(double index) const
{
    const qsizetype last = m_dates.size() - 1;
    if (index <= 0)
        return m_dates.first() + index * m_slot;
    if (index >= last)
        return m_dates.last() + (index - last) * m_slot;
    const qsizetype i = qsizetype(std::floor(index));
    return m_dates[i] + (m_dates[i + 1] - m_dates[i]) * (index - i);
}

// The date at the axis's far end: the latest date, and its slot where categories sit between
// tick marks.
double ChartAxis::dateEnd() const
{
    return m_dateMax + (m_between ? m_slot : 0);
}

double ChartAxis::datePixel(double serial) const
{
    const double span = dateEnd() - m_dateMin;
    return span > 0 ? m_start + (m_end - m_start) * (serial - m_dateMin) / span : m_start;
}

QList<double> ChartAxis::dateTickValues() const
{
    return dateTicks(m_dateMin, m_dateMax, m_dateStep.count, m_dateStep.unit);
}

// The pixels of the major tick marks and gridlines.
QList<double> ChartAxis::majorPositions() const
{
    QList<double> out;
    if (m_dateMode) {
        for (const double d : dateTickValues())
            out.append(datePixel(d));
    } else if (m_category) {
        for (int i = 0; i <= m_categories.size(); ++i)
            out.append(m_between ? coordToPixel(i - 0.5) : coordToPixel(i));
    } else {
        for (const double v : m_scale.ticks())
            out.append(coordToPixel(v));
    }
    return out;
}

void ChartAxis::setScale(const AxisScale& scale, const QString& formatCode)
{
    m_category = false;
    m_dateMode = false;
    m_scale = scale;
    m_format = formatCode;
    m_widestLabel = -1;
    m_labelExtent = -1;
}

void ChartAxis::setPixelRange(double start, double end)
{
    if (m_model.orientation == Orientation::MaxMin)
        std::swap(start, end);
    m_start = start;
    m_end = end;
}

double ChartAxis::coordToPixel(double v) const
{
    const double span = m_end - m_start;
    if (m_dateMode)
        return datePixel(dateAt(v) + (m_between ? m_slot / 2 : 0));
    if (m_category) {
        const int n = std::max<int>(1, int(m_categories.size()));
        if (m_between)
            return m_start + span * (v + 0.5) / n;
        return n == 1 ? m_start + span / 2 : m_start + span * v / (n - 1);
    }
    double lo = m_scale.min;
    double hi = m_scale.max;
    if (m_scale.logBase > 1) {
        if (v <= 0)
            return m_start;
        lo = std::log(lo);
        hi = std::log(hi);
        v = std::log(v);
    }
    return hi == lo ? m_start : m_start + span * (v - lo) / (hi - lo);
}

double ChartAxis::categoryWidth() const
{
    if (m_dateMode)
        return std::abs(datePixel(m_dateMin + m_slot) - datePixel(m_dateMin));
    const int n = std::max<int>(1, int(m_categories.size()));
    return std::abs(m_end - m_start) / (m_between ? n : std::max(1, n - 1));
}

double ChartAxis::crossingPixel(const Axis& crossing) const
{
    if (m_dateMode)
        return crossing.crosses == Crosses::Max ? m_end : m_start;
    if (m_category) {
        const double last = std::max<double>(0, m_categories.size() - 1);
        if (crossing.crosses == Crosses::Max && !crossing.crossesAt)
            return coordToPixel(m_between ? last + 0.5 : last);
        const double at = crossing.crossesAt ? std::clamp(*crossing.crossesAt - 1, 0.0, last) : 0.0;
        return coordToPixel(m_between ? at - 0.5 : at);
    }
    double at = std::clamp(0.0, m_scale.min, m_scale.max);
    if (crossing.crossesAt)
        at = std::clamp(*crossing.crossesAt, m_scale.min, m_scale.max);
    else if (crossing.crosses == Crosses::Max)
        at = m_scale.max;
    else if (crossing.crosses == Crosses::Min || m_scale.logBase > 1)
        at = m_scale.min;
    return coordToPixel(at);
}

QString ChartAxis::valueText(double v, const QString& formatCode) const
{
    return formatNumber(m_model.displayUnit > 0 ? v / m_model.displayUnit : v, formatCode);
}

double ChartAxis::valueTextWidth(double v, const QString& formatCode) const
{
    return QFontMetricsF(m_font).horizontalAdvance(valueText(v, formatCode));
}

QList<std::pair<double, QString>> ChartAxis::labels() const
{
    QList<std::pair<double, QString>> out;
    if (m_dateMode) {
        for (const double d : dateTickValues())
            out.append({d, formatNumber(d, m_format)});
        return out;
    }
    if (m_category) {
        for (int i = 0; i < m_categories.size(); ++i)
            out.append({double(i), m_categories[i]});
        return out;
    }
    for (const double v : m_scale.ticks())
        out.append({v, valueText(v, m_format)});
    return out;
}

double ChartAxis::widestLabel() const
{
    if (m_widestLabel >= 0)
        return m_widestLabel;
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    if (m_dateMode) {
        for (const auto& [d, text] : labels())
            widest = std::max(widest, metrics.horizontalAdvance(text));
    } else if (m_category) {
        // Category labels often repeat (years, months, blanks) or differ only in their digits,
        // which in a font with equally wide digits (and kerning off) does not change the width:
        // each distinct shape of text is measured once.
        const bool sameDigits = equalDigitAdvances(metrics);
        QSet<QString> measured;
        for (const QString& text : m_categories) {
            QString shape = text;
            if (sameDigits) {
                for (QChar& c : shape)
                    if (c >= u'1' && c <= u'9')
                        c = u'0';
            }
            if (!measured.contains(shape)) {
                measured.insert(shape);
                widest = std::max(widest, metrics.horizontalAdvance(text));
            }
        }
    } else {
        for (const double v : m_scale.ticks())
            widest = std::max(widest, metrics.horizontalAdvance(valueText(v, m_format)));
    }
    m_widestLabel = widest;
    return widest;
}

// The labels' extent across the axis, turned as they are drawn.
double ChartAxis::labelExtent() const
{
    if (m_labelExtent >= 0)
        return m_labelExtent;
    const QFontMetricsF metrics(m_font);
    if (m_wrapWidth > 0) {
        double tallest = 0;
        for (const QString& text : QSet<QString>(m_categories.cbegin(), m_categories.cend()))
            tallest = std::max(tallest, wrappedBox(text).height());
        m_labelExtent = tallest;
        return m_labelExtent;
    }
    QSizeF box(widestLabel(), metrics.height());
    if (m_turn.stacked) {
        box = QSizeF();
        for (const auto& [v, text] : labels())
            box = box.expandedTo(textBox(metrics, text, m_turn));
    }
    const QRectF bounds = turnedBounds(box, m_turn, labelAnchor());
    m_labelExtent = horizontal() ? bounds.height() : bounds.width();
    return m_labelExtent;
}

// Turned labels end at their tick (or start there, when turned the other way), so that they
// read away from the axis; level, stacked and upright ones are centred on it.
TextAnchor ChartAxis::labelAnchor() const
{
    const double a = m_turn.angle;
    if (horizontal()) {
        if (m_turn.stacked || std::abs(a) < 1)
            return TextAnchor::Centre;
        const bool below = m_model.pos == AxPos::B;
        return (a < 0) == below ? TextAnchor::End : TextAnchor::Start;
    }
    if (m_turn.stacked || std::abs(a) > 60)
        return TextAnchor::Centre;
    return m_model.pos == AxPos::L ? TextAnchor::End : TextAnchor::Start;
}

void ChartAxis::fitLabels(double length)
{
    m_labelExtent = -1;
    const TextStyle& text = m_model.textStyle;
    if (text.rotation || !text.vert.isEmpty()) {
        m_turn = textTurn(text, 0);
        return;
    }
    m_turn = {};
    m_wrapWidth = 0;
    if (m_dateMode && !m_model.majorUnit) {
        // As many ticks as labels like the first fit side by side.
        const QFontMetricsF metrics(m_font);
        const double label = horizontal() ? metrics.horizontalAdvance(formatNumber(m_dateMin, m_format)) + 4
                                           : metrics.height() * 1.5;
        const TimeUnit base = m_slot == 1 ? TimeUnit::Days : m_slot < 365 ? TimeUnit::Months : TimeUnit::Years;
        m_dateStep = autoDateStep(m_dateMin, m_dateMax, base, int(std::abs(length) / std::max(1.0, label)));
        m_widestLabel = -1;
    }
    if (!m_category || m_dateMode || !horizontal() || m_categories.isEmpty())
        return;
    const double per = std::abs(length) / m_categories.size();
    if (widestLabel() + 4 <= per)
        return;
    // Labels of several words break into lines where each word fits; others turn.
    const QFontMetricsF metrics(m_font);
    double widestWord = 0;
    QSet<QString> measured;
    for (const QString& text : m_categories) {
        if (!text.contains(u' ') || measured.contains(text))
            continue;
        measured.insert(text);
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    }
    if (!measured.isEmpty() && widestWord + 1 <= per && measured.size() <= 100)
        m_wrapWidth = per - 1;
    else
        m_turn.angle = -45;
}

QSizeF ChartAxis::wrappedBox(const QString& text) const
{
    return QFontMetricsF(m_font)
        .boundingRect(QRectF(0, 0, m_wrapWidth, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .size();
}

int ChartAxis::labelStep(double length) const
{
    if (!m_category || m_dateMode || !horizontal() || m_categories.isEmpty() || m_wrapWidth > 0)
        return 1;
    const QFontMetricsF metrics(m_font);
    // Level labels need their width along the axis; turned ones their height, across their
    // slant; stacked ones the width of their letters.
    double need = widestLabel() + 4;
    if (m_turn.stacked)
        need = metrics.maxWidth() + 4;
    else if (std::abs(m_turn.angle) >= 1)
        need = metrics.height() * 1.2 / std::max(0.25, std::abs(std::sin(m_turn.angle * M_PI / 180)));
    const double per = std::abs(length) / m_categories.size();
    return std::max(1, int(std::ceil(need / std::max(1.0, per))));
}

double ChartAxis::tickOutside() const
{
    return m_model.deleted ? 0 : outsideLength(m_model.majorTickMark, TickLength);
}

double ChartAxis::tickInside() const
{
    return m_model.deleted ? 0 : insideLength(m_model.majorTickMark, TickLength);
}

// The depth of an outer category row: a line of text (beside a vertical axis, turned to read
// upwards).
double ChartAxis::levelDepth() const
{
    return QFontMetricsF(m_font).height() + (horizontal() ? 1 : 2) * LabelGap;
}

QFont ChartAxis::displayUnitFont() const
{
    // Sizes the label leaves open are the tick labels'.
    TextStyle text = m_model.displayUnitStyle;
    if (text.size < 0)
        text.size = m_model.textStyle.size;
    return m_style.font(text, 10);
}

double ChartAxis::displayUnitDepth() const
{
    if (m_category || !m_model.displayUnitLabel || m_model.displayUnitText.isEmpty())
        return 0;
    const QFontMetricsF metrics(displayUnitFont());
    const TextTurn turn = textTurn(m_model.displayUnitStyle, horizontal() ? 0 : -90);
    const QRectF bounds = turnedBounds(textBox(metrics, m_model.displayUnitText, turn), turn, TextAnchor::Centre);
    return (horizontal() ? bounds.height() : bounds.width()) + LabelGap;
}

double ChartAxis::labelDepth() const
{
    if (!visible())
        return 0;
    double depth = tickOutside() + LabelGap + labelExtent();
    if (m_category)
        depth += levelDepth() * m_levels.size();
    return depth + displayUnitDepth();
}

QList<double> ChartAxis::minorTicks() const
{
    QList<double> out;
    if (m_category)
        return out;
    const QList<double> majors = m_scale.ticks();
    if (m_scale.logBase > 1) {
        for (const double v : majors)
            for (int k = 2; k < m_scale.logBase && out.size() < 10000; ++k)
                if (v * k < m_scale.max)
                    out.append(v * k);
        return out;
    }
    const double unit = m_model.minorUnit.value_or(m_scale.majorUnit / 5);
    if (!(unit > 0) || (m_scale.max - m_scale.min) / unit > 10000)
        return out;
    const double first = std::ceil(m_scale.min / unit - 1e-9) * unit;
    for (double v = first; v <= m_scale.max + unit * 1e-9; v += unit) {
        const double inMajors = (v - m_scale.min) / m_scale.majorUnit;
        if (std::abs(inMajors - std::round(inMajors)) > 1e-6)
            out.append(v);
    }
    return out;
}

void ChartAxis::drawGridlines(QPainter* painter, const QRectF& plot) const
{
    auto drawAt = [&](const QList<double>& positions, const ShapeStyle& line, const QColor& fallback) {
        if (line.noLine)
            return;
        painter->setPen(QPen(line.line ? *line.line : fallback,
                             line.lineWidth > 0 ? std::max(1.0, line.lineWidth * 96 / 72) : 1.0));
        for (double p : positions) {
            p = std::floor(p) + 0.5;
            if (horizontal())
                painter->drawLine(QPointF(p, plot.top()), QPointF(p, plot.bottom()));
            else
                painter->drawLine(QPointF(plot.left(), p), QPointF(plot.right(), p));
        }
    };
    painter->save();
    if (m_model.minorGridlines) {
        QList<double> positions;
        for (const double v : minorTicks())
            positions.append(coordToPixel(v));
        drawAt(positions, m_model.minorGridlineStyle, m_style.gridlineColor().lighter(125));
    }
    if (m_model.majorGridlines)
        drawAt(majorPositions(), m_model.gridlines, m_style.gridlineColor());
    painter->restore();
}

// The point \a distance pixels outward (away from the plot area) from \a from across the axis,
// at pixel \a along the axis.
QPointF ChartAxis::outward(double along, double from, double distance) const
{
    switch (m_model.pos) {
    case AxPos::B: return {along, from + distance};
    case AxPos::T: return {along, from - distance};
    case AxPos::L: return {from - distance, along};
    case AxPos::R: return {from + distance, along};
    }
    return {along, from + distance};
}

void ChartAxis::drawTickMarks(QPainter* painter, double at) const
{
    const QList<double> majors = majorPositions();
    auto draw = [&](const QList<double>& pixels, TickMark mark, double length) {
        const double out = outsideLength(mark, length);
        const double in = insideLength(mark, length);
        if (out == 0 && in == 0)
            return;
        for (double t : pixels) {
            t = std::floor(t) + 0.5;
            painter->drawLine(outward(t, at, -in), outward(t, at, out));
        }
    };
    draw(majors, m_model.majorTickMark, TickLength);
    QList<double> minors;
    for (const double v : minorTicks())
        minors.append(coordToPixel(v));
    draw(minors, m_model.minorTickMark, MinorTickLength);
}

// The outer rows of a multi-level category axis, from \a distance outward of \a labelAt (where
// the innermost labels end): each label centred on the categories it spans, with lines between
// the groups that run from the axis through every row the boundary divides.
void ChartAxis::drawLevels(QPainter* painter, double labelAt, double distance) const
{
    if (!m_category || m_dateMode || m_levels.isEmpty() || m_categories.isEmpty())
        return;
    const double last = double(m_categories.size()) - 1;
    auto edge = [&](double index) { return m_between ? coordToPixel(index) : coordToPixel(std::clamp(index, 0.0, last)); };
    // How far out the line at each group boundary reaches; keyed by the category after it.
    QMap<int, double> reach;
    // Outward tick marks run on through the innermost labels.
    if (outsideLength(m_model.majorTickMark, TickLength) > 0)
        for (int i = 0; i <= m_categories.size(); ++i)
            reach[i] = distance;
    double rowStart = distance;
    for (int row = 0; row < m_levels.size(); ++row) {
        const double depth = levelDepth();
        for (const CategorySpan& span : m_levels[row]) {
            const double a = edge(span.first - 0.5);
            const double b = edge(span.last + 0.5);
            drawTurnedText(painter, outward((a + b) / 2, labelAt, rowStart + depth / 2), span.text,
                           {horizontal() ? 0.0 : -90.0, false}, TextAnchor::Centre);
            reach[span.first] = rowStart + depth;
            reach[span.last + 1] = rowStart + depth;
        }
        rowStart += depth;
    }
    const QPen textPen = painter->pen();
    painter->setPen(QPen(m_model.line.line ? *m_model.line.line : m_style.axisLineColor(), 1));
    for (auto it = reach.cbegin(); it != reach.cend(); ++it) {
        const double p = std::floor(edge(it.key() - 0.5)) + 0.5;
        painter->drawLine(outward(p, labelAt, 0), outward(p, labelAt, it.value()));
    }
    painter->setPen(textPen);
}

// The display unit label ("Thousands") \a distance outward of \a labelAt: beside a vertical
// axis's labels towards the top, turned to read upwards; below a horizontal axis's labels at its
// right end.
void ChartAxis::drawDisplayUnit(QPainter* painter, const QRectF& plot, double labelAt, double distance) const
{
    if (displayUnitDepth() <= 0)
        return;
    painter->save();
    painter->setFont(displayUnitFont());
    painter->setPen(m_style.color(m_model.displayUnitStyle.color ? m_model.displayUnitStyle : m_model.textStyle));
    const TextTurn turn = textTurn(m_model.displayUnitStyle, horizontal() ? 0 : -90);
    const QFontMetricsF metrics(painter->font());
    const QRectF bounds = turnedBounds(textBox(metrics, m_model.displayUnitText, turn), turn, TextAnchor::Centre);
    const double along = horizontal() ? plot.right() - bounds.width() / 2 : plot.top() + bounds.height() / 2;
    const double across = (horizontal() ? bounds.height() : bounds.width()) / 2;
    drawTurnedText(painter, outward(along, labelAt, distance + across), m_model.displayUnitText, turn,
                   TextAnchor::Centre);
    painter->restore();
}

void ChartAxis::draw(QPainter* painter, const QRectF& plot, double position) const
{
    if (m_model.deleted)
        return;
    painter->save();
    const QColor lineColor = m_model.line.line ? *m_model.line.line : m_style.axisLineColor();
    const bool line = !m_model.line.noLine;
    const double at = std::floor(position) + 0.5;
    QPen pen(lineColor, m_model.line.lineWidth > 0 ? std::max(1.0, m_model.line.lineWidth * 96 / 72) : 1.0);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    if (line) {
        if (horizontal())
            painter->drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        else
            painter->drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter->setPen(QPen(lineColor, 1));
        drawTickMarks(painter, at);
    }
    if (m_model.tickLblPos != TickLblPos::None) {
        // Labels sit beside the plot area's edge for "low", else beside the axis line.
        double labelAt = at;
        if (m_model.tickLblPos == TickLblPos::Low)
            labelAt = horizontal() ? plot.bottom() : plot.left();
        else if (m_model.tickLblPos == TickLblPos::High)
            labelAt = horizontal() ? plot.top() : plot.right();
        painter->setFont(m_font);
        painter->setPen(m_style.color(m_model.textStyle));
        const QFontMetricsF metrics(m_font);
        const int step = labelStep(m_end - m_start);
        const TextAnchor anchor = labelAnchor();
        const double from = tickOutside() + LabelGap;
        const auto all = labels();
        for (int i = 0; i < all.size(); i += step) {
            const QString& text = all[i].second;
            if (m_wrapWidth > 0) {
                const QSizeF box = wrappedBox(text);
                const QPointF centre = outward(coordToPixel(all[i].first), labelAt, from + box.height() / 2);
                painter->drawText(QRectF(centre.x() - m_wrapWidth / 2, centre.y() - box.height() / 2, m_wrapWidth,
                                         box.height()),
                                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, text);
                continue;
            }
            // The text's anchor goes where its turned bounds just touch the label band's inner edge.
            const QRectF bounds = turnedBounds(textBox(metrics, text, m_turn), m_turn, anchor);
            double inset = 0;
            switch (m_model.pos) {
            case AxPos::B: inset = -bounds.top(); break;
            case AxPos::T: inset = bounds.bottom(); break;
            case AxPos::L: inset = bounds.right(); break;
            case AxPos::R: inset = -bounds.left(); break;
            }
            // Dates label their slot, between tick marks, or their tick.
            const double along = m_dateMode ? datePixel(all[i].first + (m_between ? m_slot / 2 : 0))
                                            : coordToPixel(all[i].first);
            drawTurnedText(painter, outward(along, labelAt, from + inset), text, m_turn, anchor);
        }
        double distance = from + labelExtent();
        drawLevels(painter, labelAt, distance);
        if (m_category)
            distance += levelDepth() * m_levels.size();
        drawDisplayUnit(painter, plot, labelAt, distance);
    }
    painter->restore();
}

} // namespace plotvane::engine::render
