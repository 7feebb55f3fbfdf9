#pragma once

#include <QFont>
#include <QString>

namespace plotvane::engine::render {

/// Returns the family to draw for the Office font \a family: the metric-compatible free font
/// where there is one (Carlito for Calibri, Caladea for Cambria, Liberation Sans, Serif and Mono
/// for Arial, Times New Roman and Courier New), otherwise \a family itself, which fontconfig
/// resolves.
QString metricCompatibleFamily(const QString& family);

/// Returns a font for the Office font \a family at \a pointSize points (at 96 DPI); pointSize
/// <= 0 leaves the size unset.
QFont officeFont(const QString& family, double pointSize = 0, bool bold = false, bool italic = false);

/// Returns the maximum digit width in pixels at 96 DPI of the font \a family at \a pointSize:
/// 7 for Calibri 11 and Arial 10 (the defaults of Excel 2007+ and Excel 2003), otherwise measured
/// on the metric-compatible font at the font's whole-pixel size. Measuring needs a
/// QGuiApplication and the font (or a metric-compatible one) installed; otherwise the result is 7.
int maxDigitWidth(const QString& family, double pointSize);

} // namespace plotvane::engine::render
