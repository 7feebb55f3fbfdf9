#pragma once

namespace plotvane::platform {
struct Services;
}

namespace plotvane::chartexport {

/// Makes sure a spreadsheet host can be started; when it cannot, shows the numbered help message
/// and ends the program.
void CheckExcelInstalled(platform::Services& services);

} // namespace plotvane::chartexport
