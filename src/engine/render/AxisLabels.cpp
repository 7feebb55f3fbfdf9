#include "engine/render/AxisLabels.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>

#include <cmath>

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

namespace {

// Whether the ASCII digits of \a metrics' font all advance by the same width.
bool equalDigitAdvances(const QFontMetricsF& metrics)
{
    const double zero = metrics.horizontalAdvance(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) != zero)
            return false;
    return true;
}

// Whether \a c reads as another character of the same width in a font whose digits all advance
// alike: digits 1 to 9 as 0.
char16_t shapeOf(QChar c, bool sameDigits)
{
    return sameDigits && c >= u'1' && c <= u'9' ? u'0' : c.unicode();
}

// Returns a hash of the shape of \a text (see shapeOf()), found without copying the text.
quint64 shapeHash(const QString& text, bool sameDigits)
{
    quint64 hash = 14695981039346656037ull; // FNV-1a
    for (const QChar c : text)
        hash = (hash ^ shapeOf(c, sameDigits)) * 1099511628211ull;
    return hash ^ quint64(text.size());
}

bool sameShape(const QString& a, const QString& b, bool sameDigits)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (shapeOf(a[i], sameDigits) != shapeOf(b[i], sameDigits))
            return false;
    return true;
}

} // namespace

double tickOutsideLength(TickMark mark, double length)
{
    return mark == TickMark::Out || mark == TickMark::Cross ? length : 0;
}

double tickInsideLength(TickMark mark, double length)
{
    return mark == TickMark::In || mark == TickMark::Cross ? length : 0;
}

AxisLabels::AxisLabels(AxisMapping& mapping, const ChartStyle& style)
    : m_mapping(mapping)
    , m_model(mapping.model())
    , m_style(style)
    , m_font(style.font(m_model.textStyle, 10))
{}

void AxisLabels::setFormat(const QString& formatCode)
{
    m_format = formatCode;
    forgetMeasures();
}

void AxisLabels::forgetMeasures()
{
    m_widestLabel = -1;
    m_labelExtent = -1;
}

void AxisLabels::setCategoryLevels(const QList<QList<CategorySpan>>& rows)
{
    m_levels = m_model.noMultiLvlLbl ? QList<QList<CategorySpan>>() : rows;
}

QString AxisLabels::valueText(double v, const QString& formatCode) const
{
    return formatNumber(m_model.displayUnit > 0 ? v / m_model.displayUnit : v, formatCode, m_style.date1904());
}

double AxisLabels::valueTextWidth(double v, const QString& formatCode) const
{
    return QFontMetricsF(m_font).horizontalAdvance(valueText(v, formatCode));
}

QList<std::pair<double, QString>> AxisLabels::labels(qsizetype limit) const
{
    QList<std::pair<double, QString>> out;
    if (m_mapping.isDate()) {
        for (const double d : m_mapping.dateTickValues()) {
            if (out.size() >= limit)
                break;
            out.append({d, formatNumber(d, m_format, m_style.date1904())});
        }
        return out;
    }
    if (m_mapping.isCategory()) {
        const qsizetype count = std::min(limit, m_mapping.categories().size());
        out.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            out.append({double(i), m_mapping.categories()[i]});
        return out;
    }
    for (const double v : m_mapping.scale().ticks()) {
        if (out.size() >= limit)
            break;
        out.append({v, valueText(v, m_format)});
    }
    return out;
}

QList<std::pair<double, QString>> AxisLabels::labelsEvery(int step) const
{
    step = std::max(step, 1);
    if (!m_mapping.isCategory() || m_mapping.isDate()) {
        const QList<std::pair<double, QString>> all = labels();
        QList<std::pair<double, QString>> out;
        for (qsizetype i = 0; i < all.size(); i += step)
            out.append(all[i]);
        return out;
    }
    const QStringList& categories = m_mapping.categories();
    QList<std::pair<double, QString>> out;
    out.reserve((categories.size() + step - 1) / step);
    for (qsizetype i = 0; i < categories.size(); i += step)
        out.append({double(i), categories[i]});
    return out;
}

double AxisLabels::widestLabel() const
{
    if (m_widestLabel >= 0)
        return m_widestLabel;
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    if (m_mapping.isDate()) {
        for (const auto& [d, text] : labels())
            widest = std::max(widest, metrics.horizontalAdvance(text));
    } else if (m_mapping.isCategory()) {
        // Category labels often repeat (years, months, blanks) or differ only in their digits,
        // which in a font with equally wide digits (and kerning off) does not change the width:
        // each distinct shape of text is measured once. Shapes are told apart by a hash, and
        // texts whose hashes agree by their characters, so that hundreds of thousands of
        // categories cost no copy each.
        const bool sameDigits = equalDigitAdvances(metrics);
        QHash<quint64, QString> measured;
        for (const QString& text : m_mapping.categories()) {
            const quint64 hash = shapeHash(text, sameDigits);
            const auto it = measured.constFind(hash);
            if (it != measured.cend() && sameShape(*it, text, sameDigits))
                continue;
            if (it == measured.cend())
                measured.insert(hash, text);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    } else {
        for (const double v : m_mapping.scale().ticks())
            widest = std::max(widest, metrics.horizontalAdvance(valueText(v, m_format)));
    }
    m_widestLabel = widest;
    return widest;
}

// The labels' extent across the axis, turned as they are drawn.
double AxisLabels::labelExtent() const
{
    if (m_labelExtent >= 0)
        return m_labelExtent;
    const QFontMetricsF metrics(m_font);
    if (m_wrapWidth > 0) {
        double tallest = 0;
        for (const QString& text : QSet<QString>(m_mapping.categories().cbegin(), m_mapping.categories().cend()))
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
TextAnchor AxisLabels::labelAnchor() const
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

void AxisLabels::fitLabels(double length)
{
    m_labelExtent = -1;
    m_wrapWidth = 0;
    const TextStyle& style = m_model.textStyle;
    const bool turnGiven = style.rotation || style.vert;
    m_turn = turnGiven ? textTurn(style, 0) : TextTurn{};
    if (m_mapping.isDate()) {
        fitDateLabels(length, turnGiven);
        return;
    }
    if (turnGiven)
        return;
    if (!m_mapping.isCategory() || m_mapping.isDate() || !horizontal() || m_mapping.categories().isEmpty())
        return;
    // With a label skip each label has the room of that many categories.
    const double per = std::abs(length) / m_mapping.categories().size() * std::max(1, m_model.tickLblSkip);
    if (widestLabel() + 4 <= per)
        return;
    // Labels of several words break into lines where each word fits; others turn.
    const QFontMetricsF metrics(m_font);
    double widestWord = 0;
    QSet<QString> measured;
    // More than a hundred texts of several words are not broken into lines, however short their
    // words: the search stops there.
    for (const QString& text : m_mapping.categories()) {
        if (measured.size() > 100)
            break;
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

// The ticks of a date axis every major unit, or as many as labels like the first fit side by
// side. Where a label for every base unit does not fit level, the labels turn by 45 degrees, as
// Excel turns them, before any is left out; turned, they need a line's height across their slant.
void AxisLabels::fitDateLabels(double length, bool turnGiven)
{
    const QFontMetricsF metrics(m_font);
    const double level =
        horizontal() ? metrics.horizontalAdvance(formatNumber(m_mapping.dateMin(), m_format, m_style.date1904())) + 4
                     : metrics.height() * 1.5;
    const double turned = metrics.height() * 1.2 / std::sin(M_PI / 4);
    const TimeUnit base = m_mapping.baseUnit();
    const auto stepFor = [&](double need) {
        const int maxTicks = int(std::min(1e6, std::abs(length) / std::max(1.0, need)));
        return autoDateStep(m_mapping.dateMin(), m_mapping.dateMax(), base, maxTicks);
    };
    const bool mayTurn = horizontal() && !turnGiven;
    if (!m_model.majorUnit) {
        DateStep step = stepFor(turnGiven && horizontal() && std::abs(m_turn.angle) >= 1 ? labelNeed(level) : level);
        if (mayTurn && step != DateStep{1, base}) {
            m_turn.angle = -45;
            step = stepFor(turned);
        }
        m_mapping.setDateStep(step);
    } else if (mayTurn) {
        // A fixed unit: the labels turn where they do not fit level between its ticks.
        const qsizetype ticks = std::max<qsizetype>(2, m_mapping.dateTickValues().size());
        if (level > std::abs(length) / double(ticks))
            m_turn.angle = -45;
    }
    m_widestLabel = -1;
}

// The room a label needs along the axis, turned as it is: level labels their width (\a level
// when given, else the widest), turned ones their height across their slant, stacked ones the
// width of their letters; beside a vertical axis, a line each.
double AxisLabels::labelNeed(double level) const
{
    const QFontMetricsF metrics(m_font);
    if (!horizontal())
        return metrics.height();
    if (m_turn.stacked)
        return metrics.maxWidth() + 4;
    if (std::abs(m_turn.angle) >= 1)
        return metrics.height() * 1.2 / std::max(0.25, std::abs(std::sin(m_turn.angle * M_PI / 180)));
    return level > 0 ? level : widestLabel() + 4;
}

QSizeF AxisLabels::wrappedBox(const QString& text) const
{
    return QFontMetricsF(m_font)
        .boundingRect(QRectF(0, 0, m_wrapWidth, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .size();
}

int AxisLabels::labelStep(double length) const
{
    if (m_mapping.isDate())
        return dateLabelStep();
    if (!m_mapping.isCategory() || m_mapping.categories().isEmpty())
        return 1;
    // A skip the axis sets is kept, crowded or not: 1 labels every category.
    if (m_model.tickLblSkip > 0)
        return m_model.tickLblSkip;
    if (m_wrapWidth > 0)
        return 1;
    const double need = labelNeed();
    // However many categories share the axis, the labels drawn are those that fit along it: with
    // tens of thousands a slot is a fraction of a pixel.
    const double count = double(m_mapping.categories().size());
    const double per = std::abs(length) / count;
    if (!(per > 0))
        return int(m_mapping.categories().size());
    return int(std::clamp(std::ceil(need / per), 1.0, count));
}

// Every n-th date label, so that no two overlap however the ticks crowd (a fixed major unit
// keeps its ticks).
int AxisLabels::dateLabelStep() const
{
    const QList<double> ticks = m_mapping.dateTickValues();
    if (ticks.size() < 2)
        return 1;
    double closest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i < ticks.size(); ++i)
        closest =
            std::min(closest, std::abs(m_mapping.dateLabelPixel(ticks[i]) - m_mapping.dateLabelPixel(ticks[i - 1])));
    if (!(closest > 0))
        return int(ticks.size());
    // Level labels may come closer than the fitting asked for, short of touching.
    const double need = labelNeed(widestLabel() + 1);
    return int(std::clamp(std::ceil(need / closest - 1e-9), 1.0, double(ticks.size())));
}

double AxisLabels::startOverhang() const
{
    if (!visible() || !horizontal() || std::abs(m_turn.angle) < 1 || m_turn.stacked || m_wrapWidth > 0)
        return 0;
    const QFontMetricsF metrics(m_font);
    const TextAnchor anchor = labelAnchor();
    const double start = std::min(m_mapping.start(), m_mapping.end());
    double reach = 0;
    // The first few labels decide it: later ones stand further along than they reach back.
    const auto first = labels(3);
    for (const auto& [value, text] : first) {
        const double along = m_mapping.isDate() ? m_mapping.dateLabelPixel(value) : m_mapping.coordToPixel(value);
        const QRectF bounds = turnedBounds(textBox(metrics, text, m_turn), m_turn, anchor);
        reach = std::max(reach, start - (along + bounds.left()));
    }
    return reach;
}

// The depth of an outer category row: a line of text (beside a vertical axis, turned to read
// upwards).
double AxisLabels::levelDepth() const
{
    return QFontMetricsF(m_font).height() + (horizontal() ? 1 : 2) * AxisLabelGap;
}

QFont AxisLabels::displayUnitFont() const
{
    // Sizes the label leaves open are the tick labels'.
    TextStyle text = m_model.displayUnitStyle;
    if (text.size < 0)
        text.size = m_model.textStyle.size;
    return m_style.font(text, 10, true);
}

double AxisLabels::displayUnitDepth() const
{
    if (m_mapping.isCategory() || !m_model.displayUnitLabel || m_model.displayUnitText.isEmpty())
        return 0;
    const QFontMetricsF metrics(displayUnitFont());
    const TextTurn turn = textTurn(m_model.displayUnitStyle, horizontal() ? 0 : -90);
    const QRectF bounds = turnedBounds(textBox(metrics, m_model.displayUnitText, turn), turn, TextAnchor::Centre);
    return (horizontal() ? bounds.height() : bounds.width()) + pointsToPixels(DisplayUnitGap + DisplayUnitTrail);
}

// Measured on the spreadsheet's own pictures: labels of 10 pt stand 6.5 pt below a horizontal
// axis and 9 pt left of a vertical one, labels of 20 pt 12.5 pt below; a horizontal axis's band
// ends 1.8 pt below its labels.
double AxisLabels::labelOffset() const
{
    const double size = pixelsToPoints(m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF() * 96 / 72);
    return pointsToPixels(0.6 * size + (horizontal() ? 0.5 : 3.0));
}

double AxisLabels::labelDepth() const
{
    if (!visible())
        return 0;
    double depth = labelOffset() + labelExtent() + (horizontal() ? pointsToPixels(1.8) : 0);
    if (m_mapping.isCategory())
        depth += levelDepth() * m_levels.size();
    return depth + displayUnitDepth();
}

} // namespace plotvane::engine::render
