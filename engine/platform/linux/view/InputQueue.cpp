/*
 * Reads input lines into typed items and plays them back frame by frame. postLine parses a line
 * and hands the result to the same post methods that direct callers use, so both ways of feeding
 * share one queue. Touches, typing and waits sit in a single deque, which keeps their order
 * relative to each other. deliver takes items from the front until the queue is empty or a wait
 * holds it back.
 */
#include "platform/linux/view/InputQueue.h"

#include <charconv>
#include <utility>

#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"

namespace ax {

namespace {

// The next word of `rest`, which then starts after it and the spaces that follow.
std::string_view nextWord(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  // Without a further space, find gives npos and the minimum takes the whole remainder as the
  // word.
  const size_t end = std::min(rest.find(' '), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  if (const size_t next = rest.find_first_not_of(' '); next != std::string_view::npos) {
    rest.remove_prefix(next);
  } else {
    // Trailing spaces are dropped too, so an empty remainder means that no word follows.
    rest = {};
  }
  return word;
}

// The number must fill the whole word: "12x", an empty word and a value out of the type's range
// are all refused.
template <typename Number>
bool readNumber(std::string_view word, Number& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && !word.empty();
}

// "ID X Y [FORCE [MAXFORCE]]".
bool readTouch(std::string_view text, NativeTouch& touch) {
  std::vector<std::string_view> words;
  for (std::string_view word = nextWord(text); !word.empty(); word = nextWord(text)) {
    words.push_back(word);
  }
  if (words.size() < 3 || words.size() > 5) {
    return false;
  }
  // In the order of the words after the id; a force left out keeps its default of 0.
  double* const numbers[] = {&touch.x, &touch.y, &touch.force, &touch.maximumPossibleForce};
  if (!readNumber(words[0], touch.id)) {
    return false;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    if (!readNumber(words[i], *numbers[i - 1])) {
      return false;
    }
  }
  return true;
}

}  // namespace

InputQueue& InputQueue::getMain() {
  static InputQueue queue;
  return queue;
}

void InputQueue::postTouches(TouchPhase phase, std::vector<NativeTouch> touches) {
  _items.emplace_back(Touches{phase, std::move(touches)});
}

void InputQueue::postText(std::string text) { _items.emplace_back(Typing{Typing::Kind::Text, std::move(text)}); }

void InputQueue::postMarkedText(std::string text) {
  _items.emplace_back(Typing{Typing::Kind::Marked, std::move(text)});
}

void InputQueue::postUnmark() { _items.emplace_back(Typing{Typing::Kind::Unmark, {}}); }

void InputQueue::postKey(Keyboard::Key key) { _items.emplace_back(Typing{Typing::Kind::Key, {}, key}); }

void InputQueue::postWait(uint32_t frames) { _items.emplace_back(Wait{frames}); }

bool InputQueue::postLine(std::string_view line, std::string& error) {
  std::string_view rest = line;
  const std::string_view command = nextWord(rest);
  if (command.empty() || command.front() == '#') {
    return true;
  }
  // Typed text keeps its spaces: it is the line after the command and one space.
  const std::string_view text = line.substr(std::min(line.find(command) + command.size() + 1, line.size()));
  // Only one space after the command is dropped: "text  hi" with two spaces posts " hi", and a
  // bare "text" posts an empty string.
  if (command == "text" || command == "mark") {
    if (command == "text") {
      postText(std::string(text));
    } else {
      postMarkedText(std::string(text));
    }
    return true;
  }
  // With words after it, "unmark" falls through to the unknown input error at the end.
  if (command == "unmark" && rest.empty()) {
    postUnmark();
    return true;
  }
  if (command == "key") {
    if (const auto key = Keyboard::keyFromName(rest)) {
      postKey(*key);
      return true;
    }
    error = "InputQueue: unknown key '" + std::string(rest) + "' (return, backspace)";
    return false;
  }
  if (command == "wait") {
    uint32_t frames = 0;
    // The whole remainder has to be the number, so "wait 3 4" is refused.
    if (readNumber(rest, frames)) {
      postWait(frames);
      return true;
    }
    error = "InputQueue: 'wait' needs a number of frames, not '" + std::string(rest) + "'";
    return false;
  }
  if (command == "touch") {
    const std::string_view phaseName = nextWord(rest);
    const auto phase = touchPhaseFromName(phaseName);
    if (!phase) {
      error = "InputQueue: unknown touch phase '" + std::string(phaseName) + "' (began, moved, ended, cancelled)";
      return false;
    }
    if (rest.empty()) {
      error = "InputQueue: 'touch " + std::string(phaseName) + "' names no touch";
      return false;
    }
    // Touches are gathered before anything is posted, so one unreadable touch in the list leaves
    // the queue as it was.
    std::vector<NativeTouch> touches;
    for (std::string_view list = rest;;) {
      const size_t comma = list.find(',');
      // Without a comma, npos makes the piece the rest of the list. A comma at the end leaves an
      // empty piece, which readTouch refuses.
      const std::string_view piece = list.substr(0, comma);
      NativeTouch touch;
      if (!readTouch(piece, touch)) {
        error = "InputQueue: a touch is 'ID X Y [FORCE [MAXFORCE]]', not '" + std::string(piece) + "'";
        return false;
      }
      touches.push_back(touch);
      if (comma == std::string_view::npos) {
        break;
      }
      list.remove_prefix(comma + 1);
    }
    postTouches(*phase, std::move(touches));
    return true;
  }
  error = "InputQueue: unknown input '" + std::string(line) + "'";
  return false;
}

size_t InputQueue::deliver() {
  size_t delivered = 0;
  // Input posted while an item is being delivered joins the end and goes out in this same call,
  // unless a wait comes before it.
  while (!_items.empty()) {
    if (auto* wait = std::get_if<Wait>(&_items.front())) {
      // The wait stays at the front while it counts down. With "wait 2" this call and the next one
      // stop here, and the third removes it and goes on; "wait 0" holds nothing back. Waits are
      // not counted as delivered.
      if (wait->frames > 0) {
        --wait->frames;
        break;
      }
      _items.pop_front();
      continue;
    }
    // Delivery may post more input: take the item out first.
    Item item = std::move(_items.front());
    _items.pop_front();
    ++delivered;
    if (const auto* touches = std::get_if<Touches>(&item)) {
      // Looked up anew for each item, because an earlier one may have changed the key window.
      // Touches that find no view are dropped but already counted.
      Window* window = Window::getKeyWindow();
      if (window != nullptr && window->getRootView() != nullptr) {
        window->getRootView()->deliverTouches(touches->phase, touches->touches);
      }
      continue;
    }
    // Touches and waits have been dealt with above, so the item can only hold typing here.
    const auto& typing = std::get<Typing>(item);
    Keyboard& keyboard = Keyboard::getInstance();
    switch (typing.kind) {
      case Typing::Kind::Text:
        keyboard.type(typing.text);
        break;
      case Typing::Kind::Marked:
        keyboard.compose(typing.text);
        break;
      case Typing::Kind::Unmark:
        keyboard.commitComposition();
        break;
      case Typing::Kind::Key:
        keyboard.press(typing.key);
        break;
    }
  }
  return delivered;
}

}  // namespace ax
