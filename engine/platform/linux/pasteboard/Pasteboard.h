// The general pasteboard of the Linux stand-in: one process-wide text item. The program runs
// without a desktop session to share a clipboard with, so the pasteboard holds what the program
// itself (or a test) placed there. Safe to use from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace ax {

class Pasteboard {
public:
  // The system-wide pasteboard that text fields copy to and paste from.
  static Pasteboard& general();

  // The text item as UTF-8, or none when the pasteboard holds no text.
  std::optional<std::string> string() const;
  // Replaces the pasteboard's content with `text`.
  void setString(std::string text);
  // Leaves the pasteboard without content.
  void clear();

private:
  mutable std::mutex _mutex;
  std::optional<std::string> _string;
};

}  // namespace ax
