#include "platform/linux/pasteboard/Pasteboard.h"

#include <utility>

namespace ax {

Pasteboard& Pasteboard::general()
{
  static Pasteboard pasteboard;
  return pasteboard;
}

void Pasteboard::setText(std::string text)
{
  _text = std::move(text);
  _hasText = true;
}

void Pasteboard::clear()
{
  _text.clear();
  _hasText = false;
}

}  // namespace ax
