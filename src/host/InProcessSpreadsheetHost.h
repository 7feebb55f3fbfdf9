#pragma once

#include "platform/SpreadsheetHost.h"

namespace plotvane::host {

/// Chart host instances that run the chart engine inside the calling process: no process is
/// started, so a crash in the engine takes the caller with it. For tests and for batch tools
/// that trust their input; the window uses ProcessHostFactory.
///
/// Needs a QGuiApplication (the offscreen platform will do) to draw text.
class InProcessHostFactory : public platform::SpreadsheetHostFactory
{
public:
    /// Returns a new instance; never fails.
    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override;
    /// In-process instances are private to their creator and never found running: always throws.
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override;
};

/// Returns a new in-process instance. The caller owns it.
std::unique_ptr<platform::SpreadsheetApplication> createInProcessApplication();

} // namespace plotvane::host
