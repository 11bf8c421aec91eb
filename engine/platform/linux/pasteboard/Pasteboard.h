// The general pasteboard on the Linux stand-in. There is no system pasteboard to share with
// other programs, so the text lives in the process: what the program copies, it can paste.
// Main thread only.
#pragma once

#include <string>

namespace ax {

class Pasteboard {
public:
  // The process's general pasteboard.
  static Pasteboard& general();

  // Whether it holds text.
  bool hasText() const { return _hasText; }
  // Its text as UTF-8; empty when it holds none.
  const std::string& text() const { return _text; }
  // Replaces its content with `text`.
  void setText(std::string text);
  // Empties it.
  void clear();

private:
  std::string _text;
  bool _hasText = false;
};

}  // namespace ax
