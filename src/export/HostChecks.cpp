#include "export/HostChecks.h"

#include "platform/Services.h"

namespace plotvane::chartexport {

void CheckExcelInstalled(platform::Services&)
{
    // The chart host is not part of the program yet; until it is, there is nothing to start and
    // every start passes.
}

} // namespace plotvane::chartexport
