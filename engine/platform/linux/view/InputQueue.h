// The window system's queue of user input on the Linux stand-in, fed by tests and by the
// program's command line instead of a touch screen and a keyboard. Each `deliver` (the engine
// calls it once per frame) hands the queued input, in order, to the key window's view
// (touches) and to the keyboard (typing), up to the next wait.
//
// Input in text form, one item a line (blank lines and lines starting with '#' are skipped):
//   touch PHASE ID X Y [FORCE [MAXFORCE]] [, ID X Y [FORCE [MAXFORCE]]]...
//                       one phase (began, moved, ended, cancelled) of one or more fingers;
//                       positions in points in the view, y downwards
//   text TEXT           commits the rest of the line as typed text
//   mark TEXT           an input-method composition in progress
//   unmark              commits the composition
//   key NAME            presses return or backspace
//   wait FRAMES         delivers what follows that many frames later
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/linux/keyboard/Keyboard.h"
#include "platform/linux/touches/NativeTouch.h"

namespace ax {

class InputQueue {
public:
  // The main thread's queue.
  static InputQueue& getMain();

  // --- Feeding -------------------------------------------------------------------------------

  void postTouches(TouchPhase phase, std::vector<NativeTouch> touches);
  void postText(std::string text);
  void postMarkedText(std::string text);
  void postUnmark();
  void postKey(Keyboard::Key key);
  void postWait(uint32_t frames);
  // Queues one item in text form; false with a message in `error` (nothing queued) when the
  // line cannot be read.
  bool postLine(std::string_view line, std::string& error);

  // --- Delivering ----------------------------------------------------------------------------

  // Delivers queued input up to the next wait; returns how many items were delivered.
  // Touches without a key window and typing without a first responder are dropped.
  size_t deliver();
  bool isEmpty() const { return _items.empty(); }
  void clear() { _items.clear(); }

private:
  struct Touches {
    TouchPhase phase;
    std::vector<NativeTouch> touches;
  };
  struct Typing {
    enum class Kind { Text, Marked, Unmark, Key } kind;
    std::string text;
    Keyboard::Key key = Keyboard::Key::Return;
  };
  struct Wait {
    uint32_t frames;
  };
  using Item = std::variant<Touches, Typing, Wait>;

  std::deque<Item> _items;
};

}  // namespace ax
