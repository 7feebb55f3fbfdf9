#include "outfolder/OutputFolder.h"

#include "platform/BrowseForFolder.h"
#include "platform/ErrorReport.h"
#include "platform/MainWindow.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace plotvane::outfolder {

void Text1_Change(platform::SettingsStore& settings, const QString& text)
{
    settings.put(QStringLiteral("Text1"), text);
}

void BrowseOutputFolder(platform::Services& services, platform::MainWindow& window)
{
    ErrorTrap trap(services.runtime, BrowseOutputFolderTag);
    QString lastFolder;
    trap.step(100, [&] { lastFolder = services.settings.get(QStringLiteral("LastFolderDot"), QString()); });

    QString chosen;
    trap.step(102, [&] {
        chosen = platform::BrowseForFolder(services.folderBrowser, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (chosen.isEmpty())
        return;

    trap.step(106, [&] { services.settings.put(QStringLiteral("LastFolderDot"), chosen); });
    trap.step(108, [&] { window.setOutputFolderText(chosen.endsWith(u'/') ? chosen : chosen + u'/'); });
}

} // namespace plotvane::outfolder
