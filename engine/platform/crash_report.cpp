#include "engine/platform/crash_report.h"

#include "engine/core/log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <string>
#include <system_error>
#include <typeinfo>

namespace engine::crash {
namespace {

constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kMarkerName = "last-crash";  // holds the path of a report nobody has named yet

// Worked out at install time, read by the handler.
struct Ready {
  std::array<char, 4096> folder{};
  std::array<char, 4096> report{};
  std::array<char, 4096> marker{};
  std::array<char, 64 * 1024> altStack{};
  std::atomic<bool> crashing{false};
};
Ready& ready() {
  static Ready r;
  return r;
}

void copyInto(std::array<char, 4096>& to, const std::string& from) {
  const std::size_t n = std::min(from.size(), to.size() - 1);
  std::memcpy(to.data(), from.data(), n);
  to[n] = '\0';
}

void put(int fd, const char* text) {
  std::size_t size = std::strlen(text);
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void putHex(int fd, std::uintptr_t value) {
  char digits[2 + 2 * sizeof value + 1] = {};
  char* p = digits + sizeof digits - 1;
  do {
    *--p = "0123456789abcdef"[value & 0xfu];
    value >>= 4;
  } while (value != 0);
  *--p = 'x';
  *--p = '0';
  put(fd, p);
}

const char* signalWhat(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bad memory access)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
  }
  return "a fatal signal";
}

/// Everything of a report, written to one descriptor.
void writeReport(int fd, const char* what, const char* detail, const siginfo_t* info) {
  put(fd, "rebuild-city crashed: ");
  put(fd, what);
  if (detail && *detail) {
    put(fd, ": ");
    put(fd, detail);
  }
  if (info && info->si_signo != SIGABRT && info->si_code > 0) {  // a fault, not a kill(2): it has an address
    put(fd, " at ");
    putHex(fd, reinterpret_cast<std::uintptr_t>(info->si_addr));
  }
  put(fd, "\nbacktrace:\n");
  void* frames[64] = {};
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, fd);
  put(fd, "last log lines:\n");
  Log::writeRecent(fd);
}

/// Writes the report to standard error and to its file, and leaves the marker for the next run.
void report(const char* what, const char* detail, const siginfo_t* info) {
  Ready& r = ready();
  writeReport(STDERR_FILENO, what, detail, info);
  ::mkdir(r.folder.data(), 0755);  // its parent exists: install made it
  const int fd = ::open(r.report.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    writeReport(fd, what, detail, info);
    ::close(fd);
    const int marker = ::open(r.marker.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (marker >= 0) {
      put(marker, r.report.data());
      ::close(marker);
    }
    put(STDERR_FILENO, "crash report: ");
    put(STDERR_FILENO, r.report.data());
    put(STDERR_FILENO, "\n");
  }
}

void onSignal(int sig, siginfo_t* info, void* /*context*/) {
  if (ready().crashing.exchange(true)) {
    // Another thread is writing the report; it ends the process when done.
    for (;;) ::pause();
  }
  report(signalWhat(sig), nullptr, info);
  // The handler was reset to the default on entry and the signal is blocked until we return:
  // the raised one then ends the process as the fault would have.
  ::raise(sig);
}

void onTerminate() {
  std::string detail = "std::terminate";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      detail += " after an uncaught exception: ";
      detail += e.what();
    } catch (...) {
      detail += " after an uncaught exception";
    }
  }
  if (!ready().crashing.exchange(true)) report("SIGABRT (aborted)", detail.c_str(), nullptr);
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

std::string reportName() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return std::string("crash-") + stamp + "-" + std::to_string(::getpid()) + ".txt";
}

}  // namespace

void install(const std::filesystem::path& folder) {
  Ready& r = ready();
  std::error_code ec;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  copyInto(r.folder, folder.string());
  copyInto(r.report, (folder / reportName()).string());
  copyInto(r.marker, (folder / kMarkerName).string());
  // backtrace loads its unwinder on first use, which allocates: do that now, not in a crash.
  void* warm[1] = {};
  (void)backtrace(warm, 1);

  stack_t stack{};
  stack.ss_sp = r.altStack.data();
  stack.ss_size = r.altStack.size();
  ::sigaltstack(&stack, nullptr);  // a stack overflow still gets its report
  struct sigaction action{};
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int sig : kSignals) ::sigaction(sig, &action, nullptr);
  std::set_terminate(onTerminate);
}

std::optional<std::filesystem::path> announcePrevious(const std::filesystem::path& folder) {
  const std::filesystem::path marker = folder / kMarkerName;
  std::ifstream in(marker);
  if (!in) return std::nullopt;
  std::string report;
  std::getline(in, report);
  in.close();
  std::error_code ec;
  std::filesystem::remove(marker, ec);
  if (report.empty()) return std::nullopt;
  Log::notice("the last run crashed; its report is {}", report);
  return std::filesystem::path(report);
}

}  // namespace engine::crash
