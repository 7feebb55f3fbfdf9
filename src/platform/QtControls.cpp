#include "platform/QtControls.h"

#include "platform/Error.h"

#include <QFile>
#include <QWidget>

#include <cmath>

namespace plotvane::platform {

void LabelledProgressBar::setLabel(const QString& label)
{
    m_label = label;
    update();
}

QtProgressBar::QtProgressBar(LabelledProgressBar* bar)
    : m_bar(bar)
    , m_text(bar ? bar->text() : QString())
{}

void QtProgressBar::setValue(double value)
{
    m_value = value;
    if (m_bar)
        m_bar->setValue(int(std::lround(value)));
}

void QtProgressBar::setText(const QString& text)
{
    m_text = text;
    if (m_bar)
        m_bar->setLabel(text);
}

void StyleSheetSkin::loadSkin(const QString& path, const QString&)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("The skin file %1 could not be read: %2").arg(path, file.errorString()));
    m_styleSheet = QString::fromUtf8(file.readAll());
}

void StyleSheetSkin::setFlag(int property, bool value)
{
    if (property == FlagApplyFrame)
        m_applyFrame = value;
    else if (property == FlagApplyMetrics)
        m_applyMetrics = value;
}

void StyleSheetSkin::applyWindow(qint64 window)
{
    QWidget* widget = QWidget::find(WId(window));
    if (!widget)
        throw Error(QStringLiteral("The skin could not be applied: no such window."));
    widget->setStyleSheet(m_styleSheet);
}

} // namespace plotvane::platform
