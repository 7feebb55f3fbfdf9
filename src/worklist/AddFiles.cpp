#include "worklist/AddFiles.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/FileDialog.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"

namespace plotvane::worklist {

using platform::NormalizePath;

void AddFilesByDialog(platform::Services& services, platform::MainWindow& window)
{
    ErrorTrap trap(services.runtime, AddFilesTag);
    platform::OpenFileRequest request;
    trap.step(100, [&] { request.fileName.clear(); });
    trap.step(102, [&] { request.flags = AddFilesDialog::Flags; });
    trap.step(104, [&] { request.title = AddFilesDialog::Title; });
    trap.step(106, [&] { request.filter = AddFilesDialog::Filter; });
    request.maxFileSize = AddFilesDialog::MaxFileSize;

    QString picked;
    bool tooMany = false;
    trap.step(108, [&] {
        try {
            picked = services.fileDialog.showOpen(request);
        } catch (const Error& e) {
            if (e.number() != ErrorNumber::DialogBufferTooSmall)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        services.runtime.messageBox(TooManyFilesMessage);
        return;
    }
    if (picked.isEmpty())
        return;

    const QStringList parts = picked.split(QChar(u'\0'), Qt::KeepEmptyParts);
    platform::ListView& list = window.workbookList();
    if (parts.size() == 1) {
        trap.step(112, [&] { list.add(parts.front()); });
        return;
    }
    const QString& folder = parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i)
        trap.step(116, [&] { list.add(NormalizePath(folder + u'/' + parts[i])); });
}

} // namespace plotvane::worklist
