#include "engine/ChartAxis.h"

#include "engine/ChartStyle.h"
#include "engine/NumberFormat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace plotvane::engine {

namespace {

constexpr double TickLength = 5;
constexpr double LabelGap = 3;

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
    m_categories = labels;
    m_between = between;
    m_widestLabel = -1;
}

void ChartAxis::setScale(const AxisScale& scale, const QString& formatCode)
{
    m_category = false;
    m_scale = scale;
    m_format = formatCode;
    m_widestLabel = -1;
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
    const int n = std::max<int>(1, int(m_categories.size()));
    return std::abs(m_end - m_start) / (m_between ? n : std::max(1, n - 1));
}

double ChartAxis::crossingPixel(const Axis& crossing) const
{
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

QList<std::pair<double, QString>> ChartAxis::labels() const
{
    QList<std::pair<double, QString>> out;
    if (m_category) {
        for (int i = 0; i < m_categories.size(); ++i)
            out.append({double(i), m_categories[i]});
        return out;
    }
    for (const double v : m_scale.ticks())
        out.append({v, formatNumber(v, m_format)});
    return out;
}

double ChartAxis::widestLabel() const
{
    if (m_widestLabel >= 0)
        return m_widestLabel;
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    if (m_category) {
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
            widest = std::max(widest, metrics.horizontalAdvance(formatNumber(v, m_format)));
    }
    m_widestLabel = widest;
    return widest;
}

void ChartAxis::fitLabels(double length)
{
    m_labelAngle = 0;
    if (!m_category || !horizontal() || m_categories.isEmpty())
        return;
    const double per = std::abs(length) / m_categories.size();
    if (widestLabel() + 4 > per)
        m_labelAngle = -45;
}

int ChartAxis::labelStep(double length) const
{
    if (!m_category || !horizontal() || m_categories.isEmpty())
        return 1;
    const QFontMetricsF metrics(m_font);
    // Level labels need their width, turned ones their height along the axis.
    const double need = m_labelAngle == 0 ? widestLabel() + 4 : metrics.height() * 1.2;
    const double per = std::abs(length) / m_categories.size();
    return std::max(1, int(std::ceil(need / std::max(1.0, per))));
}

double ChartAxis::labelDepth() const
{
    if (!visible())
        return 0;
    const QFontMetricsF metrics(m_font);
    if (horizontal() && m_labelAngle != 0)
        return (widestLabel() + metrics.height()) * std::sqrt(0.5) + TickLength + LabelGap;
    if (horizontal())
        return metrics.height() + TickLength + LabelGap;
    return widestLabel() + TickLength + LabelGap;
}

void ChartAxis::drawGridlines(QPainter* painter, const QRectF& plot) const
{
    if (!m_model.majorGridlines || m_model.gridlines.noLine)
        return;
    painter->save();
    const ShapeStyle& line = m_model.gridlines;
    painter->setPen(QPen(line.line ? *line.line : m_style.gridlineColor(),
                         line.lineWidth > 0 ? std::max(1.0, line.lineWidth * 96 / 72) : 1.0));
    QList<double> positions;
    if (m_category) {
        const int n = int(m_categories.size());
        for (int i = 0; i <= n; ++i)
            positions.append(m_between ? coordToPixel(i - 0.5) : coordToPixel(i));
    } else {
        for (const double v : m_scale.ticks())
            positions.append(coordToPixel(v));
    }
    for (double p : positions) {
        p = std::floor(p) + 0.5;
        if (horizontal())
            painter->drawLine(QPointF(p, plot.top()), QPointF(p, plot.bottom()));
        else
            painter->drawLine(QPointF(plot.left(), p), QPointF(plot.right(), p));
    }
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
    painter->setPen(QPen(lineColor, 1));
    const double far = m_model.pos == AxPos::B || m_model.pos == AxPos::R ? 1 : -1; // labels outward
    if (line) {
        if (horizontal())
            painter->drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        else
            painter->drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
    }
    // Tick marks: at category boundaries or at the value ticks.
    QList<double> ticks;
    if (m_category) {
        for (int i = 0; i <= m_categories.size(); ++i)
            ticks.append(m_between ? coordToPixel(i - 0.5) : coordToPixel(i));
    } else {
        for (const double v : m_scale.ticks())
            ticks.append(coordToPixel(v));
    }
    if (line) {
        for (double t : ticks) {
            t = std::floor(t) + 0.5;
            if (horizontal())
                painter->drawLine(QPointF(t, at), QPointF(t, at + far * TickLength));
            else
                painter->drawLine(QPointF(at, t), QPointF(at - (m_model.pos == AxPos::L ? TickLength : -TickLength), t));
        }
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
        const auto all = labels();
        for (int i = 0; i < all.size(); i += step) {
            const double p = coordToPixel(all[i].first);
            const QString& text = all[i].second;
            const double w = metrics.horizontalAdvance(text);
            const double h = metrics.height();
            QRectF box;
            if (horizontal() && m_labelAngle != 0) {
                // Turned labels end at their category, reading up to the right.
                const double y = m_model.pos == AxPos::T ? labelAt - TickLength - LabelGap : labelAt + TickLength + LabelGap;
                painter->save();
                painter->translate(p, y);
                painter->rotate(m_labelAngle);
                painter->drawText(QRectF(-w, -h / 2 + (m_model.pos == AxPos::T ? -h / 2 : 0), w, h),
                                  Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
                painter->restore();
                continue;
            }
            if (horizontal()) {
                const double y = m_model.pos == AxPos::T ? labelAt - TickLength - LabelGap - h
                                                          : labelAt + TickLength + LabelGap;
                box = QRectF(p - w / 2, y, w, h);
            } else {
                const double x = m_model.pos == AxPos::R ? labelAt + TickLength + LabelGap
                                                          : labelAt - TickLength - LabelGap - w;
                box = QRectF(x, p - h / 2, w, h);
            }
            painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        }
    }
    painter->restore();
}

} // namespace plotvane::engine
