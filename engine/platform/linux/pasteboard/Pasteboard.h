// The general pasteboard of the Linux stand-in: one process-wide text item. Without a desktop
// session it holds what the program itself (or a test) placed there; while a desktop window is
// open, the window's clipboard stands behind it instead (SystemClipboard), so text is shared
// with the other programs of the desktop. Safe to use from any thread without a window; with one,
// main thread only, as the window system asks.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace ax {

// The desktop's clipboard as the pasteboard uses it.
class SystemClipboard {
public:
  virtual ~SystemClipboard() = default;
  virtual std::optional<std::string> read() = 0;
  virtual void write(const std::string& text) = 0;
  virtual void clear() = 0;
};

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

  // The clipboard that stands behind the pasteboard (not owned); null returns to the
  // pasteboard's own item.
  void setSystemClipboard(SystemClipboard* clipboard);

private:
  mutable std::mutex _mutex;
  std::optional<std::string> _string;
  SystemClipboard* _system = nullptr;
};

}  // namespace ax
