// Text widgets: fonts by name, fitting the label into a fixed size, the pressed growth, effects,
// and the character-map and bitmap-font texts.
#include <string>

#include "2d/Label.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace ax::ui::testing {
namespace {

using TextTest = UiScene;

// A text made with no arguments already has a font name and a size, and it describes itself as
// "Label", not by its class name. Those defaults are the starting point that the later setters are
// measured against.
TEST_F(TextTest, FontsByName) {
    Text* text = Text::create();
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(text->getFontSize(), 10.0f);
    EXPECT_EQ(text->description(), "Label");
    // Names that are no file are system fonts; "Thonburi" is found in the system-font table.
    for (const char* font : {"Thonburi", "Marker Felt"}) {
        // Both names go through the same four expectations, so a name found in the system-font
        // table and one that is not must end alike: system type, a string-texture label, and the
        // name unchanged on the text and on its label.
        text->setFontName(font);
        EXPECT_EQ(text->getType(), Text::Type::SYSTEM) << font;
        EXPECT_EQ(text->getLabel()->getLabelType(), Label::LabelType::STRING_TEXTURE) << font;
        EXPECT_EQ(text->getLabel()->getSystemFontName(), font);
        EXPECT_EQ(text->getFontName(), font);
    }
    // 18 differs from the default 10, so the check fails if the new size stays on the text and
    // never reaches its label.
    text->setFontSize(18.0f);
    EXPECT_FLOAT_EQ(text->getLabel()->getRenderingFontSize(), 18.0f);
    text->setString("Drawn");
    // System-font glyph widths are not fixed numbers here, so the width is only required to be
    // positive.
    EXPECT_GT(text->getContentSize().width, 0.0f);
}

// The path goes in where a font name would. The test needs the font file on the machine: without
// it the path counts as a system font name and the type check fails.
TEST_F(TextTest, AnExistingFileIsATrueTypeFont) {
    Text* text = Text::createWithText("True", kTrueTypeFontPath(), 18.0f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    EXPECT_EQ(text->getLabel()->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(text->getLabel()->getTrueTypeConfig().fontFilePath, kTrueTypeFontPath());
    EXPECT_FLOAT_EQ(text->getLabel()->getRenderingFontSize(), 18.0f);
    // Glow is set while the label is a TrueType one, so the switch below also has to cope with an
    // effect already in use.
    text->enableGlow(Color4B(255, 0, 0, 255));
    EXPECT_EQ(text->getLabel()->getLabelEffectType(), LabelEffect::GLOW);
    // Back to a system font: the label draws its text anew.
    text->setFontName("Thonburi");
    EXPECT_EQ(text->getLabel()->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(TextTest, TheStringSizesATextThatIgnoresItsSize) {
    Text* text = Text::createWithText("Hello", "Thonburi", 20.0f);
    ASSERT_NE(text, nullptr);
    const Size size = text->getContentSize();
    EXPECT_GT(size.width, 0.0f);
    // Setting an equal string must leave the size as it was, while a longer one must widen the
    // text. Both are compared with the measured size, so no glyph metrics are written into the
    // test.
    text->setString("Hello");
    EXPECT_EQ(text->getContentSize(), size);
    text->setString("Hello, world");
    EXPECT_GT(text->getContentSize().width, size.width);
    EXPECT_EQ(text->getAutoRenderSize(), text->getContentSize());
}

TEST_F(TextTest, AFixedSizeFitsTheLabel) {
    Text* text = Text::createWithText("Fit me", "Thonburi", 20.0f);
    // Turned off before the size is given, so that 200 × 40 holds instead of the size of the
    // string.
    text->setIgnoreSize(false);
    text->setContentSize(Size(200, 40));
    scene->addChild(text);
    frame();
    // After a frame the label takes the whole of the text's area and sits at its middle: (200 / 2,
    // 40 / 2) = (100, 20).
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 40));
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(100, 20));
    const Size natural = text->getAutoRenderSize();
    EXPECT_LT(natural.width, 200.0f);
    // Checked a second time because asking for the natural size has to measure the label without
    // its fixed dimensions, and they must be back in place afterwards.
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 40));

    Text* empty = Text::create();
    empty->setIgnoreSize(false);
    empty->setContentSize(Size(50, 10));
    empty->getLabel()->setPosition(Vec2(3, 3));
    scene->addChild(empty);
    frame();
    // With no string set there is nothing to fit into 50 × 10, and the label's scale must stay at
    // 1.
    EXPECT_FLOAT_EQ(empty->getLabel()->getScaleX(), 1.0f);
}

TEST_F(TextTest, TouchScaleGrowsWhilePressed) {
    Text* text = Text::createWithText("Press", "Thonburi", 20.0f);
    // With the anchor at the corner the text starts at (100, 100), so the touch at (105, 105)
    // lands 5 points inside it whatever the width of the string.
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(Vec2(100, 100));
    text->setTouchEnabled(true);
    text->setTouchScaleEnabled(true);
    scene->addChild(text);
    frame();
    press(105, 105);
    EXPECT_FLOAT_EQ(text->getLabel()->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(text->getLabel()->getScaleY(), 1.5f);
    lift(105, 105);
    EXPECT_FLOAT_EQ(text->getLabel()->getScaleX(), 1.0f);
}

// The same call with the same colour gives GLOW on a TrueType label above; on a system font it
// must leave the label with another effect type.
TEST_F(TextTest, GlowOnlyForTrueTypeTexts) {
    Text* text = Text::createWithText("Glow", "Thonburi", 20.0f);
    text->enableGlow(Color4B(255, 0, 0, 255));
    EXPECT_NE(text->getLabel()->getLabelEffectType(), LabelEffect::GLOW);
}

TEST_F(TextTest, ACloneCarriesTextFontAndSettings) {
    Text* text = Text::createWithText("Copied", "Thonburi", 20.0f);
    text->setTouchScaleEnabled(true);
    text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    text->setTextColor(Color4B(1, 2, 3, 255));
    // The cast also checks the type: a clone that came back as a plain widget would give null and
    // stop the test here.
    Text* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "Copied");
    EXPECT_EQ(copy->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(copy->getFontSize(), 20.0f);
    EXPECT_TRUE(copy->isTouchScaleEnabled());
    EXPECT_EQ(copy->getLabel()->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(copy->getLabel()->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(copy->getContentSize(), text->getContentSize());
    // Neither text was added to the scene, so this frame lets the pool release both.
    frame();
}

TEST_F(TextTest, CharacterMapAndBitmapFontTexts) {
    TextAtlas* atlas = TextAtlas::create();
    scene->addChild(atlas);
    // "0" is the first character of the map, and its cells are 16 × 24, so three characters make 3
    // × 16 = 48 by 24.
    atlas->setProperty("123", kDigitsMapPath(), 16, 24, "0");
    EXPECT_EQ(atlas->getString(), "123");
    EXPECT_EQ(atlas->getContentSize(), Size(48, 24));
    EXPECT_EQ(atlas->description(), "TextAtlas");

    TextBMFont* bitmap = TextBMFont::create();
    scene->addChild(bitmap);
    bitmap->setFntFile(kBitmapFontPath());
    bitmap->setString("Score");
    EXPECT_GT(bitmap->getContentSize().width, 0.0f);
    // An empty file name must be ignored: the label keeps the earlier font file and the text keeps
    // its string.
    bitmap->setFntFile("");
    EXPECT_EQ(bitmap->getLabel()->getBMFontFilePath(), kBitmapFontPath());
    EXPECT_EQ(bitmap->getString(), "Score");
    EXPECT_EQ(bitmap->description(), "TextBMFont");
}

}  // namespace
}  // namespace ax::ui::testing
