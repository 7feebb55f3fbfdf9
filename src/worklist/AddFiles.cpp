#include "worklist/AddFiles.h"

#include "platform/MainWindow.h"
#include "platform/Services.h"

namespace plotvane::worklist {

void AddFilesByDialog(platform::Services&, platform::MainWindow&)
{
}

} // namespace plotvane::worklist
