// ax::IMEDispatcher: the one path typed text takes. The platform's text input hands it
// committed text and backward deletes, which go to the attached delegate only; the platform
// view hands it the keyboard's four show and hide events, which go to every registered
// delegate, the most recently constructed first. Text with no delegate attached is dropped.
//
// Main thread only. The dispatcher does not own its delegates: they register themselves on
// construction and leave on destruction.
#pragma once

#include <cstddef>
#include <list>

namespace ax {

class IMEDelegate;
struct KeyboardNotificationInfo;

class IMEDispatcher {
public:
  // The dispatcher, made on first use and destroyed at process exit.
  static IMEDispatcher* sharedDispatcher();

  IMEDispatcher(const IMEDispatcher&) = delete;
  IMEDispatcher& operator=(const IMEDispatcher&) = delete;

  // Gives UTF-8 text of `length` bytes to the attached delegate; null or empty text is ignored.
  void dispatchInsertText(const char* text, size_t length);
  // Asks the attached delegate to delete one character backwards.
  void dispatchDeleteBackward();

  // The keyboard events, to every registered delegate, newest first.
  void dispatchKeyboardWillShow(KeyboardNotificationInfo& info);
  void dispatchKeyboardDidShow(KeyboardNotificationInfo& info);
  void dispatchKeyboardWillHide(KeyboardNotificationInfo& info);
  void dispatchKeyboardDidHide(KeyboardNotificationInfo& info);

  // The delegate that receives text; null when none.
  IMEDelegate* getAttachedDelegate() const { return _attachedDelegate; }

private:
  friend class IMEDelegate;
  IMEDispatcher() = default;

  void addDelegate(IMEDelegate* delegate);
  void removeDelegate(IMEDelegate* delegate);
  bool attachDelegateWithIME(IMEDelegate* delegate);
  bool detachDelegateWithIME(IMEDelegate* delegate);
  template <typename Callback>
  void forEachDelegate(Callback callback);

  std::list<IMEDelegate*> _delegates;  // newest first, no duplicates
  IMEDelegate* _attachedDelegate = nullptr;
};

}  // namespace ax
