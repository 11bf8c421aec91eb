// Engine log: the engine's own diagnostics, written by level to the standard streams.
//
// A call takes a level, a fmt-style format whose first slot receives the prefix, and the
// arguments:   ax::log(ax::LogLevel::Error, "{}Sequence::startWithTarget error: target is nullptr!\n");
// The log adds nothing to the text: a line ends with a line feed only when the format has one.
// Messages below the minimum level (Info unless set) are dropped before anything is formatted.
// A program with a log of its own installs a sink at start-up and every message goes there with
// its level. Without one, error lines go to standard error, every other level to standard output
// (or all to standard error). Callable from any thread: each line is one unbuffered write, so
// lines never interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace ax {

enum class LogLevel : int32_t {
  Trace = 0,
  Debug = 1,
  Info = 2,
  Warn = 3,
  Error = 4,
};

// The minimum level a message needs to be written (Info unless set).
LogLevel getLogLevel();
// Sets that level, and whether every line goes to standard error (a program whose standard output
// carries its own results); by default only errors do.
void setLogOutput(LogLevel minimum, bool allToStandardError);

// Where messages go instead of the standard streams: `write` gets each message's level and its
// text as formatted (a line feed at its end when the format had one). It is called on the
// logging thread, under the log's lock, and must not call ax::log.
struct LogSink {
  void (*write)(void* context, LogLevel level, std::string_view text) = nullptr;
  void* context = nullptr;
};
// Installs `sink` (one without `write` restores the standard streams); returns the one it replaces.
LogSink setLogSink(LogSink sink);

// One log call's text, built on the caller's stack.
struct LogItem {
  explicit LogItem(LogLevel lvl) : level(lvl) {}

  // Fills the prefix put in front of the message; it stays empty.
  void formatPrefix();
  std::string_view getPrefix() const { return {prefix, prefixSize}; }
  // Hands `text` to the sink, or else flushes the target stream's buffered output and writes
  // `text` whole in one write.
  void write() const;

  LogLevel level;
  char prefix[32] = {};
  size_t prefixSize = 0;
  std::string text;
};

// Formats and writes one message; the format's first "{}" receives the prefix.
template <typename... Args>
void log(LogLevel level, fmt::format_string<std::string_view, Args...> format, Args&&... args) {
  LogItem item(level);
  item.formatPrefix();
  if (level < getLogLevel()) {
    return;
  }
  item.text = fmt::format(format, item.getPrefix(), std::forward<Args>(args)...);
  item.write();
}

}  // namespace ax
