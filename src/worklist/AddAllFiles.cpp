#include "worklist/AddAllFiles.h"

#include "platform/MainWindow.h"
#include "platform/Services.h"

namespace plotvane::worklist {

void AddAllFilesInFolder(platform::Services&, platform::MainWindow&)
{
}

} // namespace plotvane::worklist
