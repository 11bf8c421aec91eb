/*
 * Keeps the list of registered delegates and a pointer to the attached one, which attaching takes
 * only from that list and removal clears. Attaching and detaching ask the delegates concerned
 * first, then change the pointer, then notify. Text goes straight to the attached delegate, while
 * keyboard events walk a snapshot of the list.
 */
#include "platform/IMEDispatcher.h"

#include <algorithm>
#include <vector>

#include "platform/IMEDelegate.h"

namespace ax {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
  // A delegate constructed at namespace scope makes the dispatcher first, so the dispatcher
  // outlives every such delegate at exit.
  static IMEDispatcher dispatcher;
  return &dispatcher;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
  if (std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
    _delegates.push_front(delegate);
  }
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
  _delegates.remove(delegate);
  // This runs from the base destructor, when the derived part is already gone, so the pointer is
  // cleared without a callback; a virtual call here would reach only the base version.
  if (_attachedDelegate == delegate) {
    _attachedDelegate = nullptr;
  }
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
  if (delegate == nullptr || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
    return false;
  }
  if (_attachedDelegate != nullptr) {
    // Attaching again succeeds without asking or notifying the delegate a second time.
    if (_attachedDelegate == delegate) {
      return true;
    }
    // Both questions are answered before anything changes, so a refusal leaves all as it was.
    if (!_attachedDelegate->canDetachWithIME() || !delegate->canAttachWithIME()) {
      return false;
    }
    IMEDelegate* previous = _attachedDelegate;
    // Cleared before the callback, so getAttachedDelegate() returns null while the old delegate is
    // being told.
    _attachedDelegate = nullptr;
    previous->didDetachWithIME();
  } else if (!delegate->canAttachWithIME()) {
    return false;
  }
  _attachedDelegate = delegate;
  delegate->didAttachWithIME();
  return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
  if (delegate == nullptr || delegate != _attachedDelegate || !delegate->canDetachWithIME()) {
    return false;
  }
  _attachedDelegate = nullptr;
  delegate->didDetachWithIME();
  return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
  if (text == nullptr || length == 0 || _attachedDelegate == nullptr) {
    return;
  }
  _attachedDelegate->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
  if (_attachedDelegate != nullptr) {
    _attachedDelegate->deleteBackward();
  }
}

// With a snapshot of A, B, C, if A's callback destroys B, the lookup skips B and C is still
// called. A delegate registered during the walk misses this event.
template <typename Callback>
void IMEDispatcher::forEachDelegate(Callback callback) {
  // A delegate may be destroyed by its own callback; walk a snapshot and skip those gone.
  const std::vector<IMEDelegate*> snapshot(_delegates.begin(), _delegates.end());
  for (IMEDelegate* delegate : snapshot) {
    if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) {
      callback(delegate);
    }
  }
}

// All delegates share one info object, so a change made by one is seen by those after it.
void IMEDispatcher::dispatchKeyboardWillShow(KeyboardNotificationInfo& info) {
  forEachDelegate([&info](IMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(KeyboardNotificationInfo& info) {
  forEachDelegate([&info](IMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(KeyboardNotificationInfo& info) {
  forEachDelegate([&info](IMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(KeyboardNotificationInfo& info) {
  forEachDelegate([&info](IMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace ax
