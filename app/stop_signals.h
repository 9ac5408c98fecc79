#pragma once
// Ctrl+C (SIGINT) and a polite kill (SIGTERM) end the program like a quit: the run finishes its
// frame, tears down in order and commits the store. main() catches them first thing and never
// hands them back to the default action, so a signal during start-up or after the last commit
// cannot end the process half-way either: the process still exits with its own code.

namespace app {

/// Installs the handlers; called once, as main's first statement.
void catchStopSignals();

/// A stop signal has arrived since the program started.
bool stopRequested();

/// Test hook: with RC_PAUSE_AT=POINT:FILE in the environment, a run reaching the named point
/// creates FILE and then waits (at most 30 s) for a stop signal before it goes on, so a test
/// can send one at exactly that point. Points: "main" (main's start), "store" (before the store
/// opens), "teardown" (after the run's last commit) and "exit" (main's last statement).
void pauseAtForTests(const char* point);

}  // namespace app
