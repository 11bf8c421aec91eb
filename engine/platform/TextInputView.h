// The hidden view that takes the on-screen keyboard's typing and hands it to the input-method
// dispatcher: committed text and backward deletes go on at once; a composition in progress is
// held until it is committed (its text then goes on once) or replaced by committed text (only
// that text goes on).
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/keyboard/TextInputClient.h"

namespace ax {

class TextInputView : public TextInputClient {
public:
  TextInputView() = default;
  // Stops being the keyboard's first responder.
  ~TextInputView() override;

  void insertText(std::string_view text) override;
  void deleteBackward() override;
  void setMarkedText(std::string_view text) override;
  void unmarkText() override;

  // The composition in progress; nothing when none.
  const std::optional<std::string>& getMarkedText() const { return _markedText; }

private:
  std::optional<std::string> _markedText;
};

}  // namespace ax
