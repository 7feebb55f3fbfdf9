#pragma once

#include <QString>

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// Location tag of "Add All Excel Files In Folder" in error reports.
inline const QString AddAllFilesTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton4_Click ");

/// The question asked for the extension.
inline const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

/// "Add All Excel Files In Folder": asks for an extension (proposing the setting "Extension",
/// "xl*" when absent) and a folder (starting in the setting "LastFolder"), then appends every
/// file of the folder tree whose name matches "*." followed by the extension: the folder's own
/// files first, then those of the folders below it, breadth-first. Names beginning with "~"
/// and files whose attribute value is exactly 34 (hidden dot-files) are skipped; every path is
/// tidied with NormalizePath(). A folder's files are those the scan found when it read the
/// folder, if the file system lists them with its subfolders. An empty or cancelled answer stops
/// at once; a confirmed
/// extension is stored before the folder is asked for, the chosen folder before the scan.
/// The window shows the hourglass while the command runs; events run at every folder of the
/// scan and at least every 50 ms while the files are added. A command started while another
/// long one runs leaves that one's hourglass in place.
/// Failures are reported with AddAllFilesTag and the command goes on with its next step.
void AddAllFilesInFolder(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::worklist
