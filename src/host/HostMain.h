#pragma once

namespace plotvane::host {

/// Runs the chart host process: arguments "--parent-pid PID" (the host ends when that process
/// does, and does not start when it is already gone) and "--test-hooks". Returns the exit code.
int runHost(int argc, char** argv);

} // namespace plotvane::host
