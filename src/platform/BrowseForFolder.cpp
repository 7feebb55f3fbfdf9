/*
 * Filters the folder browser's answer down to absolute paths.
 */
#include "platform/BrowseForFolder.h"

#include "platform/FolderBrowser.h"

namespace plotvane::platform {

QString BrowseForFolder(FolderBrowser& browser, const QString& prompt, const QString& start)
{
    const QString chosen = browser.browseForFolder(prompt, start);
    // Empty and relative answers both become empty, which callers read as cancelling.
    return chosen.startsWith(u'/') ? chosen : QString();
}

} // namespace plotvane::platform
