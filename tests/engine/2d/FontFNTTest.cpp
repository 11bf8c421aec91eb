// Bitmap fonts: the AngelCode text reader, characters outside their page, the generated font
// and the bitmap-font and character-map labels built on them.
#include <gtest/gtest.h>

#include <string>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "engine/2d/TextFixtures.h"

namespace ax::testing {
namespace {

// Checks bitmap fonts from the text up: font descriptions are parsed into configurations,
// configurations give atlases, and labels are laid out from those. The static parse helper serves
// the tests that write their own text, while the others load font files. Configurations and
// atlases are held in process-wide caches, so the teardown first empties the autorelease pool,
// then purges both caches and destroys the director, and each test starts with nothing cached.
class FontFNTTest : public ::testing::Test {
protected:
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
    Director::destroyInstance();
  }

  // Parses `text` as the file "fonts/test.fnt", muting its log lines.
  static BMFontConfiguration* parse(const std::string& text, bool* ok = nullptr) {
    auto* configuration = new BMFontConfiguration();
    // The pool takes over the reference from new, so callers must not release the result; it lives
    // until the pool is cleared. It is returned even when parsing fails, so a test can still look
    // at what was kept.
    configuration->autorelease();
    ::testing::internal::CaptureStdout();
    // The file need not exist. Its name supplies the directory put before page files, so "test
    // page.png" becomes "fonts/test page.png".
    const bool parsed = configuration->initWithText(text, "fonts/test.fnt");
    ::testing::internal::GetCapturedStdout();
    if (ok != nullptr) {
      *ok = parsed;
    }
    return configuration;
  }
};

// Describes one page of 64 x 32, the bounds that the character lines added by the tests are held
// against. These lines end in \r\n and the added ones in \n, so both endings are read. The count
// of 2 stays the same even where a test adds a single character.
constexpr const char* kHeader =
    "info face=\"Test Face\" size=20 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=24 base=19 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"test page.png\"\r\n"
    "chars count=2\r\n";

TEST_F(FontFNTTest, ReadsTheTextFormat) {
  bool ok = false;
  BMFontConfiguration* font = parse(std::string(kHeader) +
                                        "char id=65 x=1 y=2 width=10 height=12 xoffset=-1 yoffset=4 xadvance=11 page=0 chnl=15\n"
                                        "char id=66   x=12 y=2 width=9 height=12 xoffset=0 yoffset=4 xadvance=10 page=0\n"
                                        "kernings count=1\n"
                                        "kerning first=65 second=66 amount=-2\n",
                                    &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(font->fontSize, 20);
  EXPECT_EQ(font->commonHeight, 24);
  EXPECT_EQ(font->base, 19);
  ASSERT_EQ(font->pageFiles.size(), 1u);
  EXPECT_EQ(font->pageFiles.at(0), "fonts/test page.png");
  ASSERT_EQ(font->fontDefDictionary.size(), 2u);
  const BMFontDef& a = font->fontDefDictionary.at(U'A');
  EXPECT_EQ(a.rect, Rect(1, 2, 10, 12));
  EXPECT_EQ(a.xOffset, -1);
  EXPECT_EQ(a.yOffset, 4);
  EXPECT_EQ(a.xAdvance, 11);
  // A kerning key holds the first character in the upper 32 bits and the second in the lower 32,
  // so the order of the pair matters: 65, 66 is not 66, 65.
  EXPECT_EQ(font->kerning.at((uint64_t{65} << 32) | 66), -2);
}

TEST_F(FontFNTTest, BadCharactersAreSkippedAndTheRestKept) {
  struct Case {
    const char* name;
    const char* line;
    bool kept;
  };
  // The first case fills the 64 x 32 page exactly, so touching the edge is allowed. Beyond it, 60
  // + 5 = 65 passes the width and 30 + 3 = 33 passes the height. 1114112 is 0x110000, one more
  // than the last Unicode code point. A value that is no number does not cost the character its
  // place.
  const Case cases[] = {
      {"inside", "char id=65 x=0 y=0 width=64 height=32 page=0", true},
      {"past the right edge", "char id=65 x=60 y=0 width=5 height=4 page=0", false},
      {"past the bottom", "char id=65 x=0 y=30 width=4 height=3 page=0", false},
      {"negative origin", "char id=65 x=-1 y=0 width=4 height=3 page=0", false},
      {"negative size", "char id=65 x=4 y=4 width=-4 height=3 page=0", false},
      {"huge numbers", "char id=65 x=99999999999999999999 y=0 width=4 height=3 page=0", false},
      {"past Unicode", "char id=1114112 x=0 y=0 width=4 height=3 page=0", false},
      {"not a number", "char id=65 x=abc y=0 width=4 height=3 page=0", true},
      {"unterminated quote", "char id=65 x=0 y=0 width=4 height=3 page=0 letter=\"A", true},
  };
  for (const Case& c : cases) {
    // The good character B stands before the line under test, so finding it afterwards shows that
    // a bad line does not throw away what was already read.
    BMFontConfiguration* font =
        parse(std::string(kHeader) + "char id=66 x=0 y=0 width=4 height=4 page=0\n" + c.line + "\n");
    EXPECT_EQ(font->fontDefDictionary.count(U'A'), c.kept ? 1u : 0u) << c.name;
    EXPECT_EQ(font->fontDefDictionary.count(U'B'), 1u) << c.name;
  }
  // A page that does not match "common" is checked against the real page when the atlas is
  // made; here, against a smaller page.
  BMFontConfiguration* font = parse(std::string(kHeader) + "char id=65 x=20 y=0 width=10 height=10 page=0\n");
  ::testing::internal::CaptureStdout();
  // The character spans x 20 to 30, which fits the 64 wide page of the header and so survives
  // parsing, but not a page 16 wide. The call returns how many characters it dropped.
  EXPECT_EQ(font->dropCharactersOutside(0, 16, 16), 1u);
  const std::string logged = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("lies outside its 16 x 16 page; skipped"), std::string::npos) << logged;
  EXPECT_TRUE(font->fontDefDictionary.empty());
}

TEST_F(FontFNTTest, TextWithoutPagesOrCharactersIsNoFont) {
  // Starts as true so that the first false must come from the parser.
  bool ok = true;
  parse("", &ok);
  EXPECT_FALSE(ok);
  // Here a character has no page, and in the next text a page has no character; either lack alone
  // makes parsing fail.
  parse("common lineHeight=24\nchar id=65 x=0 y=0 width=1 height=1\n", &ok);
  EXPECT_FALSE(ok);
  parse("page id=0 file=\"a.png\"\n", &ok);
  EXPECT_FALSE(ok);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(FontFNT::create("fonts/no-such-font.fnt"), nullptr);
  EXPECT_EQ(Label::createWithBMFont("fonts/no-such-font.fnt", "x"), nullptr);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(FontFNTTest, TheGeneratedFontHasEveryPrintableCharacterInsideItsPage) {
  FontFNT* font = FontFNT::create(kBitmapFont);
  ASSERT_NE(font, nullptr) << kBitmapFont;
  EXPECT_EQ(font->getOriginalFontSize(), 24);
  // Printable ASCII runs from 32 to 126, which is 95 characters; the atlas below must hold the
  // same number, so none was dropped as lying outside the page.
  EXPECT_EQ(font->getConfiguration()->fontDefDictionary.size(), 95u);
  FontAtlas* atlas = font->newFontAtlas();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getDefinitionCount(), 95u);
  EXPECT_FALSE(atlas->isTrueType());
  FontLetterDefinition w;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'W', w));
  EXPECT_GT(w.width, 15.0f);
  // "AV" is a kerning pair of DejaVu Sans.
  EXPECT_LT(atlas->getKerning(U'A', U'V'), 0.0f);
  EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 1u);
  // The atlas from newFontAtlas belongs to the caller and is not left to the pool, so it is
  // released here.
  atlas->release();
}

TEST_F(FontFNTTest, BitmapFontLabelsScaleToTheAskedSize) {
  Label* own = Label::createWithBMFont(kBitmapFont, "Hello");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getLabelType(), Label::LabelType::BMFONT);
  EXPECT_EQ(own->getRenderingFontSize(), 24.0f);
  Label* doubled = Label::createWithBMFont(kBitmapFont, "Hello");
  // The font's own size is 24, so asking for 48 scales by 2 and both content dimensions double.
  // The width is allowed a wider tolerance than the height.
  ASSERT_TRUE(doubled->setBitmapFontFile(kBitmapFont, 48.0f));
  EXPECT_EQ(doubled->getRenderingFontSize(), 48.0f);
  EXPECT_NEAR(doubled->getContentSize().width, own->getContentSize().width * 2.0f, 1.0f);
  EXPECT_NEAR(doubled->getContentSize().height, own->getContentSize().height * 2.0f, 0.01f);
  EXPECT_EQ(own->getBMFontFilePath(), kBitmapFont);
}

TEST_F(FontFNTTest, CharacterMapLabelsGiveEachCharacterItsCell) {
  Label* label = Label::createWithCharMap(kDigitsMap, 16, 24, '0');
  ASSERT_NE(label, nullptr) << kDigitsMap;
  EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
  label->setString("1815");
  // Four characters of 16 give a width of 64. The five characters of the next string measure the
  // same because the letter a has no cell.
  EXPECT_EQ(label->getContentSize(), Size(64, 24));
  // Characters without a cell take no room.
  label->setString("18a15");
  EXPECT_EQ(label->getContentSize(), Size(64, 24));
  FontAtlas* atlas = label->getFontAtlas();
  struct Case {
    char32_t character;
    bool exists;
    float u;
  };
  // A cell's left edge is its distance from '0' times 16: 5 gives 80 and 9 gives 144. '/' and ':'
  // are the codes just before '0' and just after '9', so they test both ends of the map.
  for (const Case c : {Case{U'0', true, 0.0f}, Case{U'5', true, 80.0f}, Case{U'9', true, 144.0f},
                       Case{U'/', false, 0.0f}, Case{U':', false, 0.0f}}) {
    FontLetterDefinition definition;
    EXPECT_EQ(atlas->getLetterDefinitionForChar(c.character, definition), c.exists) << char(c.character);
    EXPECT_EQ(definition.U, c.u) << char(c.character);
  }
  // A cell width of zero is refused with null.
  EXPECT_EQ(Label::createWithCharMap(kDigitsMap, 0, 24, '0'), nullptr);
}

TEST_F(FontFNTTest, TheDirectorsResetEmptiesTheTextCaches) {
  Label* label = Label::createWithBMFont(kBitmapFont, "abc");
  ASSERT_NE(label, nullptr);
  Label* trueType = Label::createWithTTF("abc", kDejaVuSans, 14.0f);
  ASSERT_NE(trueType, nullptr);
  EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 1u);
  // Both labels have an atlas, but only the bitmap font has a configuration, hence 2 here and 1
  // above.
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 2u);
  // Clearing the pool first lets go of the labels, so they no longer hold their atlases when the
  // reset empties the caches.
  PoolManager::getInstance()->getCurrentPool()->clear();
  Director::getInstance()->reset();
  EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 0u);
  EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
  EXPECT_FALSE(FontFreeType::isFreeTypeStarted());
}

}  // namespace
}  // namespace ax::testing
