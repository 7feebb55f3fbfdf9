#pragma once

#include <QString>

class QMimeData;

namespace plotvane::platform {
class FileSystem;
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

/// When the output-folder field holds the default, the desktop folder, and that is missing (a
/// desktop without one), makes it. When it cannot be made, the field is set to the home folder
/// (and so stored) and a message says so; the next run uses the home folder without a word.
/// Any other folder is left as it is. Throws plotvane::Error when the message cannot be shown.
void EnsureDefaultOutputFolder(platform::Services& services, platform::MainWindow& window);

/// The folder that \a data, dragged over the output-folder field, would make the output folder:
/// its first local path when that names an existing folder, tidied and followed by one "/" (the
/// root stays "/"). The empty text when it names no folder: files, web addresses and text are
/// no output folder.
QString DroppedFolder(platform::FileSystem& fileSystem, const QMimeData& data);

/// A drop on the output-folder field: a dropped folder becomes the field's text (see
/// DroppedFolder()), which stores it under "Text1" as any change of the field does. Anything
/// else dropped changes nothing. Returns whether the drop was taken.
bool DropOutputFolder(platform::Services& services, platform::MainWindow& window, const QMimeData& data);

} // namespace plotvane::outfolder
