// What a view that takes text implements so the on-screen keyboard can talk to it: committed
// text, a backward delete, and an input-method composition (marked text) that is later
// committed or replaced.
#pragma once

#include <string_view>

namespace ax {

class TextInputClient {
public:
  virtual ~TextInputClient() = default;

  // Committed UTF-8 text.
  virtual void insertText(std::string_view text) = 0;
  virtual void deleteBackward() = 0;
  // The composition in progress replaces the previous one.
  virtual void setMarkedText(std::string_view text) = 0;
  // Ends the composition, committing its text.
  virtual void unmarkText() = 0;
};

}  // namespace ax
