/*
 * Feeds queued input lines through the view's poll and checks what reaches a text field. Attaching
 * makes the field the receiver and its callback raises the keyboard; detaching undoes both. Lines
 * polled outside that span are lost to the field. The callbacks go through the director's view, so
 * launch() has to come before any attach.
 */
#include "platform/TextInputView.h"

#include <string>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"

namespace {

// A text field that takes typing while attached, as the engine's text fields do.
class Field : public ax::IMEDelegate {
public:
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  void didAttachWithIME() override { ax::Director::getInstance()->getOpenGLView()->setImeKeyboardState(true); }
  void didDetachWithIME() override { ax::Director::getInstance()->getOpenGLView()->setImeKeyboardState(false); }
  void insertText(const char* data, size_t length) override {
    text.append(data, length);
    ++inserts;
  }
  // Calling pop_back on an empty string is undefined, hence the check. One byte goes per call,
  // which equals one character for the ASCII text deleted here.
  void deleteBackward() override {
    if (!text.empty()) {
      text.pop_back();
    }
  }
  std::string text;
  int inserts = 0;
};

using TextInputViewTest = ViewFixture;

TEST_F(TextInputViewTest, TypedTextReachesTheAttachedFieldOnly) {
  launch();
  Field field;
  deliver({"text before attaching"});
  ASSERT_TRUE(field.attachWithIME());
  EXPECT_TRUE(native->isKeyboardShown());
  // "abc" loses its "c" to the backspace, return adds a newline, and the bare "text" line adds
  // nothing.
  deliver({"text abc", "key backspace", "key return", "text"});
  EXPECT_EQ(field.text, "ab\n");
  ASSERT_TRUE(field.detachWithIME());
  EXPECT_FALSE(native->isKeyboardShown());
  deliver({"text after detaching"});
  EXPECT_EQ(field.text, "ab\n");
}

TEST_F(TextInputViewTest, CompositionsDeliverTheirTextOnce) {
  launch();
  Field field;
  ASSERT_TRUE(field.attachWithIME());
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
    const char* text;
    int inserts;
  };
  // In the first case the second "unmark" finds no composition left, so the insert count stays at
  // 1.
  const Case cases[] = {
      {"committed composition", {"mark k", "mark ka", "unmark", "unmark"}, "ka", 1},
      {"composition replaced by committed text", {"mark ka", "text \xE3\x81\x8B"}, "\xE3\x81\x8B", 1},
      {"backspace ends a composition unsent", {"mark ka", "key backspace", "unmark"}, "", 0},
  };
  // The field stays attached through all the cases, so its text and count are reset for each.
  for (const Case& c : cases) {
    field.text.clear();
    field.inserts = 0;
    deliver(c.lines);
    EXPECT_EQ(field.text, c.text) << c.name;
    EXPECT_EQ(field.inserts, c.inserts) << c.name;
    EXPECT_FALSE(native->getTextInputView().getMarkedText().has_value()) << c.name;
  }
}

}  // namespace
