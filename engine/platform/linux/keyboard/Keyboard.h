// The on-screen keyboard of the Linux stand-in. It is up while a text-input client is the
// first responder: becoming first responder raises it, resigning lowers it, and each change
// posts will- and did- notifications with the keyboard's frame before and after, in screen
// points (origin top-left, y downwards). The keyboard spans the main screen's width and rises
// from its bottom edge.
//
// What the user types reaches the first responder: text, the return key (a line feed), the
// backspace key (a backward delete) and input-method compositions. Typing while no client is
// first responder goes nowhere.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/ObserverList.h"
#include "platform/linux/view/Screen.h"

namespace ax {

class TextInputClient;

class Keyboard {
public:
  enum class Notification { WillShow, DidShow, WillHide, DidHide };
  enum class Key { Return, Backspace };
  struct Frames {
    ViewRect begin;
    ViewRect end;
    double duration = 0.0;  // seconds of the slide
  };
  using Observer = std::function<void(Notification, const Frames&)>;
  using ObserverId = ObserverList<Notification, const Frames&>::Id;

  static constexpr double kDefaultHeight = 352.0;
  static constexpr double kAnimationDuration = 0.25;

  // The process's keyboard.
  static Keyboard& getInstance();

  // The keyboard's height in points.
  void setHeight(double height) { _height = height; }
  double getHeight() const { return _height; }

  // --- First responder -----------------------------------------------------------------------

  // Makes the client the first responder and raises the keyboard if it was down.
  void becomeFirstResponder(TextInputClient* client);
  // Lowers the keyboard if the client is the first responder.
  void resignFirstResponder(TextInputClient* client);
  TextInputClient* getFirstResponder() const { return _firstResponder; }
  bool isVisible() const { return _firstResponder != nullptr; }

  // --- Notifications -------------------------------------------------------------------------

  // Observers are called by ObserverList's rule: one removed by an earlier observer of the same
  // notification is not called.
  ObserverId addObserver(Observer observer) { return _observers.add(std::move(observer)); }
  void removeObserver(ObserverId id) { _observers.remove(id); }

  // --- What the user types -------------------------------------------------------------------

  // Commits text; false when no client takes it.
  bool type(std::string_view text);
  bool press(Key key);
  // Shows a composition in progress; then `commitComposition` commits it.
  bool compose(std::string_view markedText);
  bool commitComposition();

  // "return", "backspace"; nothing for any other text.
  static std::optional<Key> keyFromName(std::string_view name);

private:
  void post(Notification notification, const Frames& frames);
  ViewRect frameWhen(bool shown) const;

  double _height = kDefaultHeight;
  TextInputClient* _firstResponder = nullptr;
  ObserverList<Notification, const Frames&> _observers;
};

}  // namespace ax
