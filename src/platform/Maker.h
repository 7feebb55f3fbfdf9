#pragma once

#include <QString>

namespace plotvane::maker {

/// The product name: the main window's caption and the settings section.
inline const QString ProductName = QStringLiteral("Plotvane");

/// Where error reports ask the user to send a screenshot.
inline const QString SupportAddress = QStringLiteral("support@plotvane.org");

/// The maker's home page.
inline const QString HomePage = QStringLiteral("http://plotvane.org/");

} // namespace plotvane::maker
