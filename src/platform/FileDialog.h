#pragma once

#include <QString>
#include <QStringList>

namespace plotvane::platform {

/// What the program sets on the open-file dialog before showing it.
struct OpenFileRequest
{
    QString fileName; ///< the initial file name (the result when the user cancels)
    int flags = 0;    ///< open-dialog flags; 0x200 allows several files to be picked
    QString title;
    QString filter;        ///< "Description|pattern|..." pairs separated by "|"
    int maxFileSize = 260; ///< room for the whole result, separators included
};

/// The modal open-file dialog.
class FileDialog
{
public:
    static constexpr int AllowMultiSelect = 0x200;

    virtual ~FileDialog() = default;

    /// Shows the dialog and returns its file name afterwards: request.fileName when cancelled;
    /// the full path for a single pick; for several picks the folder followed by each name,
    /// separated by NUL characters. Throws plotvane::Error with number
    /// ErrorNumber::DialogBufferTooSmall when the result would exceed request.maxFileSize.
    virtual QString showOpen(const OpenFileRequest& request) = 0;
};

/// Builds the result of a multiple pick and checks it against the dialog's buffer; shared by
/// every implementation so that they agree on the limit.
QString joinMultiplePick(const QString& folder, const QStringList& names, int maxFileSize);

} // namespace plotvane::platform
