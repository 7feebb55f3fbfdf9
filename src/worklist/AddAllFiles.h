#pragma once

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// "Add All Excel Files In Folder": asks for an extension and a folder and appends every
/// matching file of the folder tree to the list.
void AddAllFilesInFolder(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::worklist
