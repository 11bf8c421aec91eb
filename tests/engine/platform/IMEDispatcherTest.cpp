/*
 * Tests the shared dispatcher that routes input-method text to one attached delegate and keyboard
 * events to all living ones. Delegates make themselves known on construction and drop out on
 * destruction, and an attached one keeps its place against a newcomer unless it agrees to let go.
 * Probes write their callbacks into one journal, so the tests can check the order across
 * delegates. The dispatcher outlives each test; attached probes leave it when they go out of
 * scope.
 */
#include "platform/IMEDispatcher.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/IMEDelegate.h"

namespace {

// A delegate that writes what happens to it into a shared journal.
class Probe : public ax::IMEDelegate {
public:
  // The journal is held by reference and shared, so it has to be declared before the probes that
  // write to it.
  Probe(std::string name, std::vector<std::string>& journal, bool canAttach = true, bool canDetach = true)
      : name(std::move(name)), journal(journal), canAttach(canAttach), canDetach(canDetach) {}

  bool canAttachWithIME() override { return canAttach; }
  bool canDetachWithIME() override { return canDetach; }
  void didAttachWithIME() override { journal.push_back(name + " attached"); }
  void didDetachWithIME() override { journal.push_back(name + " detached"); }
  void insertText(const char* data, size_t length) override { text.append(data, length); }
  void deleteBackward() override {
    if (!text.empty()) {
      // Removes one byte, not one character, so the text test deletes only a single-byte letter.
      text.pop_back();
    }
  }
  void keyboardWillShow(ax::KeyboardNotificationInfo& info) override { journal.push_back(name + " will-show"); }
  void keyboardDidHide(ax::KeyboardNotificationInfo& info) override {
    journal.push_back(name + " did-hide " + std::to_string(static_cast<int>(info.end.size.height)));
  }

  std::string name;
  std::vector<std::string>& journal;
  bool canAttach;
  bool canDetach;
  std::string text;
};

// A delegate that keeps the defaults: it may neither attach nor detach.
class Plain : public ax::IMEDelegate {};

ax::IMEDispatcher* dispatcher() { return ax::IMEDispatcher::sharedDispatcher(); }

TEST(IMEDispatcherTest, AttachingAnotherDelegateDetachesTheFirstFirst) {
  std::vector<std::string> journal;
  Probe first("first", journal);
  Probe second("second", journal);
  EXPECT_TRUE(first.attachWithIME());
  EXPECT_TRUE(first.attachWithIME());  // already attached: true, nothing called
  // The old delegate must agree and be detached before the new one is attached, which the journal
  // order below confirms.
  EXPECT_TRUE(second.attachWithIME());
  EXPECT_EQ(journal, (std::vector<std::string>{"first attached", "first detached",
                                               "second attached"}));
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), &second);
  EXPECT_FALSE(first.detachWithIME());  // not attached
  EXPECT_TRUE(second.detachWithIME());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
}

TEST(IMEDispatcherTest, RefusalsChangeNothing) {
  std::vector<std::string> journal;
  struct Case {
    const char* name;
    bool firstCanDetach;
    bool secondCanAttach;
  };
  // Each row withdraws one of the two consents. In the first row the attached probe refuses to
  // detach, yet its destruction at the end of the row still frees the place, or the next row could
  // not attach.
  for (const Case& c : {Case{"attached one refuses to let go", false, true}, Case{"newcomer refuses", true, false}}) {
    journal.clear();
    Probe first("first", journal, true, c.firstCanDetach);
    Probe second("second", journal, c.secondCanAttach, true);
    ASSERT_TRUE(first.attachWithIME());
    EXPECT_FALSE(second.attachWithIME()) << c.name;
    EXPECT_EQ(dispatcher()->getAttachedDelegate(), &first) << c.name;
    EXPECT_EQ(journal, (std::vector<std::string>{"first attached"})) << c.name;
  }
  Plain plain;
  EXPECT_FALSE(plain.attachWithIME());
  EXPECT_FALSE(plain.detachWithIME());
}

TEST(IMEDispatcherTest, TextGoesOnlyToTheAttachedDelegate) {
  std::vector<std::string> journal;
  Probe field("field", journal);
  Probe other("other", journal);
  dispatcher()->dispatchInsertText("dropped", 7);  // nobody attached
  ASSERT_TRUE(field.attachWithIME());
  // The length counts bytes: h, two for é, then l, l and o make six, and the rest is cut off.
  dispatcher()->dispatchInsertText("h\xC3\xA9llo world", 6);  // six bytes: "héllo"
  dispatcher()->dispatchInsertText("x", 0);
  // Neither a zero length nor a null pointer adds text, so the deletion below removes the o.
  dispatcher()->dispatchInsertText(nullptr, 3);
  dispatcher()->dispatchDeleteBackward();
  EXPECT_EQ(field.text, "h\xC3\xA9ll");
  EXPECT_EQ(other.text, "");
}

TEST(IMEDispatcherTest, DestroyingTheAttachedDelegateDropsItSilently) {
  std::vector<std::string> journal;
  auto field = std::make_unique<Probe>("field", journal);
  ASSERT_TRUE(field->attachWithIME());
  journal.clear();
  field.reset();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
  // With the pointer dropped, these calls find no receiver instead of a destroyed one.
  dispatcher()->dispatchInsertText("later", 5);
  dispatcher()->dispatchDeleteBackward();
  Probe next("next", journal);
  EXPECT_TRUE(next.attachWithIME());  // nothing left attached to refuse
}

TEST(IMEDispatcherTest, KeyboardEventsReachEveryDelegateNewestFirst) {
  std::vector<std::string> journal;
  // Neither probe is attached, and older even refuses to attach: being constructed is enough to
  // hear keyboard events.
  Probe older("older", journal, false, false);
  Probe newer("newer", journal);
  ax::KeyboardNotificationInfo info{ax::Rect(0, -300, 1024, 300), ax::Rect(0, 0, 1024, 300), 0.25f};
  dispatcher()->dispatchKeyboardWillShow(info);
  dispatcher()->dispatchKeyboardDidHide(info);
  EXPECT_EQ(journal, (std::vector<std::string>{"newer will-show", "older will-show", "newer did-hide 300",
                                               "older did-hide 300"}));
}

}  // namespace
