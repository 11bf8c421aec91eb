// ax::IMEDelegate: the interface of objects that take typed text (text fields, the game's
// command console). Every delegate is registered with the input-method dispatcher for its whole
// life; at most one is attached at a time, and only the attached one receives text. All of
// them hear the keyboard's show and hide events.
//
// A delegate that does not override canAttachWithIME and canDetachWithIME can never attach or
// detach: both answer false by default.
#pragma once

#include <string_view>

#include "base/Rect.h"

namespace ax {

// The on-screen keyboard before and after a change, in design units with y upwards.
struct KeyboardNotificationInfo {
  Rect begin;
  Rect end;
  float duration = 0.0f;  // seconds of the keyboard's animation
};

class IMEDelegate {
public:
  // Unregisters the delegate; an attached delegate is dropped without any of its callbacks.
  virtual ~IMEDelegate();

  IMEDelegate(const IMEDelegate&) = delete;
  IMEDelegate& operator=(const IMEDelegate&) = delete;

  // --- Attaching -----------------------------------------------------------------------------

  // Becomes the one delegate that receives text, detaching the current one if it allows.
  // True when attached (also when it already was), false when refused; a refusal changes
  // nothing.
  virtual bool attachWithIME();
  // Stops receiving text. False when this delegate is not attached or refuses.
  virtual bool detachWithIME();

  // --- Questions and notifications the dispatcher sends --------------------------------------

  virtual bool canAttachWithIME() { return false; }
  virtual void didAttachWithIME() {}
  virtual bool canDetachWithIME() { return false; }
  virtual void didDetachWithIME() {}
  // UTF-8 text of `length` bytes, not terminated.
  virtual void insertText(const char* text, size_t length) {}
  virtual void deleteBackward() {}
  // The text the delegate holds; empty by default.
  virtual std::string_view getContentText() { return {}; }

  virtual void keyboardWillShow(KeyboardNotificationInfo& info) {}
  virtual void keyboardDidShow(KeyboardNotificationInfo& info) {}
  virtual void keyboardWillHide(KeyboardNotificationInfo& info) {}
  virtual void keyboardDidHide(KeyboardNotificationInfo& info) {}

protected:
  // Registers the delegate with the dispatcher, newest first.
  IMEDelegate();
};

}  // namespace ax
