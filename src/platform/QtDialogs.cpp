#include "platform/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace plotvane::platform {

QStringList QtFileDialog::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& patterns = parts[i + 1];
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses; several are separated by ";" here.
        QString qtPatterns = patterns;
        qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(description.contains(QLatin1Char('('))
                           ? description.left(description.indexOf(QLatin1Char('('))) + u'(' + qtPatterns + u')'
                           : description + QStringLiteral(" (") + qtPatterns + u')');
    }
    return filters;
}

QString QtFileDialog::showOpen(const OpenFileRequest& request)
{
    QFileDialog dialog(m_mainWindow, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.flags & AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted)
        return request.fileName;

    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return request.fileName;
    if (files.size() == 1)
        return files.front();

    const QString folder = QFileInfo(files.front()).absolutePath();
    QStringList names;
    for (const QString& file : files)
        names.append(QFileInfo(file).fileName());
    return joinMultiplePick(folder, names, request.maxFileSize);
}

QString QtFolderBrowser::browseForFolder(const QString& prompt, const QString& start)
{
    QFileDialog dialog(m_mainWindow, prompt);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = QDir::cleanPath(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
    return chosen;
}

} // namespace plotvane::platform
