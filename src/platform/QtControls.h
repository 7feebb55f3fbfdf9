#pragma once

#include "platform/Controls.h"

#include <QFontMetrics>
#include <QPointer>
#include <QProgressBar>

namespace plotvane::platform {

/// \a text shortened in its middle with an ellipsis to fit \a width pixels of \a metrics, keeping
/// a lead that ends with ": " (as in "Processing: ") whole; unchanged when it fits.
QString elideMiddleKeepingLead(const QString& text, const QFontMetrics& metrics, int width);

/// \a text with the folders of each path shortened in their middle where the path is wider than
/// \a width pixels of \a metrics, so that the file name that ends it stays whole. A path starts
/// with "/" at the start of a line or after a blank, quote or parenthesis.
QString shortenLongPaths(const QString& text, const QFontMetrics& metrics, int width);

/// A QProgressBar that shows a text of the program's own instead of a percentage. The text is
/// shown literally: QProgressBar's format would expand %p, %v and %m, which a file name may hold.
/// A text too long for the bar is shortened in its middle (elideMiddleKeepingLead()).
class LabelledProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    using QProgressBar::QProgressBar;
    void setLabel(const QString& label);
    const QString& label() const { return m_label; }
    /// The label as the bar shows it.
    QString text() const override;

private:
    QString m_label;
};

/// ProgressBar on a LabelledProgressBar.
class QtProgressBar : public ProgressBar
{
public:
    explicit QtProgressBar(LabelledProgressBar* bar);

    void setValue(double value) override;
    double value() const override { return m_value; }
    void setText(const QString& text) override;
    QString text() const override { return m_text; }

private:
    QPointer<LabelledProgressBar> m_bar;
    double m_value = 0;
    QString m_text;
};

/// The skin as a Qt style sheet: loadSkin() reads the sheet, applyWindow() sets it on the window.
class StyleSheetSkin : public SkinFramework
{
public:
    void loadSkin(const QString& path, const QString& iniName) override;
    int options() const override { return m_options; }
    void setOptions(int options) override { m_options = options; }
    void setFlag(int property, bool value) override;
    void applyWindow(qint64 window) override;

    const QString& styleSheet() const { return m_styleSheet; }

private:
    QString m_styleSheet;
    int m_options = 0;
    bool m_applyFrame = false;
    bool m_applyMetrics = false;
};

} // namespace plotvane::platform
