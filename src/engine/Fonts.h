#pragma once

#include <QFont>
#include <QString>

namespace plotvane::engine {

/// Returns the family to draw for the Office font \a family: the metric-compatible free font
/// where there is one (Carlito for Calibri, Caladea for Cambria, Liberation Sans, Serif and Mono
/// for Arial, Times New Roman and Courier New), otherwise \a family itself, which fontconfig
/// resolves.
QString metricCompatibleFamily(const QString& family);

/// Returns a font for the Office font \a family at \a pointSize points (at 96 DPI); pointSize
/// <= 0 leaves the size unset.
QFont officeFont(const QString& family, double pointSize = 0, bool bold = false, bool italic = false);

} // namespace plotvane::engine
