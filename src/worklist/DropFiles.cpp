#include "worklist/DropFiles.h"

#include "platform/MainWindow.h"
#include "platform/Services.h"

#include <QMimeData>

namespace plotvane::worklist {

bool AcceptsDrop(const QMimeData&)
{
    return false;
}

void DropFiles(platform::Services&, platform::MainWindow&, const QMimeData&)
{
}

} // namespace plotvane::worklist
