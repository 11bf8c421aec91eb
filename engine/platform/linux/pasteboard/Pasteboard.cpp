/*
 * Each access locks the mutex, then uses either the attached clipboard or the local item, never
 * both.
 */
#include "platform/linux/pasteboard/Pasteboard.h"

#include <utility>

namespace ax {

Pasteboard& Pasteboard::general()
{
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<std::string> Pasteboard::string() const
{
  std::lock_guard<std::mutex> lock(_mutex);
  if (_system != nullptr) {
    return _system->read();
  }
  return _string;
}

void Pasteboard::setString(std::string text)
{
  std::lock_guard<std::mutex> lock(_mutex);
  if (_system != nullptr) {
    // The lock is held during this call, so a clipboard that calls back into the pasteboard would
    // deadlock.
    _system->write(text);
    return;
  }
  _string = std::move(text);
}

void Pasteboard::clear()
{
  std::lock_guard<std::mutex> lock(_mutex);
  if (_system != nullptr) {
    _system->clear();
    return;
  }
  _string.reset();
}

void Pasteboard::setSystemClipboard(SystemClipboard* clipboard)
{
  std::lock_guard<std::mutex> lock(_mutex);
  // The local item is left untouched, so its text reappears once null is set.
  _system = clipboard;
}

}  // namespace ax
