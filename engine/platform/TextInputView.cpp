/*
 * Forwards typed text and deletes to the input-method dispatcher and holds at most one
 * composition, which is cleared before anything is dispatched.
 */
#include "platform/TextInputView.h"

#include "platform/IMEDispatcher.h"
#include "platform/linux/keyboard/Keyboard.h"

namespace ax {

TextInputView::~TextInputView() { Keyboard::getInstance().resignFirstResponder(this); }

void TextInputView::insertText(std::string_view text) {
  _markedText.reset();
  IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

void TextInputView::deleteBackward() {
  _markedText.reset();
  IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void TextInputView::setMarkedText(std::string_view text) { _markedText = std::string(text); }

void TextInputView::unmarkText() {
  if (!_markedText) {
    return;
  }
  // Moved out and reset before the dispatch, so code that calls back in finds no composition and
  // can't commit it twice.
  const std::string text = std::move(*_markedText);
  _markedText.reset();
  IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

}  // namespace ax
