#include "export/BatchRun.h"

#include "platform/MainWindow.h"
#include "platform/Services.h"

namespace plotvane::chartexport {

void StartSaving(platform::Services&, platform::MainWindow&)
{
}

} // namespace plotvane::chartexport
