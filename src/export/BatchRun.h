#pragma once

#include <QString>

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::chartexport {

/// Location tag of "Start Saving" in error reports.
inline const QString StartSavingTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton2_Click ");

/// "Start Saving": with a non-empty list, an existing output folder and no objection to a running
/// chart host, exports the charts of every listed workbook in list order (DoItByFile), showing
/// "Processing: <file name>" and the share done on the progress bar and the hourglass pointer,
/// and, once the images are on the disk, ends with "Done.". Each failing step is reported and
/// the run goes on, except when the output folder disappears or cannot be written: that is
/// reported once and ends the run. A click while a run is in progress does nothing; entries
/// added meanwhile wait for the next run.
void StartSaving(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::chartexport
