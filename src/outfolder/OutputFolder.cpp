#include "outfolder/OutputFolder.h"

#include "platform/SettingsStore.h"

namespace plotvane::outfolder {

void Text1_Change(platform::SettingsStore& settings, const QString& text)
{
    settings.put(QStringLiteral("Text1"), text);
}

} // namespace plotvane::outfolder

namespace plotvane::outfolder {

void BrowseOutputFolder(platform::Services&, platform::MainWindow&)
{
}

} // namespace plotvane::outfolder
