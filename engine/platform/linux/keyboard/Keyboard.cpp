/*
 * Tracks which client has the typing focus and derives the keyboard's visibility from that alone.
 * Gaining a first client or losing the current one posts a will- and a did- notification to the
 * observers. Typed text, keys and compositions all pass through one helper, which hands them to
 * the current client or reports that there is none.
 */
#include "platform/linux/keyboard/Keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/linux/keyboard/TextInputClient.h"

namespace ax {

Keyboard& Keyboard::getInstance() {
  // Never destroyed: views leave it while the process ends, in no particular order.
  static Keyboard* keyboard = new Keyboard();
  return *keyboard;
}

ViewRect Keyboard::frameWhen(bool shown) const {
  const ViewRect screen = Screen::getMain().getBounds();
  // On a screen 1000 points high with the default height of 352, the top edge is at 648 when shown
  // and at 1000, just below the screen, when hidden.
  return ViewRect{0.0, shown ? screen.height - _height : screen.height, screen.width, _height};
}

void Keyboard::becomeFirstResponder(TextInputClient* client) {
  if (client == nullptr || client == _firstResponder) {
    return;
  }
  // Read before the assignment, which itself makes the keyboard visible. Moving from one client to
  // another therefore posts nothing.
  const bool wasVisible = isVisible();
  _firstResponder = client;
  if (!wasVisible) {
    const Frames frames{frameWhen(false), frameWhen(true), kAnimationDuration};
    post(Notification::WillShow, frames);
    post(Notification::DidShow, frames);
  }
}

void Keyboard::resignFirstResponder(TextInputClient* client) {
  // A client that has already been replaced cannot lower the keyboard under its successor.
  if (client == nullptr || client != _firstResponder) {
    return;
  }
  // Cleared before posting, so observers of both notifications already see the keyboard as not
  // visible.
  _firstResponder = nullptr;
  const Frames frames{frameWhen(true), frameWhen(false), kAnimationDuration};
  post(Notification::WillHide, frames);
  // Follows at once, without waiting for the slide's duration.
  post(Notification::DidHide, frames);
}

void Keyboard::post(Notification notification, const Frames& frames) { _observers.notify(notification, frames); }

namespace {
// Hands one piece of typing to the client; false when there is none to take it.
template <typename Action>
bool deliver(TextInputClient* client, Action action) {
  if (client == nullptr) {
    return false;
  }
  action(*client);
  return true;
}
}  // namespace

bool Keyboard::type(std::string_view text) {
  return deliver(_firstResponder, [text](TextInputClient& client) { client.insertText(text); });
}

bool Keyboard::press(Key key) {
  return deliver(_firstResponder, [key](TextInputClient& client) {
    if (key == Key::Return) {
      client.insertText("\n");
    } else {
      client.deleteBackward();
    }
  });
}

bool Keyboard::compose(std::string_view markedText) {
  return deliver(_firstResponder, [markedText](TextInputClient& client) { client.setMarkedText(markedText); });
}

bool Keyboard::commitComposition() {
  return deliver(_firstResponder, [](TextInputClient& client) { client.unmarkText(); });
}

std::optional<Keyboard::Key> Keyboard::keyFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Key>, 2> names{{
      {"return", Key::Return},
      {"backspace", Key::Backspace},
  }};
  for (const auto& [text, key] : names) {
    if (text == name) {
      return key;
    }
  }
  // Matching is exact and case-sensitive, so "Return" ends here.
  return std::nullopt;
}

}  // namespace ax
