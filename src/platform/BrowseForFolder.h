#pragma once

#include <QString>

namespace plotvane::platform {

class FolderBrowser;

/// Shows the folder browser with \a prompt, opening on \a start (no preselection when it is
/// empty or no folder). Returns the chosen folder's absolute path as the browser gives it
/// (without a trailing "/" except for the root "/"), or the empty text when the user cancelled
/// or the choice is no absolute path. Errors of the browser reach the caller.
QString BrowseForFolder(FolderBrowser& browser, const QString& prompt, const QString& start);

} // namespace plotvane::platform
