/*
 * Joins a multiple pick into the open dialog's NUL-separated result and rejects one larger than
 * the dialog's buffer.
 */
#include "platform/FileDialog.h"

#include "platform/Error.h"

#include <QStringList>

namespace plotvane::platform {

QString joinMultiplePick(const QString& folder, const QStringList& names, int maxFileSize)
{
    QString result = folder;
    for (const QString& name : names) {
        result += QChar(u'\0');
        result += name;
    }
    // The size counts the separators: folder "/a" with names "x" and "y" gives 6 characters.
    if (result.size() > maxFileSize)
        throw Error(QStringLiteral("The file name buffer is too small to store the selected file names."),
                    ErrorNumber::DialogBufferTooSmall);
    return result;
}

} // namespace plotvane::platform
