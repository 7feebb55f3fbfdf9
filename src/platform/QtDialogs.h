#pragma once

#include "platform/FileDialog.h"
#include "platform/FolderBrowser.h"

#include <QPointer>
#include <QWidget>

namespace plotvane::platform {

/// The open-file dialog as a modal QFileDialog over the main window.
class QtFileDialog : public FileDialog
{
public:
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QString showOpen(const OpenFileRequest& request) override;

    /// The Qt name filters for a "Description|pattern|..." filter text. Patterns match
    /// regardless of letter case, as workbook extensions are written either way.
    static QStringList nameFilters(const QString& filter);

private:
    QPointer<QWidget> m_mainWindow;
};

/// The folder browser as a modal QFileDialog in directory mode.
class QtFolderBrowser : public FolderBrowser
{
public:
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QString browseForFolder(const QString& prompt, const QString& start) override;

private:
    QPointer<QWidget> m_mainWindow;
};

} // namespace plotvane::platform
