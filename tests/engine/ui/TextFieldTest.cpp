// Text fields over the input method: the maximum length in characters, the return key, events
// in their fixed order, password masks, attach and detach between two fields, the bitmap-font
// suffix test on short names, clones; the self-drawn field's limit, cursor moves, deletes both
// ways, placing the cursor by touch, and its password mask for multi-byte text.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "platform/FileUtils.h"
#include "platform/IMEDispatcher.h"
#include "ui/TextField.h"
#include "ui/TextFieldEx.h"

namespace ax::ui::testing {
namespace textfieldtest {

// Sends text and deletes through the shared input-method dispatcher, the way a keyboard would, and
// checks what two kinds of text field make of them. No field is named in these calls: a test first
// opens the keyboard or the input on one field, and that field receives the text. TextField
// reports its events when a frame runs, so its tests call frame() before they compare the list,
// whereas TextFieldEx calls back at once. Lengths and cursor positions are counted in characters
// although the text is UTF-8, so many cases use letters of two or three bytes.
void type(const std::string& text) { IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size()); }
// Asks for one delete; the receiving field decides what goes, which in the self-drawn field is the
// whole character before its cursor, however many bytes it has.
void backspace() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

class TextFieldTest : public UiScene {
protected:
    // The name prefixes each recorded event, so a test with two fields can tell them apart. The
    // callback captures it by value because it runs long after this call has returned.
    TextField* placed(const std::string& name = "f") {
        TextField* field = TextField::create();
        field->setPlaceHolder("name");
        field->setPosition(Vec2(240, 160));
        field->setEventCallback([this, name](Object*, TextField::EventType event) {
            calls.push_back(name + " " + std::to_string(static_cast<int>(event)));
        });
        scene->addChild(field);
        frame();
        return field;
    }
};

TEST_F(TextFieldTest, TheMaximumLengthCountsCharacters) {
    struct Case {
        std::string present;
        std::string typed;
        std::string result;
    };
    // With a limit of 5, "abc" has room for two of "defg". The last case does the same with
    // two-byte letters: three are present, two of the three typed fit, and the result is 5
    // characters in 10 bytes.
    const Case cases[] = {
        {"abc", "defg", "abcde"},
        {"abcde", "x", "abcde"},
        {"\xD0\xB0\xD0\xB1\xD0\xB2", "\xD0\xB3\xD0\xB4\xD0\xB5", "\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\xD0\xB4"},
    };
    for (const Case& c : cases) {
        TextField* field = placed();
        field->setMaxLengthEnabled(true);
        field->setMaxLength(5);
        field->setString(c.present);
        field->openKeyboard();
        frame();
        // Drops the attach event that the frame above has just delivered.
        calls.clear();
        type(c.typed);
        frame();
        EXPECT_EQ(field->getString(), c.result) << c.typed;
        const bool inserted = c.present != c.result;
        // When the field is already full nothing is inserted, and then no insert event may come
        // either.
        EXPECT_EQ(calls, inserted ? std::vector<std::string>{"f 2"} : std::vector<std::string>{}) << c.typed;
        // Gives up the input before the field is removed, so the next pass opens its own field
        // with none attached.
        field->closeKeyboard();
        field->removeFromParent();
    }
}

TEST_F(TextFieldTest, ReturnInsertsNothingAndDetaches) {
    TextField* field = placed();
    field->openKeyboard();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"f 0"}));
    calls.clear();
    type("ab\ncd");
    frame();
    EXPECT_EQ(field->getString(), "ab");
    // The detach is reported before the insert although the text went in first: events gathered
    // during a frame come in a fixed order, not in the order they happened. What follows the
    // return key, "cd", is dropped.
    EXPECT_EQ(calls, (std::vector<std::string>{"f 1", "f 2"}));
    EXPECT_FALSE(field->getRenderer()->isAttachWithIME());
    calls.clear();
    field->openKeyboard();
    frame();
    calls.clear();
    // A return key with no text before it detaches without an insert event.
    type("\n");
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"f 1"}));
}

TEST_F(TextFieldTest, EventsOfOneFrameComeDeleteBeforeInsert) {
    TextField* field = placed();
    field->openKeyboard();
    frame();
    calls.clear();
    type("abc");
    backspace();
    type("d");
    frame();
    EXPECT_EQ(field->getString(), "abd");
    // Two inserts and one delete in the same frame collapse into one event of each kind, with the
    // delete first, so a handler cannot rebuild the typing order from them. The text itself is
    // changed in the true order.
    EXPECT_EQ(calls, (std::vector<std::string>{"f 3", "f 2"}));
}

TEST_F(TextFieldTest, SwitchingFieldsDetachesTheFirst) {
    TextField* first = placed("a");
    TextField* second = placed("b");
    second->setPosition(Vec2(240, 60));
    first->openKeyboard();
    frame();
    first->openKeyboard();  // already attached: nothing
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a 0"}));
    calls.clear();
    second->openKeyboard();
    frame();
    // The field that loses the input reports before the one that gains it. No closeKeyboard() is
    // needed in between.
    EXPECT_EQ(calls, (std::vector<std::string>{"a 1", "b 0"}));
}

TEST_F(TextFieldTest, PasswordModeMasksOneCharacterPerCharacter) {
    TextField* field = placed();
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("*");
    // The literal is split because a hex escape takes in all hex digits that follow; without the
    // break, the c of "cret" would become part of the escape. The text is 6 characters in 7 bytes,
    // so a mask counted by bytes would show one star too many.
    field->setString("s\xC3\xA9" "cret");
    EXPECT_EQ(field->getString(), "s\xC3\xA9" "cret");
    EXPECT_EQ(field->getRenderer()->getDisplayedText(), "******");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    // Lowering the limit cuts the text already present, again by whole characters, and the mask
    // shrinks with it.
    EXPECT_EQ(field->getString(), "s\xC3\xA9" "c");
    EXPECT_EQ(field->getRenderer()->getDisplayedText(), "***");
}

TEST_F(TextFieldTest, FontNamesPickTheirKind) {
    TextField* field = placed();
    field->setFontName(kBitmapFontPath());
    EXPECT_EQ(field->getRenderer()->getLabelType(), Label::LabelType::BMFONT);
    field->setFontName(kTrueTypeFontPath());
    EXPECT_EQ(field->getRenderer()->getLabelType(), Label::LabelType::TTF);
    // An existing file whose name is shorter than ".fnt" is a TrueType font, not an error.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vandrel-ui-fonts-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test runs at the same time from sharing, and
    // deleting, each other's files.
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kTrueTypeFontPath(), folder / "tf", std::filesystem::copy_options::overwrite_existing);
    // FileUtils is shared by the whole process, so the search paths are saved here and put back
    // below; otherwise later tests would still search the deleted folder.
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->addSearchPath(folder.string());
    // Two characters are fewer than the four of ".fnt", so a suffix test has to check the length
    // before it looks at the end of the name.
    field->setFontName("tf");
    EXPECT_EQ(field->getFontName(), "tf");
    EXPECT_EQ(field->getRenderer()->getLabelType(), Label::LabelType::TTF);
    // No font file goes by this name, so it is taken as a system font, which has its own label
    // type.
    field->setFontName("Thonburi");
    EXPECT_EQ(field->getRenderer()->getLabelType(), Label::LabelType::STRING_TEXTURE);
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    std::filesystem::remove_all(folder);
}

TEST_F(TextFieldTest, ATapOpensTheKeyboardAndATapElsewhereClosesIt) {
    TextField* field = placed();
    field->setIgnoreSize(false);
    // Gives the empty field a fixed area to hit, whatever the width of its placeholder.
    field->setContentSize(Size(100, 30));
    frame();
    press(240, 160);
    lift(240, 160);
    frame();
    EXPECT_TRUE(field->getRenderer()->isAttachWithIME());
    // This tap lands on the same point as the first. The field already has the input, so it
    // neither attaches again nor detaches, and "f 0" stays the only event.
    press(240, 160);
    lift(240, 160);
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"f 0"}));
}

TEST_F(TextFieldTest, AClonedFieldKeepsItsSettings) {
    TextField* field = placed();
    field->setString("abc");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(8);
    field->setPasswordEnabled(true);
    auto* copy = dynamic_cast<TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "abc");
    // The placeholder was set in placed(), not in this test.
    EXPECT_EQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getMaxLength(), 8);
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_EQ(copy->description(), "TextField");
}

// --- Self-drawn field -------------------------------------------------------------------------------

class TextFieldExTest : public UiScene {
protected:
    TextFieldEx* placed() {
        TextFieldEx* field = TextFieldEx::create("type here", kTrueTypeFontPath(), 20);
        // With a zero anchor at (100, 100) the field covers x 100 to 400 and y 100 to 130. The
        // touches at y 115 below run along its middle, and (50, 300) is well outside.
        field->setContentSize(Size(300, 30));
        field->setPosition(Vec2(100, 100));
        field->setAnchorPoint(Vec2::ZERO);
        field->setTextChangedCallback([this] { calls.push_back("changed"); });
        field->enableIME();
        scene->addChild(field);
        frame();
        return field;
    }
    // Measures with the same font and size as the field, so cursor positions can be checked
    // without fixed pixel numbers. Both must change together, or the cursor checks fail.
    static float widthOf(const std::string& text) {
        return Label::createWithTTF(text, kTrueTypeFontPath(), 20)->getContentSize().width;
    }
};

TEST_F(TextFieldExTest, TheLimitKeepsWholeCharacters) {
    struct Case {
        std::string present;
        std::string typed;
        std::string result;
    };
    // The last case has room for three of the four letters after "ab": 5 characters in 8 bytes. A
    // limit counted in bytes would stop in the middle of a letter.
    const Case cases[] = {{"abc", "defg", "abcde"}, {"abcde", "x", "abcde"}, {"ab", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "ab\xC3\xA9\xC3\xA9\xC3\xA9"}};
    for (const Case& c : cases) {
        TextFieldEx* field = placed();
        field->setMaxLength(5);
        field->setString(c.present);
        field->openIME();
        type(c.typed);
        EXPECT_EQ(field->getString(), c.result) << c.typed;
        EXPECT_EQ(field->getCharCount(), 5u);
        // The cursor ends behind the last character that was kept, not where the whole typed text
        // would have ended.
        EXPECT_EQ(field->getCursorPosition(), 5);
        field->closeIME();
        field->removeFromParent();
    }
}

TEST_F(TextFieldExTest, TypingInTheMiddleInsertsAtTheCursor) {
    TextFieldEx* field = placed();
    field->openIME();
    type("acd");
    EXPECT_EQ(field->getCursorPosition(), 3);
    // Two steps back from 3 put the cursor at 1, between a and c, where the b has to go.
    field->moveCursor(-1);
    field->moveCursor(-1);
    type("b");
    EXPECT_EQ(field->getString(), "abcd");
    EXPECT_EQ(field->getCursorPosition(), 2);
    EXPECT_FLOAT_EQ(field->getCursor()->getPositionX(), widthOf("ab"));
    // One record for each of the two type() calls, not one per character; moving the cursor
    // records nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"changed", "changed"}));
}

TEST_F(TextFieldExTest, ReturnEndsInputAfterInsertingWhatCameBefore) {
    TextFieldEx* field = placed();
    field->openIME();
    EXPECT_TRUE(field->getCursor()->isVisible());
    type("ok\nlost");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_FALSE(field->isInputOpen());
    // The cursor is shown only while input is open, so it must vanish when the return key closes
    // it.
    EXPECT_FALSE(field->getCursor()->isVisible());
}

TEST_F(TextFieldExTest, DeletingBothWays) {
    TextFieldEx* field = placed();
    field->openIME();
    type("abc");
    field->moveCursor(-1);
    backspace();  // the one before the cursor: b
    EXPECT_EQ(field->getString(), "ac");
    EXPECT_EQ(field->getCursorPosition(), 1);
    // The forward delete comes as a key event through the director's dispatcher, not through the
    // input method as a backspace does. Nothing changes the event, so the same object is sent
    // twice.
    EventKeyboard forward(EventKeyboard::KeyCode::KEY_DELETE, true);
    director->getEventDispatcher()->dispatchEvent(&forward);  // the one after it: c
    EXPECT_EQ(field->getString(), "a");
    director->getEventDispatcher()->dispatchEvent(&forward);  // at the end: nothing
    EXPECT_EQ(field->getString(), "a");
    backspace();
    EXPECT_EQ(field->getString(), "");
    // An empty field shows its placeholder through the same label, in the placeholder's grey,
    // while getString() stays empty.
    EXPECT_EQ(field->getLabel()->getString(), "type here");
    EXPECT_EQ(field->getLabel()->getTextColor(), Color4B(166, 166, 166, 255));
    backspace();  // at the start: nothing
    // The four are the typing, the two backspaces that removed b and a, and the forward delete of
    // c. The two deletes that found nothing to remove add no record.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(TextFieldExTest, ATouchPlacesTheCursorAfterTheLastCharacterLeftOfIt) {
    TextFieldEx* field = placed();
    field->openIME();
    type("hello world");
    frame();
    // The cases are given in label space, so the label's left edge in world space is added to each
    // touch.
    const float labelX = field->getLabel()->convertToWorldSpace(Vec2::ZERO).x;
    struct Case {
        float x;  // in label space
        int32_t position;
    };
    // A character counts once its right edge is left of the touch, with no rounding to the nearest
    // gap: one point short of the end of "h" still gives 0, and half a point past "hel" gives 3.
    // Beyond the text the cursor stops at its length, 11.
    const Case cases[] = {{widthOf("h") - 1.0f, 0}, {widthOf("hel") + 0.5f, 3}, {widthOf("hello world") + 20.0f, 11},
                          {0.5f, 0}};
    for (const Case& c : cases) {
        press(labelX + c.x, 115);
        lift(labelX + c.x, 115);
        EXPECT_EQ(field->getCursorPosition(), c.position) << c.x;
    }
    // The last case left the cursor at position 0, so it must be drawn at the label's left edge.
    EXPECT_FLOAT_EQ(field->getCursor()->getPositionX(), 0.0f);
    // A touch outside closes input.
    press(50, 300);
    lift(50, 300);
    EXPECT_FALSE(field->isInputOpen());
}

TEST_F(TextFieldExTest, PasswordMasksOnePerCharacterEvenForMultiByteText) {
    TextFieldEx* field = placed();
    field->setPasswordEnabled(true);
    field->openIME();
    type("a\xC3\xA9\xE2\x82\xAC");  // a, é, €: three characters of 1, 2 and 3 bytes
    // A bullet takes three bytes, so byte offsets in the shown text differ from those in the real
    // text, and the field has to keep the two apart.
    const std::string bullet = "\xE2\x80\xA2";
    EXPECT_EQ(field->getString(), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(field->getLabel()->getString(), bullet + bullet + bullet);
    field->moveCursor(-1);
    // The cursor position counts characters, the insert position bytes in the real text: before
    // the euro sign lie one byte for a and two for é, so 3.
    EXPECT_EQ(field->getInsertPosition(), 3);
    backspace();  // é
    EXPECT_EQ(field->getString(), "a\xE2\x82\xAC");
    EXPECT_EQ(field->getLabel()->getString(), bullet + bullet);
    // A touch between the two bullets puts the cursor before the euro sign, in both texts.
    const float labelX = field->getLabel()->convertToWorldSpace(Vec2::ZERO).x;
    // The width is measured on the bullet, since the touch is matched against the shown text and
    // not against the letter a behind it.
    press(labelX + widthOf(bullet) + 0.5f, 115);
    lift(labelX + widthOf(bullet) + 0.5f, 115);
    EXPECT_EQ(field->getCursorPosition(), 1);
    // One character in is byte 1 of the real text, though it would be byte 3 among the bullets.
    EXPECT_EQ(field->getInsertPosition(), 1);
    type("\xC3\xBC");
    // Typing shows that the right offset is used: an insert at the bullets' byte 3 would have
    // split the euro sign.
    EXPECT_EQ(field->getString(), "a\xC3\xBC\xE2\x82\xAC");
}

TEST_F(TextFieldExTest, ADisabledFieldClosesAndIgnoresInput) {
    TextFieldEx* field = placed();
    field->openIME();
    // Disabling must also close input that is already open, or typed text would still reach the
    // field.
    field->setEnabled(false);
    EXPECT_FALSE(field->isInputOpen());
    type("x");
    EXPECT_EQ(field->getString(), "");
    press(110, 115);
    lift(110, 115);
    EXPECT_FALSE(field->isInputOpen());
    // The same touch that was ignored above now opens the input, which shows that the disabled
    // state stopped it and not the place touched.
    field->setEnabled(true);
    press(110, 115);
    lift(110, 115);
    EXPECT_TRUE(field->isInputOpen());
}

}  // namespace textfieldtest
}  // namespace ax::ui::testing
