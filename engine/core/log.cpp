#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

/// A ring of the last lines in fixed slots (long lines are cut to a slot). A slot is filled
/// before `next` moves past it, so a reader in a signal handler sees whole lines except, at
/// worst, the one being written at that moment.
struct RecentLines {
  struct Slot {
    std::array<char, Log::kRecentLineBytes> text{};
    std::size_t size = 0;
  };
  std::array<Slot, Log::kRecentLines> slots{};
  std::atomic<std::size_t> next{0};  // lines written so far

  void add(std::string_view prefix, std::string_view text) {
    const std::size_t n = next.load(std::memory_order_relaxed);
    Slot& slot = slots[n % slots.size()];
    // An empty view may carry no pointer at all, which memcpy must not be given.
    const std::size_t size = std::min(prefix.size(), slot.text.size());
    if (size > 0) std::memcpy(slot.text.data(), prefix.data(), size);
    const std::size_t rest = std::min(text.size(), slot.text.size() - size);
    if (rest > 0) std::memcpy(slot.text.data() + size, text.data(), rest);
    slot.size = size + rest;
    next.store(n + 1, std::memory_order_release);
  }
};

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  bool verbose = false;
  bool toFile = true;  // off while a quiet capture lives
  LogCapture* capture = nullptr;
  std::function<std::string()> filePrefix;
  RecentLines recent;
};

LogState& state() {
  static LogState s;
  return s;
}

std::string_view prefixOf(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error: ";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Info:
    case LogLevel::Notice: break;
  }
  return "";  // a view of "", never a null pointer (the C functions below may not be given one)
}

void emit(std::FILE* f, LogLevel level, std::string_view text) {
  const std::string_view prefix = prefixOf(level);
  if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), f);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::notice(std::string_view text) { write(LogLevel::Notice, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.recent.add(prefixOf(level), text);
  if (s.toStderr && (level != LogLevel::Info || s.verbose)) emit(stderr, level, text);
  if (s.file && s.toFile) {
    if (s.filePrefix) {
      const std::string prefix = s.filePrefix();
      std::fwrite(prefix.data(), 1, prefix.size(), s.file);
    }
    emit(s.file, level, text);
    std::fflush(s.file);
  }
  if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
}

bool Log::openFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The old file is closed before the new one is tried, so a failed open leaves no file and write
  // skips that sink.
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::setFilePrefix(std::function<std::string()> prefix) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.filePrefix = std::move(prefix);
}

void Log::closeFile() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::setStderr(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

void Log::setVerbose(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.verbose = on;
}

void Log::writeRecent(int fd) {
  // No lock: the handler may have interrupted a writer holding it.
  const RecentLines& recent = state().recent;
  const std::size_t end = recent.next.load(std::memory_order_acquire);
  const std::size_t count = std::min(end, recent.slots.size());
  for (std::size_t i = end - count; i < end; ++i) {
    const auto& slot = recent.slots[i % recent.slots.size()];
    writeAll(fd, slot.text.data(), std::min(slot.size, slot.text.size()));
    writeAll(fd, "\n", 1);
  }
}

LogCapture::LogCapture(bool quiet) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  previous_ = s.capture;
  restoreStderr_ = s.toStderr;
  restoreFile_ = s.toFile;
  if (quiet) {
    s.toStderr = false;
    s.toFile = false;
  }
  s.capture = this;
}

LogCapture::~LogCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.capture = previous_;
  s.toStderr = restoreStderr_;
  s.toFile = restoreFile_;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const LogLine& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
  std::size_t n = 0;
  // The whole line must be equal: "store" does not match "store: commit failed".
  for (const LogLine& l : lines_) n += (l.text == text) ? 1 : 0;
  return n;
}

}  // namespace engine
