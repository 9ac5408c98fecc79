#pragma once
// Crash reports. A program that dies of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or
// through std::terminate first writes what happened, a backtrace and its last log lines to
// standard error and to a report file, then dies by the same signal, so that a shell, a test or
// a core dump sees the real cause.
//
// The handler runs in a broken process: it only calls what is safe in a signal handler (write,
// open, mkdir, backtrace into a buffer kept ready), reads nothing that needs a lock, and touches
// no game state, the store least of all. Everything it needs (the file names, the program's
// name) is worked out when the handlers are installed.
//
//   crash::install(paths::stateDir());          // first thing in main
//   crash::announcePrevious(paths::stateDir()); // once the log is set up: names a report left last time

#include <filesystem>
#include <optional>

namespace engine::crash {

/// Installs the handlers. Reports go to `folder`/crash-<UTC date and time>-<pid>.txt; the
/// folder is made when a report is written.
void install(const std::filesystem::path& folder);

/// A report that an earlier run left and no run has named yet: logs one line naming it and
/// marks it named. Returns its path.
std::optional<std::filesystem::path> announcePrevious(const std::filesystem::path& folder);

}  // namespace engine::crash
