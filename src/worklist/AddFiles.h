#pragma once

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// "Add Excel File(s)": picks workbooks in the open-file dialog and appends them to the list.
void AddFilesByDialog(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::worklist
