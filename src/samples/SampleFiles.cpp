#include "samples/SampleFiles.h"

#include "platform/Services.h"

namespace plotvane::samples {

void RecordSampleFiles(platform::Services&)
{
    // The sample workbooks do not ship yet, so there is nothing to record and the recording is
    // tried again at the next start.
}

} // namespace plotvane::samples

namespace plotvane::samples {

void LoadSampleFiles(platform::Services&, platform::MainWindow&)
{
}

} // namespace plotvane::samples
