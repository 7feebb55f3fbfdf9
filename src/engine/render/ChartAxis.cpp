#include "engine/render/ChartAxis.h"

#include "engine/render/AxisPainter.h"

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

ChartAxis::ChartAxis(const Axis& model, const ChartStyle& style)
    : m_style(style)
    , m_mapping(model)
    , m_labels(m_mapping, style)
{}

void ChartAxis::setCategories(const QStringList& labels, bool between)
{
    m_mapping.setCategories(labels, between);
    m_labels.forgetMeasures();
}

void ChartAxis::setDates(const QList<std::optional<double>>& serials, const QString& formatCode)
{
    if (m_mapping.setDates(serials))
        m_labels.setFormat(formatCode);
}

void ChartAxis::setScale(const AxisScale& scale, const QString& formatCode)
{
    m_mapping.setScale(scale);
    m_labels.setFormat(formatCode);
}

void ChartAxis::drawGridlines(QPainter* painter, const QRectF& plot) const
{
    AxisPainter(m_mapping, m_labels, m_style).drawGridlines(painter, plot);
}

void ChartAxis::draw(QPainter* painter, const QRectF& plot, double position) const
{
    AxisPainter(m_mapping, m_labels, m_style).draw(painter, plot, position);
}

} // namespace plotvane::engine::render
