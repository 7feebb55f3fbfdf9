#pragma once

#include <QString>
#include <QUrl>

namespace plotvane::platform {

/// The desktop shell: special folders and opening addresses or paths with their default program.
class Shell
{
public:
    /// Special-folder numbers of the shell: the desktop, and the folder where programs keep the
    /// user's own data (on Linux the XDG data folder, usually ~/.local/share).
    enum SpecialFolder { Desktop = 0, LocalAppData = 28 };

    virtual ~Shell() = default;

    /// The file-system path of a special folder, or the empty text when the shell has none.
    virtual QString specialFolderPath(int folder) = 0;

    /// Opens \a url with the desktop's default program for it, without waiting. No shell or
    /// command line is involved. Returns false when nothing could be started.
    virtual bool openUrl(const QUrl& url) = 0;
};

/// The shell of the Linux desktop: XDG special folders and QDesktopServices.
class DesktopShell : public Shell
{
public:
    QString specialFolderPath(int folder) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace plotvane::platform
