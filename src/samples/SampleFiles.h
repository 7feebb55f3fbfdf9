#pragma once

namespace plotvane::platform {
struct Services;
}

namespace plotvane::samples {

/// Records the sample workbooks beside the program in the "Snapshot" setting. Runs at a start
/// that finds the setting empty. Errors reach the caller.
void RecordSampleFiles(platform::Services& services);

} // namespace plotvane::samples

namespace plotvane::platform {
class MainWindow;
}

namespace plotvane::samples {

/// "Load Sample/Example Files": appends the recorded sample workbooks that are not listed yet
/// and offers to open their folder.
void LoadSampleFiles(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::samples
