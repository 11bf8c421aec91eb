/*
 * Checks how a keyboard passes typing to its first responder and tells observers when it shows and
 * hides. The fixture has a keyboard of its own instead of the shared instance, so no responder or
 * height carries over between tests. Its observer is registered before those of a test and records
 * notifications and frames side by side: the same index in both vectors belongs to one call.
 */
#include "platform/linux/keyboard/Keyboard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/keyboard/TextInputClient.h"

namespace {

class Client : public ax::TextInputClient {
public:
  void insertText(std::string_view text) override { log.push_back("insert " + std::string(text)); }
  void deleteBackward() override { log.push_back("delete"); }
  void setMarkedText(std::string_view text) override { log.push_back("mark " + std::string(text)); }
  void unmarkText() override { log.push_back("unmark"); }
  std::vector<std::string> log;
};

class KeyboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    observer = keyboard.addObserver([this](ax::Keyboard::Notification notification, const ax::Keyboard::Frames& f) {
      notifications.push_back(notification);
      frames.push_back(f);
    });
  }
  void TearDown() override { keyboard.removeObserver(observer); }

  ax::Keyboard keyboard;
  ax::Keyboard::ObserverId observer = 0;
  std::vector<ax::Keyboard::Notification> notifications;
  std::vector<ax::Keyboard::Frames> frames;
};

// An observer that an earlier observer removes (and whose captured state it frees) is not
// called for the rest of that notification.
TEST_F(KeyboardTest, AnObserverRemovedByAnEarlierOneIsNotCalled) {
  struct Watcher {
    int calls = 0;
  };
  // On the heap so that it can really be freed while the notification runs; a late call to the
  // second observer would then touch freed memory.
  auto* watcher = new Watcher;
  ax::Keyboard::ObserverId second = 0;
  // Runs for WillShow and again for DidShow. The second time the observer is already removed and
  // the pointer is null, so the delete does nothing. The id is captured by reference because it is
  // assigned only afterwards.
  const ax::Keyboard::ObserverId first = keyboard.addObserver([&](ax::Keyboard::Notification, const ax::Keyboard::Frames&) {
    keyboard.removeObserver(second);
    delete watcher;
    watcher = nullptr;
  });
  // Captures the pointer by value, so setting watcher to null does not reach this copy.
  second = keyboard.addObserver([watcher](ax::Keyboard::Notification, const ax::Keyboard::Frames&) { ++watcher->calls; });
  Client client;
  keyboard.becomeFirstResponder(&client);
  // The first observer refers to locals of this test, while the keyboard lives on until after
  // TearDown.
  keyboard.removeObserver(first);
  EXPECT_EQ(watcher, nullptr);
  EXPECT_EQ(notifications.size(), 2u) << "the fixture's observer still hears both";
}

TEST_F(KeyboardTest, FirstResponderRaisesAndLowersTheKeyboardFromTheScreenBottom) {
  using enum ax::Keyboard::Notification;
  Client first;
  Client second;
  keyboard.setHeight(300);
  keyboard.becomeFirstResponder(&first);
  keyboard.becomeFirstResponder(&second);  // already up: it only changes hands
  keyboard.resignFirstResponder(&first);   // not the first responder: nothing
  EXPECT_TRUE(keyboard.isVisible());
  keyboard.resignFirstResponder(&second);
  EXPECT_FALSE(keyboard.isVisible());
  EXPECT_EQ(notifications, (std::vector<ax::Keyboard::Notification>{WillShow, DidShow, WillHide, DidHide}));

  // The default screen is 1024 x 768 points.
  const ax::Keyboard::Frames& shown = frames[0];
  EXPECT_EQ(shown.begin.y, 768.0);
  // The top edge is the screen height less the keyboard's: 768 - 300 = 468. Hiding swaps begin and
  // end.
  EXPECT_EQ(shown.end.y, 468.0);
  EXPECT_EQ(shown.end.width, 1024.0);
  EXPECT_EQ(shown.end.height, 300.0);
  EXPECT_EQ(shown.duration, ax::Keyboard::kAnimationDuration);
  EXPECT_EQ(frames[3].begin.y, 468.0);
  EXPECT_EQ(frames[3].end.y, 768.0);
}

TEST_F(KeyboardTest, TypingReachesOnlyTheFirstResponder) {
  Client client;
  // With no first responder the text is refused, not kept: the log below starts with "ab c".
  EXPECT_FALSE(keyboard.type("lost"));
  EXPECT_FALSE(keyboard.press(ax::Keyboard::Key::Backspace));
  keyboard.becomeFirstResponder(&client);
  EXPECT_TRUE(keyboard.type("ab c"));
  EXPECT_TRUE(keyboard.press(ax::Keyboard::Key::Return));
  EXPECT_TRUE(keyboard.press(ax::Keyboard::Key::Backspace));
  EXPECT_TRUE(keyboard.compose("ka"));
  EXPECT_TRUE(keyboard.commitComposition());
  EXPECT_EQ(client.log, (std::vector<std::string>{"insert ab c", "insert \n", "delete", "mark ka", "unmark"}));
  EXPECT_EQ(ax::Keyboard::keyFromName("return"), ax::Keyboard::Key::Return);
  // Key names are matched with their case.
  EXPECT_EQ(ax::Keyboard::keyFromName("Return"), std::nullopt);
}

}  // namespace
