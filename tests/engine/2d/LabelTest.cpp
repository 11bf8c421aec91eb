// Labels: kinds, layout (size, wrapping, alignment), letters, effects and the font atlas cache.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "engine/2d/TextFixtures.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace ax::testing {
namespace {

class LabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!FileUtils::getInstance()->isFileExist(kDejaVuSans)) {
      GTEST_SKIP() << kDejaVuSans << " is missing (Debian package fonts-dejavu-core)";
    }
  }
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    FontAtlasCache::purgeCachedData();
    Director::destroyInstance();
  }
};

TEST_F(LabelTest, TrueTypeLabelsMeasureTheirTextAsSoonAsItIsSet) {
  Label* label = Label::createWithTTF("", kDejaVuSans, 20.0f);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
  EXPECT_EQ(label->getRenderingFontSize(), 20.0f);
  label->setString("Hi");
  const Size two = label->getContentSize();
  label->setString("Hi there");
  const Size more = label->getContentSize();
  EXPECT_GT(two.width, 10.0f);
  EXPECT_GT(more.width, two.width);
  EXPECT_FLOAT_EQ(two.height, more.height);
  // One line of DejaVu Sans at 20 pixels is about 23 pixels high.
  EXPECT_NEAR(two.height, 23.3f, 1.0f);
  EXPECT_EQ(label->getString(), "Hi there");
}

TEST_F(LabelTest, AMissingFontFileMakesNoLabel) {
  EXPECT_EQ(Label::createWithTTF("x", "fonts/no-such-font.ttf", 12.0f), nullptr);
  Label* label = Label::createWithTTF("x", kDejaVuSans, 12.0f);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->setTrueTypeConfig(TTFConfig("fonts/no-such-font.ttf", 12.0f)));
  EXPECT_EQ(label->getTrueTypeConfig().fontFilePath, kDejaVuSans);
}

TEST_F(LabelTest, LinesWrapAtTheBoxWidthByWordOrByCharacter) {
  struct Case {
    const char* name;
    const char* text;
    float width;
    bool anyCharacter;
    int lines;
  };
  const Case cases[] = {
      {"no box", "one two three four", 0.0f, false, 1},
      {"line feeds", "one\ntwo\n\nthree", 0.0f, false, 4},
      {"words on lines", "one two three four", 60.0f, false, 4},
      {"wide box", "one two three four", 1000.0f, false, 1},
      {"a word wider than the box is split", "abcdefghijklmnop", 60.0f, false, 4},
      {"by character", "one two three four", 60.0f, true, 4},
  };
  for (const Case& c : cases) {
    Label* label = Label::createWithTTF(c.text, kDejaVuSans, 20.0f, Size(c.width, 0.0f));
    ASSERT_NE(label, nullptr);
    label->setLineBreakWithoutSpace(c.anyCharacter);
    EXPECT_EQ(label->getStringNumLines(), c.lines) << c.name;
    if (c.width > 0.0f) {
      EXPECT_EQ(label->getContentSize().width, c.width) << c.name;
    }
  }
  // Breaking anywhere fills each line further than breaking between words.
  Label* words = Label::createWithTTF("aaa bbbbbbbbbbbb", kDejaVuSans, 20.0f, Size(100.0f, 0.0f));
  Label* characters = Label::createWithTTF("aaa bbbbbbbbbbbb", kDejaVuSans, 20.0f, Size(100.0f, 0.0f));
  characters->setLineBreakWithoutSpace(true);
  // By words the b's start the second line; by character the first b stays on the first.
  const float lineHeight = words->getLineHeight();
  EXPECT_FLOAT_EQ(characters->getLetter(4)->getPositionY() - words->getLetter(4)->getPositionY(), lineHeight);
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    float left;  // expected left of the first letter's picture, within a pixel or two
    float top;   // expected top of the line
  };
  Label* probe = Label::createWithTTF("ab", kDejaVuSans, 20.0f);
  const float textW = probe->getContentSize().width;
  const float lineH = probe->getContentSize().height;
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, 0.0f, 100.0f},
      {TextHAlignment::CENTER, TextVAlignment::CENTER, (200.0f - textW) / 2.0f, 50.0f + lineH / 2.0f},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 200.0f - textW, lineH},
  };
  for (const Case& c : cases) {
    Label* label = Label::createWithTTF("ab", kDejaVuSans, 20.0f, Size(200.0f, 100.0f), c.h, c.v);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(200.0f, 100.0f));
    Sprite* a = label->getLetter(0);
    ASSERT_NE(a, nullptr);
    const float left = a->getPositionX() - a->getContentSize().width / 2.0f;
    EXPECT_NEAR(left, c.left, 2.5f) << static_cast<int>(c.h);
    // The letter's top lies a little under the line's top.
    const float top = a->getPositionY() + a->getContentSize().height / 2.0f;
    EXPECT_LE(top, c.top + 0.5f) << static_cast<int>(c.v);
    EXPECT_GT(top, c.top - lineH / 2.0f) << static_cast<int>(c.v);
  }
  // Changing one alignment keeps the other.
  Label* label = Label::createWithTTF("ab", kDejaVuSans, 20.0f, Size(200.0f, 100.0f), TextHAlignment::RIGHT,
                                      TextVAlignment::BOTTOM);
  label->setHorizontalAlignment(TextHAlignment::CENTER);
  EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
  label->setVerticalAlignment(TextVAlignment::TOP);
  EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
  // (0, 0) returns to the natural size.
  label->setDimensions(0.0f, 0.0f);
  EXPECT_EQ(label->getContentSize(), probe->getContentSize());
}

TEST_F(LabelTest, AKerningPairMovesItsSecondCharacterAndNoOther) {
  // "T" and "a" are a kerning pair of DejaVu Sans; "a" and "p" are not. Each letter's distance
  // from the one before is that one's advance plus the pair's kerning.
  Label* label = Label::createWithTTF("Tap", kDejaVuSans, 40.0f);
  ASSERT_NE(label, nullptr);
  FontAtlas* atlas = label->getFontAtlas();
  ASSERT_NE(atlas, nullptr);
  ASSERT_LT(atlas->getKerning(U'T', U'a'), -0.5f);
  ASSERT_EQ(atlas->getKerning(U'a', U'p'), 0.0f);
  const char32_t text[] = {U'T', U'a', U'p'};
  FontLetterDefinition defs[3];
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(text[i], defs[i]));
  // A label made at its font's size draws its glyphs one to one.
  for (int i = 1; i < 3; ++i) {
    Sprite* previous = label->getLetter(i - 1);
    Sprite* letter = label->getLetter(i);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(letter, nullptr);
    const float previousPen = previous->getPositionX() - previous->getContentSize().width / 2.0f - defs[i - 1].offsetX;
    const float pen = letter->getPositionX() - letter->getContentSize().width / 2.0f - defs[i].offsetX;
    EXPECT_NEAR(pen - previousPen, defs[i - 1].xAdvance + atlas->getKerning(text[i - 1], text[i]), 0.01f) << "letter " << i;
  }
}

TEST_F(LabelTest, AFontAnswersEachKerningPairAlikeWhateverWasAskedBefore) {
  // Two fonts of one file and size, asked the same pairs in opposite orders and twice over, then
  // again after more distinct pairs than a font keeps: a pair's answer must never be another's.
  FontFreeType* forward = FontFreeType::create(kDejaVuSans, 40.0f, 0);
  FontFreeType* backward = FontFreeType::create(kDejaVuSans, 40.0f, 0);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(backward, nullptr);
  const std::pair<char32_t, char32_t> pairs[] = {{U'T', U'a'}, {U'a', U'T'}, {U'a', U'p'}, {U'A', U'V'},
                                                 {U'V', U'A'}, {U'L', U'T'}, {U'T', U'T'}, {U'y', U'.'}};
  std::vector<float> answers;
  for (const auto& [left, right] : pairs)
    answers.push_back(forward->getKerning(left, right));
  ASSERT_LT(answers[0], -0.5f) << "T a is a kerning pair of DejaVu Sans";
  ASSERT_EQ(answers[2], 0.0f) << "a p is not";
  for (size_t i = std::size(pairs); i-- > 0;)
    EXPECT_EQ(backward->getKerning(pairs[i].first, pairs[i].second), answers[i]) << "pair " << i;
  for (size_t i = 0; i < std::size(pairs); ++i)
    EXPECT_EQ(forward->getKerning(pairs[i].first, pairs[i].second), answers[i]) << "pair " << i << " asked again";
  for (char32_t left = 0x4e00; left < 0x4e00 + 300; ++left)
    for (char32_t right = U'a'; right < U'a' + 240; ++right)
      forward->getKerning(left, right);
  for (size_t i = 0; i < std::size(pairs); ++i)
    EXPECT_EQ(forward->getKerning(pairs[i].first, pairs[i].second), answers[i]) << "pair " << i << " after many";
}

TEST_F(LabelTest, LettersAreHandedOutOnceAndOnlyForCharactersOfTheText) {
  Label* label = Label::createWithTTF("a b\nc", kDejaVuSans, 20.0f);
  ASSERT_NE(label, nullptr);
  struct Case {
    int index;
    bool exists;
  };
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{3, false}, Case{4, true}, Case{5, false}}) {
    EXPECT_EQ(label->getLetter(c.index) != nullptr, c.exists) << c.index;
  }
  EXPECT_EQ(label->getLetter(0), label->getLetter(0));
  // A shorter text takes the letters past its end away.
  Sprite* c = label->getLetter(4);
  EXPECT_EQ(c->getParent(), label);
  label->setString("a");
  EXPECT_EQ(label->getLetter(4), nullptr);
  EXPECT_EQ(label->getChildrenCount(), 1u);
  // A system-font label has no letters.
  Label* system = Label::createWithSystemFont("abc", "Thonburi", 20.0f);
  EXPECT_EQ(system->getLetter(0), nullptr);
}

TEST_F(LabelTest, KindsAndFontSizesAreReadable) {
  Label* label = Label::create();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
  label->setSystemFontSize(17.0f);
  EXPECT_EQ(label->getRenderingFontSize(), 17.0f);
  ASSERT_TRUE(label->setTrueTypeConfig(TTFConfig(kDejaVuSans, 15.0f)));
  EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
  EXPECT_EQ(label->getRenderingFontSize(), 15.0f);
  label->setSystemFontName("Monaco");
  EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
  EXPECT_EQ(label->getSystemFontName(), "Monaco");
  EXPECT_EQ(label->getRenderingFontSize(), 17.0f);
}

TEST_F(LabelTest, SystemFontNamesWithoutAFileStillDrawText) {
  for (const char* name : {"Thonburi", "Verdana", "Monaco", "fonts/Marker Felt.ttf", "No Such Font"}) {
    Label* label = Label::createWithSystemFont("Vandrel", name, 20.0f);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_GT(label->getContentSize().width, 40.0f) << name;
    EXPECT_GT(label->getContentSize().height, 15.0f) << name;
  }
  // The monospaced stand-in gives every character the same width.
  Label* narrow = Label::createWithSystemFont("iiii", "Monaco", 20.0f);
  Label* wide = Label::createWithSystemFont("WWWW", "Monaco", 20.0f);
  EXPECT_EQ(narrow->getContentSize().width, wide->getContentSize().width);
}

TEST_F(LabelTest, EffectsAreRecorded) {
  Label* label = Label::createWithTTF("x", kDejaVuSans, 20.0f);
  ASSERT_NE(label, nullptr);
  // An outline of width 0 is not turned on...
  label->enableOutline(Color4B(255, 0, 0, 255), 0);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
  label->enableOutline(Color4B(255, 0, 0, 255), 2);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
  EXPECT_EQ(label->getOutlineSize(), 2);
  EXPECT_EQ(label->getEffectColor().r, 1.0f);
  EXPECT_EQ(label->getFontAtlas()->getOutlineSize(), 2);
  // ...but one already on takes a new colour with width 0 and keeps its width.
  label->enableOutline(Color4B(0, 0, 255, 255), 0);
  EXPECT_EQ(label->getOutlineSize(), 2);
  EXPECT_EQ(label->getEffectColor().b, 1.0f);

  label->enableShadow(Color4B(0, 0, 0, 128), Size(3.0f, -4.0f), 2);
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(label->getShadowOffset(), Size(3.0f, -4.0f));
  EXPECT_EQ(label->getShadowBlurRadius(), 2.0f);
  EXPECT_NEAR(label->getShadowColor().a, 128.0f / 255.0f, 1e-6f);

  label->enableGlow(Color4B(0, 255, 0, 255));
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
  label->disableEffect();
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
  EXPECT_FALSE(label->isShadowEnabled());
  EXPECT_EQ(label->getFontAtlas()->getOutlineSize(), 0);

  // Glow is for TrueType only; bold and italics apply once.
  Label* system = Label::createWithSystemFont("x", "Verdana", 20.0f);
  system->enableGlow(Color4B(0, 255, 0, 255));
  EXPECT_EQ(system->getLabelEffectType(), LabelEffect::NORMAL);
  const float kerning = label->getAdditionalKerning();
  label->enableBold();
  label->enableBold();
  EXPECT_EQ(label->getAdditionalKerning(), kerning + 1.0f);
  EXPECT_TRUE(label->isShadowEnabled());
  label->enableItalics();
  label->enableItalics();
  EXPECT_EQ(label->getRotationSkewX(), 12.0f);
}

TEST_F(LabelTest, LabelsOfOneFontShareAnAtlasThatAPurgeReleases) {
  Label* a = Label::createWithTTF("abc", kDejaVuSans, 21.0f);
  Label* b = Label::createWithTTF("xyz", kDejaVuSans, 21.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 1u);
  const Size before = a->getContentSize();

  FontAtlasCache::purgeCachedData();
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
  // The labels fetch their atlas again at their next layout, and lay out as before.
  a->setString("abcd");
  a->setString("abc");
  EXPECT_EQ(a->getContentSize(), before);
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 1u);
  FontLetterDefinition definition;
  EXPECT_TRUE(a->getFontAtlas()->getLetterDefinitionForChar(U'a', definition));
}

// A label made and given another size within one frame (as a layout's button gets its font, then
// its size) leaves the cache with the atlases still shown only, and with none once it goes: an
// atlas kept for nobody would outlive the program's last label.
TEST_F(LabelTest, AnAtlasLeavesTheCacheWithItsLastLabelEvenInTheFrameItWasMadeIn) {
  Label* label = Label::createWithTTF("Back", kDejaVuSans, 12.0f);
  ASSERT_NE(label, nullptr);
  label->retain();
  ASSERT_TRUE(label->setTrueTypeConfig(TTFConfig(kDejaVuSans, 22.0f)));
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 1u) << "the 12-point atlas went with the change";
  label->release();
  PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
}

TEST_F(LabelTest, AnAtlasPageGrowsAsItFillsAndKeepsItsGlyphsWhereTheyWere) {
  FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVuSans, 40.0f));
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->prepareLetterDefinitions(U"a"));
  ASSERT_EQ(atlas->getPageCount(), 1u);
  EXPECT_EQ(atlas->getTexture(0)->getPixelsHigh(), 64);
  FontLetterDefinition before;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'a', before));
  std::u32string printable;
  for (char32_t c = 32; c < 127; ++c) {
    printable += c;
  }
  ASSERT_TRUE(atlas->prepareLetterDefinitions(printable));
  EXPECT_EQ(atlas->getPageCount(), 1u);
  EXPECT_GT(atlas->getTexture(0)->getPixelsHigh(), 64);
  EXPECT_LE(atlas->getTexture(0)->getPixelsHigh(), FontAtlas::kPageSize);
  FontLetterDefinition after;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'a', after));
  EXPECT_EQ(after.U, before.U);
  EXPECT_EQ(after.V, before.V);
  // Every glyph lies inside its page.
  for (char32_t c : printable) {
    FontLetterDefinition definition;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, definition));
    Texture2D* page = atlas->getTexture(definition.textureID);
    ASSERT_NE(page, nullptr);
    EXPECT_LE(definition.V + definition.height, static_cast<float>(page->getPixelsHigh())) << char(c);
    EXPECT_LE(definition.U + definition.width, static_cast<float>(page->getPixelsWide())) << char(c);
  }
}

TEST_F(LabelTest, TheFreeTypeLibraryStopsOnlyWhenNoFontIsAlive) {
  FontFreeType* font = FontFreeType::create(kDejaVuSans, 16.0f, 0);
  ASSERT_NE(font, nullptr);
  font->retain();
  EXPECT_TRUE(FontFreeType::isFreeTypeStarted());
  FontFreeType::shutdownFreeType();
  // Still in use: the glyphs render.
  FontFreeType::GlyphBitmap glyph;
  EXPECT_TRUE(font->renderCharacter(U'A', glyph));
  EXPECT_TRUE(FontFreeType::isFreeTypeStarted());
  PoolManager::getInstance()->getCurrentPool()->clear();
  FontAtlasCache::purgeCachedData();
  font->release();
  EXPECT_FALSE(FontFreeType::isFreeTypeStarted());
}

TEST_F(LabelTest, AnOutlinedGlyphHasItsFillInsideAWiderRing) {
  FontFreeType* plain = FontFreeType::create(kDejaVuSans, 32.0f, 0);
  FontFreeType* outlined = FontFreeType::create(kDejaVuSans, 32.0f, 3);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(outlined, nullptr);
  FontFreeType::GlyphBitmap a;
  FontFreeType::GlyphBitmap b;
  ASSERT_TRUE(plain->renderCharacter(U'O', a));
  ASSERT_TRUE(outlined->renderCharacter(U'O', b));
  EXPECT_NEAR(b.width, a.width + 6, 1);
  EXPECT_NEAR(b.height, a.height + 6, 1);
  int fill = 0;
  int ringOnly = 0;
  for (size_t i = 0; i + 1 < b.pixels.size(); i += 2) {
    fill += b.pixels[i] > 128 ? 1 : 0;
    ringOnly += b.pixels[i] == 0 && b.pixels[i + 1] > 128 ? 1 : 0;
    EXPECT_GE(b.pixels[i + 1] + 8, b.pixels[i]);  // the ring covers the fill
  }
  EXPECT_GT(fill, 50);
  EXPECT_GT(ringOnly, 50);
  // A space has an advance and no picture; a character the font lacks has neither.
  FontFreeType::GlyphBitmap space;
  EXPECT_FALSE(plain->renderCharacter(U' ', space));
  EXPECT_GT(space.advance, 0.0f);
  FontFreeType::GlyphBitmap missing;
  EXPECT_FALSE(plain->renderCharacter(U'\U0010FFFD', missing));
  EXPECT_EQ(missing.advance, 0.0f);
}

}  // namespace
}  // namespace ax::testing
