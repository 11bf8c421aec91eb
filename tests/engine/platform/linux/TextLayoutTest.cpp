/*
 * Checks font lookup, measuring and line breaking with a real installed font. Expected widths and
 * heights are not fixed numbers: they are derived by measuring other text in the same font, so the
 * tests hold whatever the glyph widths are. The fixture loads the font before each test and skips
 * the test if it is absent. Its helpers measure text on an unconstrained line and turn a layout's
 * line ranges back into strings.
 */
#include "platform/linux/text/TextLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ax::SystemFont;
using ax::TextLayout;

class TextLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    font = SystemFont::findFont("DejaVu Sans", 20.0f);
    // Skipping in SetUp keeps the test body from running, so the tests may use the font without a
    // null check.
    if (font == nullptr) {
      GTEST_SKIP() << "the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
    }
  }

  // The width of a text on one unconstrained line.
  float widthOf(std::u32string_view text) const {
    // The limits are far larger than any text measured here, so only explicit line breaks could
    // split it. Trailing spaces are not part of the result.
    return TextLayout(font, text, TextLayout::Alignment::Left, 10000.0f, 10000.0f).getWidth();
  }

  // Lines are half-open index ranges into the text, so the text passed here must be the one the
  // layout was made from. Trailing spaces belong to a line's range, line break characters do not.
  static std::vector<std::u32string> linesOf(const TextLayout& layout, std::u32string_view text) {
    std::vector<std::u32string> lines;
    for (const auto& line : layout.getLines()) {
      lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    return lines;
  }

  std::shared_ptr<const SystemFont> font;
};

TEST_F(TextLayoutTest, FindsFontsByPostScriptFamilyOrFullNameIgnoringCase) {
  for (const char* name : {"DejaVuSans", "dejavu sans", "DejaVu Sans"}) {
    auto found = SystemFont::findFont(name, 12.0f);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->getPostScriptName(), "DejaVuSans") << name;
  }
  auto bold = SystemFont::findFont("DejaVu Sans Bold", 12.0f);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->getPostScriptName(), "DejaVuSans-Bold");
  EXPECT_EQ(SystemFont::findFont("No Such Font At All", 12.0f), nullptr);
  // An empty name finds nothing instead of falling back to a default; systemFont is the call that
  // gives a font without a name.
  EXPECT_EQ(SystemFont::findFont("", 12.0f), nullptr);
  EXPECT_NE(SystemFont::systemFont(12.0f), nullptr);
}

TEST_F(TextLayoutTest, TheDevicesFontNamesFindTheirDejaVuStandIns) {
  struct Case {
    const char* name;
    const char* postScript;
  };
  const Case cases[] = {
      {"Thonburi", "DejaVuSans"},       {"verdana", "DejaVuSans"},         {"Helvetica", "DejaVuSans"},
      {"Marker Felt", "DejaVuSans"},    {"Monaco", "DejaVuSansMono"},      {"MONACO", "DejaVuSansMono"},
  };
  for (const Case& c : cases) {
    // The aliases ignore case too: "Monaco" and "MONACO" both lead to the monospaced font.
    auto found = SystemFont::findFont(c.name, 12.0f);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->getPostScriptName(), c.postScript) << c.name;
  }
  // Only whole names match.
  EXPECT_EQ(SystemFont::findFont("Monaco Bold Extra", 12.0f), nullptr);
}

TEST_F(TextLayoutTest, MeasurementsScaleWithTheSize) {
  const std::u32string text = U"Scaling text";
  const float small = widthOf(text);
  const float large = TextLayout(font->withSize(40.0f), text, TextLayout::Alignment::Left, 10000, 10000).getWidth();
  // Keeps the doubling check below from passing with two widths of zero.
  EXPECT_GT(small, 50.0f);
  // Going from size 20 to 40 doubles the width within a thousandth, which leaves no room for
  // rounding each glyph to whole pixels.
  EXPECT_NEAR(large, 2.0f * small, 1e-3f);
  EXPECT_NEAR(font->withSize(40.0f)->getLineHeight(), 2.0f * font->getLineHeight(), 1e-4f);
}

TEST_F(TextLayoutTest, BreaksLinesAsWordWrappingDoes) {
  struct Case {
    const char* name;
    std::u32string text;
    std::u32string fitsExactly;  // the width is this text's width (plus `extra`)
    float extra;
    std::vector<std::u32string> lines;
  };
  // Each case wraps at the measured width of another text. At the width of "aaa bbb", the space
  // after "bbb" hangs over the edge and stays on the first line, while "ccc" moves down. The width
  // of an empty text is 0, and "WW" must still place one character per line, since a line that
  // took none would never get through the text.
  const std::vector<Case> cases = {
      {"whole text fits", U"aaa bbb ccc", U"aaa bbb ccc", 0.0f, {U"aaa bbb ccc"}},
      {"wraps after spaces", U"aaa bbb ccc", U"aaa bbb", 0.5f, {U"aaa bbb ", U"ccc"}},
      {"exact width fits", U"aaa bbb ccc", U"aaa bbb", 0.0f, {U"aaa bbb ", U"ccc"}},
      {"spaces hang past the width", U"bbb      aaa", U"bbb", 0.0f, {U"bbb      ", U"aaa"}},
      {"long word breaks between characters", U"abcdefghij", U"abcde", 0.0f, {U"abcde", U"fghij"}},
      {"one character per line at least", U"WW", U"", 0.0f, {U"W", U"W"}},
      {"line feeds, empty lines kept", U"a\n\nb", U"a", 0.0f, {U"a", U"", U"b"}},
      {"carriage return and line feed are one break", U"a\r\nb\rc", U"a", 0.0f, {U"a", U"b", U"c"}},
      {"trailing line feed gives an empty last line", U"a\n", U"a", 0.0f, {U"a", U""}},
  };
  for (const auto& c : cases) {
    const TextLayout layout(font, c.text, TextLayout::Alignment::Left, widthOf(c.fitsExactly) + c.extra, 10000.0f);
    EXPECT_EQ(linesOf(layout, c.text), c.lines) << c.name;
    // Empty lines count at full height: "a\n\nb" is three line heights tall.
    EXPECT_NEAR(layout.getHeight(), font->getLineHeight() * static_cast<float>(c.lines.size()), 1e-3f) << c.name;
  }
}

TEST_F(TextLayoutTest, LineWidthsLeaveOutTrailingSpacesButKeepLeadingOnes) {
  EXPECT_FLOAT_EQ(widthOf(U"abc   "), widthOf(U"abc"));
  EXPECT_GT(widthOf(U"  abc"), widthOf(U"abc"));
  // In a text of nothing but spaces all of them are trailing, so the width is zero.
  EXPECT_EQ(widthOf(U"   "), 0.0f);
  const TextLayout layout(font, U"short\nmuch longer line", TextLayout::Alignment::Left, 10000.0f, 10000.0f);
  // The layout is as wide as its widest line, here the second.
  EXPECT_FLOAT_EQ(layout.getWidth(), widthOf(U"much longer line"));
}

TEST_F(TextLayoutTest, KeepsOnlyTheLinesThatFitTheHeight) {
  const std::u32string text = U"one\ntwo\nthree";
  const float line = font->getLineHeight();
  // A line is kept only if its whole height fits: 2.9 line heights keep two lines, exactly 3.0
  // keep all three. Larger heights add nothing.
  for (auto [height, kept] : {std::pair{0.5f * line, 0}, std::pair{line, 1}, std::pair{2.9f * line, 2},
                              std::pair{3.0f * line, 3}, std::pair{100.0f * line, 3}}) {
    const TextLayout layout(font, text, TextLayout::Alignment::Left, 10000.0f, height);
    EXPECT_EQ(layout.getLines().size(), static_cast<size_t>(kept)) << height;
    // With no line kept both measurements are zero, although the text is not empty.
    if (kept == 0) {
      EXPECT_EQ(layout.getWidth(), 0.0f);
      EXPECT_EQ(layout.getHeight(), 0.0f);
    }
  }
}

TEST_F(TextLayoutTest, SizeZeroLaysOutNothing) {
  // Size zero still gives a font that can be laid out with; the result is merely empty.
  const TextLayout layout(font->withSize(0.0f), U"text", TextLayout::Alignment::Left, 10000.0f, 10000.0f);
  EXPECT_EQ(layout.getWidth(), 0.0f);
  EXPECT_EQ(layout.getHeight(), 0.0f);
}

}  // namespace
