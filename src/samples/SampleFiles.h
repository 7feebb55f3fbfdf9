#pragma once

namespace plotvane::platform {
struct Services;
}

namespace plotvane::samples {

/// Records the sample workbooks beside the program in the "Snapshot" setting. Runs at a start
/// that finds the setting empty. Errors reach the caller.
void RecordSampleFiles(platform::Services& services);

} // namespace plotvane::samples
