#pragma once

#include <QString>

namespace plotvane::platform {
class SettingsStore;
}

namespace plotvane::outfolder {

/// The change handler of the output-folder field: stores the field's whole text under "Text1",
/// untested and untrimmed. Throws plotvane::Error when the store cannot be written.
void Text1_Change(platform::SettingsStore& settings, const QString& text);

} // namespace plotvane::outfolder

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::outfolder {

/// "...": lets the user pick the output folder in the folder browser.
void BrowseOutputFolder(platform::Services& services, platform::MainWindow& window);

} // namespace plotvane::outfolder
