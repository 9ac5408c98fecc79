#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  bool toFile = true;  // off while a quiet capture lives
  LogCapture* capture = nullptr;
  std::function<std::string()> filePrefix;
};

LogState& state() {
  static LogState s;
  return s;
}

void emit(std::FILE* f, LogLevel level, std::string_view text) {
  if (level == LogLevel::Error) std::fputs("error: ", f);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.toStderr) emit(stderr, level, text);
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
  for (const LogLine& l : lines_) n += (l.text == text) ? 1 : 0;
  return n;
}

}  // namespace engine
