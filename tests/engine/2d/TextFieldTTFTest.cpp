// The editable label: typed text, line feeds, the delegate's refusals, deleting multi-byte
// characters and the cursor's blink on the director's fixed-step clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/FontAtlasCache.h"
#include "2d/Sprite.h"
#include "2d/TextFieldTTF.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "base/StringUtils.h"
#include "engine/2d/TextFixtures.h"
#include "platform/FileUtils.h"

namespace ax::testing {
namespace {

// Records what it is asked and refuses what it is told to.
class RecordingDelegate : public TextFieldDelegate {
public:
  // In all these callbacks true means refuse, and false lets the field go ahead.
  bool onTextFieldAttachWithIME(TextFieldTTF*) override { return refuseAttach; }
  bool onTextFieldDetachWithIME(TextFieldTTF*) override { return false; }
  bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override {
    // Recorded before the answer is given, so refused pieces appear in the list too.
    inserts.emplace_back(text, length);
    // A line feed is recognised only when it arrives as a piece of its own, which is how the field
    // offers it.
    return refuseText || (refuseLineFeed && std::string(text, length) == "\n");
  }
  bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t length) override {
    deletes.emplace_back(text, length);
    return refuseDelete;
  }

  bool refuseAttach = false;
  bool refuseText = false;
  bool refuseLineFeed = false;
  bool refuseDelete = false;
  std::vector<std::string> inserts;
  std::vector<std::string> deletes;
};

class TextFieldTTFTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip leaves the field null, and TearDown still runs afterwards, hence its null check.
    if (!FileUtils::getInstance()->isFileExist(kDejaVuSans)) {
      GTEST_SKIP() << kDejaVuSans << " is missing (Debian package fonts-dejavu-core)";
    }
    field = TextFieldTTF::textFieldWithPlaceHolder("name", kDejaVuSans, 20.0f);
    ASSERT_NE(field, nullptr);
    // The field comes autoreleased; this reference keeps it until TearDown gives it back.
    field->retain();
    // The field keeps pointing at this member, so tests reset the recorder by assigning to it and
    // never by replacing the object.
    field->setDelegate(&delegate);
  }
  void TearDown() override {
    if (field != nullptr) {
      field->detachWithIME();
      field->release();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Purged after the field and the pooled objects are gone, so no label of the test still uses
    // an atlas.
    FontAtlasCache::purgeCachedData();
    Director::destroyInstance();
  }

  TextFieldTTF* field = nullptr;
  RecordingDelegate delegate;
};

TEST_F(TextFieldTTFTest, InsertedTextStopsAtALineFeedWhichDetachesTheField) {
  struct Case {
    const char* name;
    std::string typed;
    bool refuseText, refuseLineFeed;
    std::string input;
    // The pieces the delegate is asked about, in order, whether or not it accepts them.
    std::vector<std::string> offered;
    bool attachedAfter;
  };
  // For "ab\ncd" the field offers "ab", then "\n"; the accepted line feed detaches it and "cd" is
  // never offered. If "ab" is refused, input stops there, before the line feed, and the field
  // stays attached.
  const Case cases[] = {
      {"plain text", "abc", false, false, "abc", {"abc"}, true},
      {"text and a line feed", "ab\ncd", false, false, "ab", {"ab", "\n"}, false},
      {"a lone line feed", "\n", false, false, "", {"\n"}, false},
      {"a refused line feed", "ab\n", false, true, "ab", {"ab", "\n"}, true},
      {"refused text", "ab\ncd", true, false, "", {"ab"}, true},
      {"multi-byte text", "\xC3\xA9t\xC3\xA9", false, false, "\xC3\xA9t\xC3\xA9", {"\xC3\xA9t\xC3\xA9"}, true},
  };
  for (const Case& c : cases) {
    field->setString("");
    delegate = RecordingDelegate{};
    delegate.refuseText = c.refuseText;
    delegate.refuseLineFeed = c.refuseLineFeed;
    ASSERT_TRUE(field->attachWithIME()) << c.name;
    field->insertText(c.typed.data(), c.typed.size());
    EXPECT_EQ(field->getString(), c.input) << c.name;
    // Characters are counted, not bytes: the multi-byte case has 5 bytes but 3 characters.
    EXPECT_EQ(field->getCharCount(), StringUtils::getCharacterCountInUTF8String(c.input)) << c.name;
    EXPECT_EQ(delegate.inserts, c.offered) << c.name;
    EXPECT_EQ(field->isAttachWithIME(), c.attachedAfter) << c.name;
    // Some cases end attached and others detached; this gives the next one the same start.
    field->detachWithIME();
  }
}

TEST_F(TextFieldTTFTest, DeleteBackwardRemovesOneWholeCharacter) {
  struct Case {
    const char* name;
    std::string input;
    // Counted in characters. In "a\xC3\xA9z" position 2 is behind the two-byte character, while
    // byte 2 would fall in the middle of it.
    int cursor;  // -1: cursor off
    std::string after;
    // Empty means that the delegate must not be asked, as there is nothing before the cursor to
    // delete.
    std::string deleted;
  };
  const Case cases[] = {
      {"ascii", "abc", -1, "ab", "c"},
      {"two bytes", "a\xC3\xA9", -1, "a", "\xC3\xA9"},
      {"three bytes", "\xE6\x97\xA5\xE6\x9C\xAC", -1, "\xE6\x97\xA5", "\xE6\x9C\xAC"},
      {"four bytes", "a\xF0\x9F\x98\x80", -1, "a", "\xF0\x9F\x98\x80"},
      {"the only character", "\xC3\xA9", -1, "", "\xC3\xA9"},
      {"before the cursor", "a\xC3\xA9z", 2, "az", "\xC3\xA9"},
      {"cursor at the start", "abc", 0, "abc", ""},
  };
  for (const Case& c : cases) {
    delegate = RecordingDelegate{};
    field->setCursorEnabled(c.cursor >= 0);
    field->setString(c.input);
    if (c.cursor >= 0) {
      // Set after the text, because the position has to lie within the new string.
      field->setCursorPosition(c.cursor);
    }
    field->deleteBackward();
    EXPECT_EQ(field->getString(), c.after) << c.name;
    EXPECT_EQ(field->getCharCount(), StringUtils::getCharacterCountInUTF8String(c.after)) << c.name;
    if (c.deleted.empty()) {
      EXPECT_TRUE(delegate.deletes.empty()) << c.name;
    } else {
      EXPECT_EQ(delegate.deletes, std::vector<std::string>{c.deleted}) << c.name;
    }
  }
  // A refusal keeps the text; an empty field asks nothing.
  delegate = RecordingDelegate{};
  delegate.refuseDelete = true;
  field->setCursorEnabled(false);
  field->setString("ab");
  field->deleteBackward();
  EXPECT_EQ(field->getString(), "ab");
  field->setString("");
  // The refused attempt above was recorded as well and would spoil the check for an empty list.
  delegate.deletes.clear();
  field->deleteBackward();
  EXPECT_TRUE(delegate.deletes.empty());
}

TEST_F(TextFieldTTFTest, ThePlaceholderShowsWhileTheInputIsEmptyAndSecureTextIsHidden) {
  EXPECT_EQ(field->getDisplayedText(), "name");
  EXPECT_EQ(field->getTextColor(), field->getColorSpaceHolder());
  field->setString("pw1");
  EXPECT_EQ(field->getDisplayedText(), "pw1");
  field->setSecureTextEntry(true);
  // One bullet for each character typed.
  EXPECT_EQ(field->getDisplayedText(), "\u25CF\u25CF\u25CF");
  field->setString("");
  // Secure entry is still on here, yet the placeholder is shown in clear: only typed text is
  // masked.
  EXPECT_EQ(field->getDisplayedText(), "name");
  delegate.refuseAttach = true;
  EXPECT_FALSE(field->attachWithIME());
  EXPECT_FALSE(field->isAttachWithIME());
}

TEST_F(TextFieldTTFTest, TheCursorBlinksOnTheDirectorsClock) {
  Director* director = Director::getInstance();
  Scene* scene = Scene::create();
  scene->addChild(field);
  director->runWithScene(scene);
  director->mainLoop(0.0f);  // the first frame after the start has no time
  field->setCursorEnabled(true);
  field->setString("ab");
  ASSERT_TRUE(field->attachWithIME());
  EXPECT_EQ(field->getDisplayedText(), "ab|");
  // The cursor is a glyph of the displayed text: in "ab|" it is the letter at index 2.
  Sprite* cursor = field->getLetter(2);
  ASSERT_NE(cursor, nullptr);

  // Frames of 1/8 s: on for 1 s, then off 0.5 s and on 0.5 s.
  struct Step {
    int frames;
    bool shown;
  };
  // The steps check both sides of each switch: shown at frame 8 and hidden at 9, hidden at 12 and
  // shown at 13, shown at 17 and hidden at 18, hidden at 21 and shown at 22.
  const Step steps[] = {{8, true}, {1, false}, {3, false}, {1, true}, {4, true}, {1, false}, {3, false}, {1, true}};
  int frame = 0;
  for (const Step& step : steps) {
    for (int i = 0; i < step.frames; ++i) {
      director->mainLoop(0.125f);
      ++frame;
    }
    EXPECT_EQ(field->isCursorShown(), step.shown) << "after frame " << frame;
    // Blinking changes only the glyph's opacity; the character stays in the text, so the letter
    // fetched before the loop remains usable.
    EXPECT_EQ(cursor->getOpacity(), step.shown ? 255 : 0) << "after frame " << frame;
  }
  // An edit shows the cursor for a whole second again, after the new character.
  for (int i = 0; i < 5; ++i) {
    director->mainLoop(0.125f);
  }
  // The five frames lead from frame 22 to 27, into a hidden phase. Without that, the edit below
  // could not be seen to bring the cursor back.
  ASSERT_FALSE(field->isCursorShown());
  field->insertText("c", 1);
  EXPECT_EQ(field->getDisplayedText(), "abc|");
  EXPECT_TRUE(field->isCursorShown());
  // Looked up afresh, since the new character has pushed the cursor from index 2 to 3.
  EXPECT_EQ(field->getLetter(3)->getOpacity(), 255);
  for (int i = 0; i < 8; ++i) {
    director->mainLoop(0.125f);
  }
  // 8 x 0.125 s is exactly one second and the cursor still shows; the ninth frame hides it.
  EXPECT_TRUE(field->isCursorShown());
  director->mainLoop(0.125f);
  EXPECT_FALSE(field->isCursorShown());
  field->detachWithIME();
  // Detaching takes the cursor glyph out of the displayed text and not just out of sight.
  EXPECT_EQ(field->getDisplayedText(), "abc");
}

}  // namespace
}  // namespace ax::testing
