#include "base/Log.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace ax {

LogLevel getLogLevel() { return LogLevel::Info; }

void LogItem::formatPrefix() { prefixSize = 0; }

void LogItem::write() const {
  FILE* stream = level == LogLevel::Error ? stderr : stdout;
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
