#include "export/HostChecks.h"

#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SpreadsheetHost.h"

#include <QStringList>

#include <exception>

namespace plotvane::chartexport {

namespace {

const QString ParagraphBreak = QStringLiteral("\r\n\r\n");

const QString NotInstalledMessage =
    QStringList{
        QStringLiteral("Error 842001. A normal instance of Excel could not be created."),
        QStringLiteral("1. Please make sure Excel is installed on this computer."),
        QStringLiteral("2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any "
                       "interrupting window (such as an Excel file recovery window)."),
        QStringLiteral("3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens "
                       "normally without any interrupting messages."),
        QStringLiteral("4. All versions of Excel are supported by this software except for the rare Excel Starter "
                       "and Student editions."),
    }
        .join(ParagraphBreak);

const QString RunningWarning = QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                                              "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.")
                               + ParagraphBreak + QStringLiteral("Would you like to proceed anyway?");

bool canCreateHost(platform::SpreadsheetHostFactory* hosts)
{
    if (!hosts)
        return false;
    try {
        // Dropped again at once, without quitting: the instance ends with its last reference.
        return hosts->createInstance() != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void CheckExcelInstalled(platform::Services& services)
{
    if (canCreateHost(services.spreadsheetHost))
        return;
    services.runtime.messageBox(NotInstalledMessage);
    services.runtime.endProgram();
}

bool IsExcelRunning(platform::Services& services, const QStringList& workbooks)
{
    if (!services.spreadsheetHost)
        return false;
    try {
        const auto running = services.spreadsheetHost->runningInstanceFor(workbooks);
        return running && running->name() == platform::SpreadsheetHostName;
    } catch (const std::exception&) {
        return false;
    }
}

bool WarnIfExcelOpen(platform::Services& services, const QStringList& workbooks)
{
    if (!IsExcelRunning(services, workbooks))
        return false;
    return services.runtime.messageBox(RunningWarning, platform::Buttons::YesNo) != platform::Answer::Yes;
}

} // namespace plotvane::chartexport
