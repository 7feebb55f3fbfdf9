#pragma once

#include <QString>

namespace plotvane::platform {
class MainWindow;
class SettingsStore;
struct Services;
} // namespace plotvane::platform

namespace plotvane::outfolder {

/// Location tag of "..." in error reports.
inline const QString BrowseOutputFolderTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton3_Click ");

/// The change handler of the output-folder field: stores the field's whole text under "Text1",
/// untested and untrimmed. Throws plotvane::Error when the store cannot be written.
void Text1_Change(platform::SettingsStore& settings, const QString& text);

/// "...": lets the user pick the output folder in the folder browser, which opens on the folder
/// last chosen here (the setting "LastFolderDot", not the field's text). A chosen folder is
/// stored under "LastFolderDot" as returned, and the field is set to it followed by "/" (the
/// root "/" stays as it is); setting the field stores it under "Text1". Cancelling changes
/// nothing. Failures are reported with BrowseOutputFolderTag and the command goes on with its
/// next step.
void BrowseOutputFolder(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::outfolder
