/*
 * Feeds an input queue with text lines and direct posts, then checks what arrives at the key
 * window's view and at the keyboard's first responder. Both ends write into one journal, which
 * makes the order between touches and typing visible. Posting only parses and stores; deliver,
 * called once per frame, hands entries on until a wait holds it back, and returns how many it
 * handed on. The window and the keyboard are shared instances, so the fixture attaches its view
 * and journal before a test and detaches them afterwards.
 */
#include "platform/linux/view/InputQueue.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/keyboard/TextInputClient.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"

namespace {

// Writes what reaches it, touches and typing alike, into one journal.
class Journal : public ax::TextInputClient {
public:
  void insertText(std::string_view text) override { entries.push_back("text " + std::string(text)); }
  void deleteBackward() override { entries.push_back("delete"); }
  void setMarkedText(std::string_view text) override { entries.push_back("mark " + std::string(text)); }
  void unmarkText() override { entries.push_back("unmark"); }
  std::vector<std::string> entries;
};

// Makes one entry per touchesChanged call, so touches that arrive together stay on one line.
class JournalView : public ax::NativeView {
public:
  JournalView(Journal& journal) : NativeView(ax::ViewRect{0, 0, 1024, 768}), journal(journal) {
    setMultipleTouchEnabled(true);
  }
  Journal& journal;

protected:
  void touchesChanged(ax::TouchPhase phase, const std::vector<ax::NativeTouch>& touches) override {
    // Indexed by the numeric value of TouchPhase, so the order must match that enum.
    static const char* const names[] = {"began", "moved", "ended", "cancelled"};
    std::string entry = names[static_cast<int>(phase)];
    for (const ax::NativeTouch& touch : touches) {
      // Written as id@x,y/force with fractions cut off and force times ten: x 101.5 with force 0.5
      // gives "101" and "/5".
      entry += " " + std::to_string(touch.id) + "@" + std::to_string(static_cast<int>(touch.x)) + "," +
               std::to_string(static_cast<int>(touch.y)) + "/" + std::to_string(static_cast<int>(touch.force * 10));
    }
    journal.entries.push_back(entry);
  }
};

class InputQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    ax::Window::getMain().setRootView(std::make_unique<JournalView>(journal));
    ax::Window::getMain().makeKeyAndVisible();
    ax::Keyboard::getInstance().becomeFirstResponder(&journal);
  }
  // The window and keyboard outlive the fixture, so they must let go of the journal before it is
  // destroyed.
  void TearDown() override {
    ax::Keyboard::getInstance().resignFirstResponder(&journal);
    ax::Window::getMain().setRootView(nullptr);
  }
  // A failed ASSERT here leaves only this helper; the calling test runs on.
  void post(const std::string& line) {
    std::string error;
    ASSERT_TRUE(queue.postLine(line, error)) << line << ": " << error;
  }

  ax::InputQueue queue;
  Journal journal;
};

TEST_F(InputQueueTest, LinesAreDeliveredInOrderUpToEachWait) {
  // Of these 13 lines the comment and the empty one queue nothing and the two waits are not
  // counted, which leaves 9 deliveries: 2 before "wait 2" and 7 after it. "wait 0" holds nothing
  // back.
  for (const char* line : {"# a tap, then typing", "", "touch began 7 100 50", "touch moved 7 101.5 52 0.5 6, 8 3 4",
                           "wait 2", "touch ended 7 102 53", "text  two  spaces ", "mark ka", "unmark",
                           "key backspace", "key return", "wait 0", "touch cancelled 8 0 0"}) {
    post(line);
  }
  EXPECT_EQ(queue.deliver(), 2u);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"began 7@100,50/0", "moved 7@101,52/5 8@3,4/0"}));
  EXPECT_EQ(queue.deliver(), 0u);  // the next frame: still waiting
  EXPECT_EQ(queue.deliver(), 7u);  // two frames after the first
  // Only the single space after "text" separates; further and trailing spaces belong to the text.
  // The return key arrives as an inserted newline.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"began 7@100,50/0", "moved 7@101,52/5 8@3,4/0",
                                                       "ended 7@102,53/0", "text  two  spaces ", "mark ka", "unmark",
                                                       "delete", "text \n", "cancelled 8@0,0/0"}));
  EXPECT_TRUE(queue.isEmpty());
}

TEST_F(InputQueueTest, UnreadableLinesSayWhyAndQueueNothing) {
  struct Case {
    const char* line;
    const char* says;
  };
  // A touch takes three to five numbers, so two and six are both refused, and a trailing comma
  // announces a touch that is not there. "unmark" accepts nothing after it.
  const Case cases[] = {
      {"tap 1 2 3", "unknown input"},
      {"touch pressed 1 2 3", "unknown touch phase 'pressed'"},
      {"touch began", "names no touch"},
      {"touch began 1 2", "'ID X Y [FORCE [MAXFORCE]]'"},
      {"touch began 1 2 3 4 5 6", "'ID X Y [FORCE [MAXFORCE]]'"},
      {"touch began 1 2 x", "'ID X Y [FORCE [MAXFORCE]]'"},
      {"touch began 1 2 3,", "'ID X Y [FORCE [MAXFORCE]]'"},
      {"key escape", "unknown key 'escape'"},
      {"wait", "'wait' needs a number"},
      {"wait -1", "'wait' needs a number"},
      {"unmark now", "unknown input"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(queue.postLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(error.rfind("InputQueue: ", 0), 0u) << error;
  }
  EXPECT_TRUE(queue.isEmpty());
}

TEST_F(InputQueueTest, InputWithNobodyToTakeItIsDropped) {
  ax::Keyboard::getInstance().resignFirstResponder(&journal);
  ax::Window::getMain().setRootView(nullptr);
  queue.postText("lost");
  queue.postTouches(ax::TouchPhase::Began, {ax::NativeTouch{1, 2, 3, 0, 0}});
  // Dropped input still counts as delivered and leaves the queue.
  EXPECT_EQ(queue.deliver(), 2u);
  EXPECT_TRUE(journal.entries.empty());
}

}  // namespace
