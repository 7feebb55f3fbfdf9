#pragma once

#include <QStringList>

namespace plotvane::platform {
struct Services;
}

namespace plotvane::chartexport {

/// Makes sure a chart host can be started (one is started and dropped again at once); when it
/// cannot, shows the numbered help message and ends the program. Ignores every error of its own.
void CheckExcelInstalled(platform::Services& services);

/// True when a chart host of this user is already running and answers with the host's product
/// name; for a run over \a workbooks, only a host that matters to it counts (see
/// SpreadsheetHostFactory::runningInstanceFor()). Turns every error into false; the running host
/// is not changed.
bool IsExcelRunning(platform::Services& services, const QStringList& workbooks = {});

/// When a chart host is already running (as IsExcelRunning() finds it), asks whether to proceed
/// anyway. Returns true when the caller must stop (the user answered No), false when it may go
/// on. Errors in showing the question reach the caller.
bool WarnIfExcelOpen(platform::Services& services, const QStringList& workbooks = {});

} // namespace plotvane::chartexport
