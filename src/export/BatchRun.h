#pragma once

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::chartexport {

/// "Start Saving": exports the charts of every listed workbook.
void StartSaving(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::chartexport
