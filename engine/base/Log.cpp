#include "base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace ax {

namespace {
std::atomic<LogLevel> g_minimum{LogLevel::Info};
std::atomic<bool> g_allToStandardError{false};

// The sink and its lock: installing one waits for the messages being handed to the other.
std::mutex& sinkLock() {
  static std::mutex lock;
  return lock;
}
LogSink g_sink;
std::atomic<bool> g_hasSink{false};
}  // namespace

LogSink setLogSink(LogSink sink) {
  const std::lock_guard<std::mutex> hold(sinkLock());
  const LogSink previous = g_sink;
  g_sink = sink;
  g_hasSink.store(sink.write != nullptr, std::memory_order_release);
  return previous;
}

LogLevel getLogLevel() { return g_minimum.load(std::memory_order_relaxed); }

void setLogOutput(LogLevel minimum, bool allToStandardError) {
  g_minimum.store(minimum, std::memory_order_relaxed);
  g_allToStandardError.store(allToStandardError, std::memory_order_relaxed);
}

void LogItem::formatPrefix() { prefixSize = 0; }

void LogItem::write() const {
  if (g_hasSink.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> hold(sinkLock());
    if (g_sink.write != nullptr) {
      g_sink.write(g_sink.context, level, text);
      return;
    }
  }
  FILE* stream =
      level == LogLevel::Error || g_allToStandardError.load(std::memory_order_relaxed) ? stderr : stdout;
  // Buffered output written earlier to the same stream must come first.
  std::fflush(stream);
  const int fd = fileno(stream);
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // nowhere to report a failing log stream
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace ax
