#pragma once

#include <QString>

namespace plotvane::platform {

/// The modal folder browser of the desktop.
class FolderBrowser
{
public:
    virtual ~FolderBrowser() = default;

    /// Shows the browser with \a prompt above it and \a start preselected (no preselection when
    /// empty or missing). Returns the chosen folder's absolute path, without a trailing "/"
    /// except for "/", or the empty text when the user cancelled.
    virtual QString browseForFolder(const QString& prompt, const QString& start) = 0;
};

} // namespace plotvane::platform
