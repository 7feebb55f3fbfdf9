#include "platform/QtControls.h"

#include "platform/Error.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace plotvane::platform {

QString elideMiddleKeepingLead(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype leadEnd = text.indexOf(QStringLiteral(": "));
    const QString lead = leadEnd < 0 ? QString() : text.left(leadEnd + 2);
    const int room = std::max(0, width - metrics.horizontalAdvance(lead));
    return lead + metrics.elidedText(text.mid(lead.size()), Qt::ElideMiddle, room);
}

QString shortenLongPaths(const QString& text, const QFontMetrics& metrics, int width)
{
    // The folders: from the path's first "/" to the last "/" of the line; the file name: what
    // follows up to the next blank.
    static const QRegularExpression path(QStringLiteral("(?:^|(?<=[\\s\"'(]))(/[^\n]*/)(\\S*)"),
                                         QRegularExpression::MultilineOption);
    QString shortened = text;
    qsizetype from = 0;
    for (QRegularExpressionMatch match = path.match(shortened, from); match.hasMatch();
         match = path.match(shortened, from)) {
        const QString folders = match.captured(1);
        const int nameWidth = metrics.horizontalAdvance(match.captured(2));
        from = match.capturedEnd(0);
        if (metrics.horizontalAdvance(folders) + nameWidth <= width)
            continue;
        const int room = std::max(metrics.horizontalAdvance(QStringLiteral("/\u2026/")), width - nameWidth);
        const QString elided = metrics.elidedText(folders, Qt::ElideMiddle, room);
        shortened.replace(match.capturedStart(1), folders.size(), elided);
        from += elided.size() - folders.size();
    }
    return shortened;
}

QString LabelledProgressBar::text() const
{
    constexpr int Margin = 8;
    return elideMiddleKeepingLead(m_label, fontMetrics(), contentsRect().width() - 2 * Margin);
}

void LabelledProgressBar::setLabel(const QString& label)
{
    m_label = label;
    update();
}

QtProgressBar::QtProgressBar(LabelledProgressBar* bar)
    : m_bar(bar)
    , m_text(bar ? bar->label() : QString())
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
