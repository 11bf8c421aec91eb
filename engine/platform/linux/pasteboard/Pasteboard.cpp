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
  return _string;
}

void Pasteboard::setString(std::string text)
{
  std::lock_guard<std::mutex> lock(_mutex);
  _string = std::move(text);
}

void Pasteboard::clear()
{
  std::lock_guard<std::mutex> lock(_mutex);
  _string.reset();
}

}  // namespace ax
