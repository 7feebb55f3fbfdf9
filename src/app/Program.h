#pragma once

namespace plotvane::app {

/// Runs the program: creates the main window with the real platform services, runs its start-up
/// sequence, shows it and runs the event loop. Returns the exit code.
int runProgram(int argc, char** argv);

} // namespace plotvane::app
