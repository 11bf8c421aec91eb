/*
 * Checks the dots-per-inch figures and the text bitmaps that Device hands out. The text tests
 * share a fixture: SetUp fills one font definition, a test changes the fields it is about, and
 * render turns text into a Bitmap holding the pixels and the three output values. Expected sizes
 * come from laying out the same text with TextLayout, and expected pixels often come from a second
 * render with plainer settings, so few numbers are tied to glyph shapes. inkOf reduces a bitmap to
 * the rectangle that was drawn on, for tests about position. The main screen and the device idiom
 * are shared by the whole process, so the test that changes them puts them back at its end.
 */
#include "platform/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontDefinition.h"
#include "platform/linux/device/DeviceInfo.h"
#include "platform/linux/text/SystemFont.h"
#include "platform/linux/text/TextLayout.h"
#include "platform/linux/view/Screen.h"

namespace {

using ax::Device;
using Align = ax::Device::TextAlign;

TEST(DeviceDpiTest, ScaleTimesDensityOfTheDeviceClass) {
  // Each class has its own density at scale 1: 163 for a phone, 132 for a tablet and 160 for the
  // rest. The result is a whole number that is not rounded up: 1.5 × 163 = 244.5 gives 244. A
  // scale of zero or below counts as 1, so 0 on a tablet gives 132 and -1 on a phone gives 163.
  struct Case {
    float scale;
    Device::DeviceClass deviceClass;
    int dpi;
  };
  for (const Case& c : {Case{3.0f, Device::DeviceClass::Phone, 489}, Case{2.0f, Device::DeviceClass::Tablet, 264},
                        Case{1.0f, Device::DeviceClass::Other, 160}, Case{2.0f, Device::DeviceClass::Other, 320},
                        Case{1.5f, Device::DeviceClass::Phone, 244}, Case{0.0f, Device::DeviceClass::Tablet, 132},
                        Case{-1.0f, Device::DeviceClass::Phone, 163}}) {
    EXPECT_EQ(Device::getDPI(c.scale, c.deviceClass), c.dpi) << c.scale;
  }
}

TEST(DeviceDpiTest, MainScreenDefaultsToATabletAtScaleTwo) {
  ax::Screen& screen = ax::Screen::getMain();
  ax::DeviceInfo& device = ax::DeviceInfo::getCurrent();
  // Kept as a copy so that the last configure can restore the screen. The first expectation, 2 ×
  // 132 = 264, holds only while no earlier test has left the screen or the idiom changed.
  const ax::Screen::Options tablet = screen.getOptions();
  EXPECT_EQ(Device::getDPI(), 264);
  ax::Screen::Options phone;
  // Only the scale enters the expected values: 3 × 163 = 489 for the phone idiom, then 3 × 160 =
  // 480 for Other on the same screen.
  phone.pixelWidth = 2532;
  phone.pixelHeight = 1170;
  phone.scale = 3.0;
  ASSERT_TRUE(screen.configure(phone));
  device.setIdiom(ax::DeviceInfo::Idiom::Phone);
  EXPECT_EQ(Device::getDPI(), 489);
  device.setIdiom(ax::DeviceInfo::Idiom::Other);
  EXPECT_EQ(Device::getDPI(), 480);
  device.setIdiom(ax::DeviceInfo::Idiom::Pad);
  ASSERT_TRUE(screen.configure(tablet));
}

// One rendered bitmap.
struct Bitmap {
  ax::Data data;
  // The -1 sizes and the false flag are values no successful render leaves behind, so a test can
  // tell from them that a failed call wrote nothing.
  int width = -1;
  int height = -1;
  bool premultiplied = false;

  // Pixels are four bytes each, alpha last, in rows without padding, so the offset is (y × width +
  // x) × 4. In a bitmap 10 wide, pixel (3, 2) starts at byte 92. Nothing is range-checked: the
  // data must be non-null and x and y inside the bitmap.
  const uint8_t* pixel(int x, int y) const { return data.getBytes() + (static_cast<size_t>(y) * width + x) * 4; }
  uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }
};

// The smallest rectangle holding every pixel with some alpha.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  // Testing the columns is enough, because inkOf leaves left at the width and right at 0 when it
  // finds no ink.
  bool empty() const { return right <= left; }
};

Ink inkOf(const Bitmap& bitmap) {
  // The edges start inside out, so the first pixel with ink sets all four. A single inked pixel at
  // (3, 2) gives left 3, top 2, right 4, bottom 3.
  Ink ink{bitmap.width, bitmap.height, 0, 0};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.alpha(x, y) != 0) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
  }
  return ink;
}

class DeviceTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running, so the tests can use the font
    // without checking for null.
    if (ax::SystemFont::findFont("DejaVuSans", 24.0f) == nullptr) {
      GTEST_SKIP() << "the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
    }
    definition._fontName = "DejaVuSans";
    definition._fontSize = 24;
    // A zero width or height means no box in that direction; the bitmap then takes its size from
    // the text.
    definition._dimensions = ax::Size(0, 0);
    definition._fontFillColor = ax::Color3B(255, 255, 255);
    definition._fontAlpha = 255;
    definition._enableWrap = true;
    definition._overflow = 0;
  }

  // Reads the fixture's definition at the moment of the call, so a test changes a field and
  // renders again to see the effect.
  Bitmap render(std::string_view text, Align align = Align::TOP_LEFT) const { return render(text, definition, align); }

  static Bitmap render(std::string_view text, const ax::FontDefinition& def, Align align = Align::TOP_LEFT) {
    Bitmap bitmap;
    // Device writes the size and the flag through references straight into the Bitmap, whose
    // starting values survive if the call fails.
    bitmap.data = Device::getTextureDataForText(text, def, align, bitmap.width, bitmap.height, bitmap.premultiplied);
    return bitmap;
  }

  // The measured size of a text in DejaVu Sans, rounded up, as the renderer must size it.
  static std::pair<int, int> measured(std::u32string_view text, float size, float width = 10000.0f) {
    // A limit of 10000 is far beyond the texts measured here, so by default only line feeds break
    // lines. Passing a width makes the layout wrap there.
    const ax::TextLayout layout(ax::SystemFont::findFont("DejaVuSans", size), text, ax::TextLayout::Alignment::Left,
                                width, 10000.0f);
    return {static_cast<int>(std::ceil(layout.getWidth())), static_cast<int>(std::ceil(layout.getHeight()))};
  }

  ax::FontDefinition definition;
};

TEST_F(DeviceTextTest, FailsQuietlyAndLeavesTheOutputsAlone) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"stray continuation byte", "ab\x80"},
      {"truncated sequence", "ab\xC3"},
      {"overlong form", "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"only spaces: nothing to measure", "   "},
      {"only a line feed", "\n"},
  };
  for (const auto& c : cases) {
    Bitmap bitmap = render(c.text);
    EXPECT_TRUE(bitmap.data.isNull()) << c.name;
    EXPECT_EQ(bitmap.width, -1) << c.name;
    EXPECT_EQ(bitmap.height, -1) << c.name;
    EXPECT_FALSE(bitmap.premultiplied) << c.name;
  }
  // A box larger than any texture: refused with a warning instead of a huge allocation.
  definition._dimensions = ax::Size(20000, 40);
  // The warning goes to standard output, so capturing has to start before the render and end
  // before the text is searched.
  testing::internal::CaptureStdout();
  Bitmap huge = render("Hello");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(huge.data.isNull());
  EXPECT_EQ(huge.width, -1);
  EXPECT_NE(out.find("Device: a text bitmap of 20000 x 40 pixels is larger than a texture can be"), std::string::npos)
      << out;
}

TEST_F(DeviceTextTest, WithoutABoxTheBitmapIsTheMeasuredText) {
  struct Case {
    std::string text;
    std::u32string wide;
  };
  for (const Case& c : {Case{"Hello", U"Hello"}, Case{"Zwölf Boxkämpfer jagen Viktor", U"Zwölf Boxkämpfer jagen Viktor"},
                        Case{"two\nlines", U"two\nlines"}}) {
    Bitmap bitmap = render(c.text);
    ASSERT_FALSE(bitmap.data.isNull()) << c.text;
    EXPECT_TRUE(bitmap.premultiplied);
    // Width and height are compared as one pair, and the UTF-32 copy of the text must match the
    // UTF-8 one, or the two sides would measure different strings.
    EXPECT_EQ(std::pair(bitmap.width, bitmap.height), measured(c.wide, 24.0f)) << c.text;
    // Widening the first factor makes the whole product 64-bit.
    EXPECT_EQ(bitmap.data.getSize(), int64_t{bitmap.width} * bitmap.height * 4);
  }
  // DejaVu Sans lines are 2384/2048 em apart: 27.94 pixels at 24, rounded up per bitmap.
  EXPECT_EQ(render("Hello").height, 28);
  // Two lines are 2 × 27.9375 = 55.875 pixels high, which rounds up to 56.
  EXPECT_EQ(render("two\nlines").height, 56);
}

TEST_F(DeviceTextTest, AlignmentPlacesTheTextRectangleInTheBox) {
  const Bitmap topLeft = render("Hello");
  ASSERT_FALSE(topLeft.data.isNull());
  // A box larger by even amounts, so that every placement falls on whole pixels.
  const int boxW = topLeft.width + 100;
  // The spare room is 100 × 40, so a centred text moves by 50 and 20 and one at the right or
  // bottom by 100 and 40. An odd surplus would put the centre on half a pixel, and the bytes would
  // no longer match.
  const int boxH = topLeft.height + 40;
  definition._dimensions = ax::Size(static_cast<float>(boxW), static_cast<float>(boxH));
  struct Case {
    Align align;
    int x;
    int y;
  };
  // The two alignments cast from raw numbers are expected to land where TOP_LEFT does.
  for (const Case& c : {Case{Align::TOP_LEFT, 0, 0}, Case{Align::TOP, 50, 0}, Case{Align::TOP_RIGHT, 100, 0},
                        Case{Align::LEFT, 0, 20}, Case{Align::CENTER, 50, 20}, Case{Align::RIGHT, 100, 20},
                        Case{Align::BOTTOM_LEFT, 0, 40}, Case{Align::BOTTOM, 50, 40}, Case{Align::BOTTOM_RIGHT, 100, 40},
                        Case{static_cast<Align>(0x00), 0, 0}, Case{static_cast<Align>(0x44), 0, 0}}) {
    const Bitmap boxed = render("Hello", c.align);
    // Without a box the bitmap is the text rectangle (the line aligned inside it as well).
    ax::FontDefinition unboxed = definition;
    unboxed._dimensions = ax::Size(0, 0);
    // Rendered with the same alignment as the boxed text, so that the place in the box is the only
    // thing that can differ.
    const Bitmap alone = render("Hello", unboxed, c.align);
    ASSERT_EQ(alone.width, topLeft.width);
    ASSERT_EQ(boxed.width, boxW);
    ASSERT_EQ(boxed.height, boxH);
    // The boxed bitmap is the lone text moved by the offset, and nothing else.
    int differences = 0;
    for (int y = 0; y < boxH; ++y) {
      for (int x = 0; x < boxW; ++x) {
        // Turns a box position into one in the lone bitmap: with an offset of 50, box column 60 is
        // text column 10. Positions that fall outside it must be fully transparent, with all four
        // bytes zero.
        const int ax = x - c.x;
        const int ay = y - c.y;
        const bool inside = ax >= 0 && ay >= 0 && ax < alone.width && ay < alone.height;
        const uint8_t expected[4] = {0, 0, 0, 0};
        const uint8_t* want = inside ? alone.pixel(ax, ay) : expected;
        // Differences are counted rather than expected one by one, so a misplaced text gives one
        // failure instead of thousands.
        differences += std::memcmp(boxed.pixel(x, y), want, 4) != 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(differences, 0) << "align 0x" << std::hex << static_cast<int>(c.align);
  }
}

TEST_F(DeviceTextTest, CentredTextInA200By50BoxStartsHalfTheSpareRoomIn) {
  // The text rectangle of "Centred" is textW × 28; its ink lies inside (xOff, yOff) + that.
  const auto [textW, textH] = measured(U"Centred", 24.0f);
  definition._dimensions = ax::Size(200, 50);
  const Bitmap boxed = render("Centred", Align::CENTER);
  ASSERT_EQ(boxed.width, 200);
  ASSERT_EQ(boxed.height, 50);
  const Ink ink = inkOf(boxed);
  // The ink must lie within the centred text rectangle. Its height is 28, so yOff is (50 - 28) / 2
  // = 11 and the ink may cover rows 11 to 38. Floor and ceil widen the bounds where half a pixel
  // is left over.
  const float xOff = (200.0f - static_cast<float>(textW)) * 0.5f;
  const float yOff = (50.0f - static_cast<float>(textH)) * 0.5f;
  EXPECT_GE(ink.left, static_cast<int>(std::floor(xOff)));
  EXPECT_LE(ink.right, static_cast<int>(std::ceil(xOff + static_cast<float>(textW))));
  EXPECT_GE(ink.top, static_cast<int>(std::floor(yOff)));
  EXPECT_LE(ink.bottom, static_cast<int>(std::ceil(yOff + static_cast<float>(textH))));
  // Centred: the margins differ by at most a couple of pixels (glyph side bearings).
  EXPECT_LE(std::abs(ink.left - (200 - ink.right)), 3);
}

TEST_F(DeviceTextTest, OverflowRulesDecideWhereTheTextWraps) {
  const std::string text = "alpha beta gamma";
  // One pixel more than "alpha beta" needs, so two words fit on a line and the third has to wrap.
  const int width = measured(U"alpha beta", 24.0f).first + 1;
  const int oneLine = measured(U"alpha beta gamma", 24.0f).first;
  struct Case {
    const char* name;
    int overflow;
    bool wrap;
    ax::Size box;
    int expectedWidth;
    int expectedHeight;
    int inkLines;  // lines of text drawn
  };
  // A line is 28 pixels high after rounding and two are 56. In a box 40 high, overflow 0 drops the
  // second line because it does not fit whole. Overflow 1 still lays it out, and the box cuts it
  // at row 40 after its upper part is drawn, hence two bands of ink in the same height.
  const std::vector<Case> cases = {
      {"box width, no height: wraps", 0, true, ax::Size(static_cast<float>(width), 0), width, 56, 2},
      {"box width wraps even without enableWrap", 0, false, ax::Size(static_cast<float>(width), 0), width, 56, 2},
      {"box height keeps whole lines only", 0, true, ax::Size(static_cast<float>(width), 40), width, 40, 1},
      {"clamp with wrap: wraps in the box width", 1, true, ax::Size(static_cast<float>(width), 0), width, 56, 2},
      {"clamp without wrap: one line, cut by the box", 1, false, ax::Size(static_cast<float>(width), 0), width, 28, 1},
      {"clamp ignores the box height when measuring", 1, true, ax::Size(static_cast<float>(width), 40), width, 40, 2},
      {"no box: one line", 0, true, ax::Size(0, 0), oneLine, 28, 1},
  };
  for (const auto& c : cases) {
    definition._overflow = c.overflow;
    definition._enableWrap = c.wrap;
    definition._dimensions = c.box;
    const Bitmap bitmap = render(text);
    ASSERT_FALSE(bitmap.data.isNull()) << c.name;
    EXPECT_EQ(bitmap.width, c.expectedWidth) << c.name;
    EXPECT_EQ(bitmap.height, c.expectedHeight) << c.name;
    // Count the bands of rows with ink.
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < bitmap.height; ++y) {
      bool any = false;
      for (int x = 0; x < bitmap.width && !any; ++x) {
        any = bitmap.alpha(x, y) != 0;
      }
      // A band begins where a row with ink follows one without. Two lines with a blank gap between
      // them count as 2, and a line cut short by the bottom edge still counts.
      bands += any && !previous ? 1 : 0;
      previous = any;
    }
    EXPECT_EQ(bands, c.inkLines) << c.name;
  }
}

TEST_F(DeviceTextTest, ShrinkDrawsAtTheLargestWholeSizeThatFits) {
  struct Case {
    const char* name;
    std::u32string wide;
    std::string text;
    bool wrap;
    ax::Size box;
  };
  const std::vector<Case> cases = {
      {"one line into a narrow box", U"A rather long caption", "A rather long caption", false, ax::Size(120, 40)},
      {"wrapped into a short box", U"A rather long caption", "A rather long caption", true, ax::Size(150, 40)},
      {"fits already", U"Hi", "Hi", false, ax::Size(200, 60)},
  };
  definition._fontSize = 40;
  definition._overflow = 2;
  definition._stroke._strokeColor = ax::Color3B(0, 0, 255);
  definition._stroke._strokeSize = 2.0f;
  for (const auto& c : cases) {
    for (bool outlined : {false, true}) {
      // The outline shrinks with the text.
      definition._stroke._strokeEnabled = outlined;
      definition._enableWrap = c.wrap;
      definition._dimensions = c.box;
      // The expected size: the first from 40 down whose layout fits the box.
      int size = 40;
      // Repeats the search with TextLayout alone. A box 40 high rules out every size above 34 by
      // height: 34 gives 39.6 pixels and 35 gives 40.7. "Hi" is 46.6 high at 40 and its box is 60,
      // so it stays at 40.
      for (; size > 0; --size) {
        // Without wrapping the width is left practically open, so the text stays on one line and
        // its full width is what has to fit.
        const ax::TextLayout layout(ax::SystemFont::findFont("DejaVuSans", static_cast<float>(size)), c.wide,
                                    ax::TextLayout::Alignment::Left, c.wrap ? c.box.width : 10000.0f, 10000.0f);
        if (layout.getWidth() <= c.box.width && layout.getHeight() <= c.box.height) {
          break;
        }
      }
      ASSERT_GT(size, 0) << c.name;
      const Bitmap shrunk = render(c.text);
      ASSERT_FALSE(shrunk.data.isNull()) << c.name;
      EXPECT_EQ(shrunk.width, static_cast<int>(c.box.width)) << c.name;
      EXPECT_EQ(shrunk.height, static_cast<int>(c.box.height)) << c.name;
      // Drawn exactly as the same text at that size in the same box without shrinking.
      ax::FontDefinition plain = definition;
      // The copy keeps the box, the wrapping and the stroke settings; only the overflow rule and
      // the font size differ.
      plain._overflow = 0;
      plain._fontSize = size;
      const Bitmap reference = render(c.text, plain);
      ASSERT_EQ(reference.width, shrunk.width) << c.name;
      ASSERT_EQ(reference.height, shrunk.height) << c.name;
      // Both sizes are asserted equal first, because the comparison reads as many bytes from the
      // reference as the shrunk bitmap has.
      const int differences =
          std::memcmp(shrunk.data.getBytes(), reference.data.getBytes(), static_cast<size_t>(shrunk.data.getSize()));
      EXPECT_EQ(differences, 0) << c.name << (outlined ? ", outlined" : "") << " (size " << size << ")";
    }
  }
}

TEST_F(DeviceTextTest, ShrinkingToNothingFails) {
  definition._overflow = 2;
  // Even at size 1 a line is about 1.16 pixels high, more than the box allows, so no whole size is
  // left to try.
  definition._dimensions = ax::Size(4, 1);
  Bitmap bitmap = render("Cannot fit");
  EXPECT_TRUE(bitmap.data.isNull());
  EXPECT_EQ(bitmap.width, -1);
}

TEST_F(DeviceTextTest, ColoursArePremultiplied) {
  definition._fontFillColor = ax::Color3B(255, 128, 0);
  definition._fontAlpha = 128;
  const Bitmap bitmap = render("Mm");
  ASSERT_FALSE(bitmap.data.isNull());
  int maxAlpha = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const uint8_t* p = bitmap.pixel(x, y);
      // Premultiplied channels cannot exceed alpha. For this colour a fully covered pixel has red
      // 128, green about 64 and blue 0, and edge pixels keep that order at lower values.
      ASSERT_LE(p[0], p[3]);
      ASSERT_LE(p[1], p[0]);
      ASSERT_EQ(p[2], 0);
      maxAlpha = std::max<int>(maxAlpha, p[3]);
    }
  }
  // The peak is the font alpha itself, reached where a glyph covers a whole pixel. A higher value
  // would mean that overlapping drawing had added up.
  EXPECT_EQ(maxAlpha, 128);
}

TEST_F(DeviceTextTest, StrokeOutlinesTheGlyphsUnderTheFill) {
  // The glyph is large so that the strokes on both sides of the stem leave a gap between them; at
  // a small size they would meet and hide the hollow middle.
  definition._fontSize = 64;
  definition._stroke._strokeEnabled = true;
  definition._stroke._strokeColor = ax::Color3B(255, 0, 0);
  definition._stroke._strokeAlpha = 255;
  definition._stroke._strokeSize = 4.0f;
  definition._fontAlpha = 0;  // outline only
  const Bitmap outline = render("I");
  ASSERT_FALSE(outline.data.isNull());
  const Ink ink = inkOf(outline);
  ASSERT_FALSE(ink.empty());
  // The middle of the stem is hollow; its edges are red.
  const int midY = (ink.top + ink.bottom) / 2;
  const int midX = (ink.left + ink.right) / 2;
  EXPECT_EQ(outline.alpha(midX, midY), 0);
  // Two pixels in from the outermost ink lies within the 4-pixel stroke and clear of its softened
  // edge, so full alpha can be expected.
  const uint8_t* edge = outline.pixel(ink.left + 2, midY);
  EXPECT_EQ(edge[3], 255);
  EXPECT_EQ(edge[0], 255);
  EXPECT_EQ(edge[1], 0);

  // With a white fill the stem is white, and the outline still reaches past the fill's ink.
  definition._fontAlpha = 255;
  const Bitmap both = render("I");
  // The middle found in the outline render is used again here, which relies on both bitmaps
  // placing the glyph at the same spot.
  const uint8_t* middle = both.pixel(midX, midY);
  EXPECT_EQ(middle[0], 255);
  EXPECT_EQ(middle[1], 255);
  EXPECT_EQ(middle[3], 255);
  definition._stroke._strokeEnabled = false;
  const Ink fillOnly = inkOf(render("I"));
  EXPECT_LT(ink.left, fillOnly.left);
  EXPECT_GT(ink.right, fillOnly.right);
}

TEST_F(DeviceTextTest, FontNamesAndFontFilePathsChooseTheSameFace) {
  // Copies the bytes out, so that results outlive their bitmaps and can be compared by value,
  // length included.
  const auto pixelsOf = [this](const char* fontName) {
    ax::FontDefinition def = definition;
    def._fontName = fontName;
    Bitmap bitmap = render("Bold?", def);
    return std::vector<uint8_t>(bitmap.data.getBytes(), bitmap.data.getBytes() + bitmap.data.getSize());
  };
  const auto bold = pixelsOf("DejaVuSans-Bold");
  EXPECT_EQ(pixelsOf("fonts/folder/DejaVuSans-Bold.ttf"), bold);
  EXPECT_EQ(pixelsOf("DejaVu Sans Bold"), bold);
  // Without this the two checks above could pass because each bold name had fallen back to the
  // same regular face.
  EXPECT_NE(pixelsOf("DejaVuSans"), bold);
  // An unknown name falls back to the system font.
  auto system = ax::SystemFont::systemFont(24.0f);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(pixelsOf("No Such Font"), pixelsOf(system->getPostScriptName().c_str()));
}

TEST_F(DeviceTextTest, ALineIsNeverDrawnTallerThanTheVisibleHeight) {
  const auto pixelsOf = [](const Bitmap& bitmap) {
    return std::vector<uint8_t>(bitmap.data.getBytes(), bitmap.data.getBytes() + bitmap.data.getSize());
  };
  struct Case {
    const char* name;
    int fontSize;
    float visibleHeight;
    int drawnSize;  // the size the text must be drawn at, as measured
  };
  // A visible height of 0 sets no limit, and a height equal to the limit still fits: 28 against 28
  // leaves the size at 24. A drawn size of -1 marks the cases where only a range is checked.
  const std::vector<Case> cases = {
      {"no limit", 300, 0.0f, 300},
      {"a line that fits stays as it is", 24, 100.0f, 24},
      {"a line that just fits stays as it is", 24, static_cast<float>(measured(U"Hq", 24.0f).second), 24},
      {"a larger font is drawn at the largest size that fits", 300, 100.0f, -1},
      {"a font of thousands of points", 4118, 320.0f, -1},
  };
  for (const Case& c : cases) {
    ax::FontDefinition def = definition;
    def._fontSize = c.fontSize;
    def._visibleHeight = c.visibleHeight;
    const Bitmap bitmap = render("Hq", def);
    ASSERT_FALSE(bitmap.data.isNull()) << c.name;
    if (c.drawnSize > 0) {
      ax::FontDefinition unlimited = definition;
      unlimited._fontSize = c.drawnSize;
      const Bitmap expected = render("Hq", unlimited);
      EXPECT_EQ(bitmap.width, expected.width) << c.name;
      EXPECT_EQ(bitmap.height, expected.height) << c.name;
      EXPECT_EQ(pixelsOf(bitmap), pixelsOf(expected)) << c.name;
      continue;
    }
    // Within the limit, and lowered no more than needed.
    EXPECT_LE(bitmap.height, c.visibleHeight) << c.name;
    // With a limit of 100 the height must come out above 90. Size 85, for example, is 98.95 pixels
    // high and gives a bitmap of 99.
    EXPECT_GT(bitmap.height, c.visibleHeight * 0.9f) << c.name;
    // The width must fall as well, which shows that the font became smaller and not merely that
    // the bitmap was cut off at the limit.
    EXPECT_LT(bitmap.width, measured(U"Hq", static_cast<float>(c.fontSize)).first) << c.name;
  }
}

}  // namespace
