// Rich text: the markup's tags and attributes turned into elements (colours, sizes, flags,
// links, images, line breaks, unknown tags, malformed and too deeply nested markup), and the
// layout of the elements into lines (per word and per character, line feeds, images, vertical
// space, alignment, the two mended faults of the fitting) with the link touches.
#include <map>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/RichText.h"
#include "ui/RichTextMarkup.h"

namespace ax::ui::testing {
namespace richtexttest {

// The tests either read the elements that parsed() builds from markup, or read the labels and
// images that laidOut() makes of them, sorted into lines by lines(). Both go through
// RichText::createWithXML, so a layout test also depends on the parser. scene, frame, press and
// lift are inherited from UiScene and serve the link test at the end.
class RichTextTest : public UiScene {
protected:
    // The elements of the markup under the constructor's defaults.
    RichText* parsed(const std::string& xml, const ValueMap& defaults = ValueMap()) {
        // A fatal ASSERT cannot be used here, because GoogleTest allows it only in functions that
        // return void. A failed parse is therefore reported with its markup and the null is handed
        // on to the caller.
        RichText* text = RichText::createWithXML(xml, defaults);
        EXPECT_NE(text, nullptr) << xml;
        return text;
    }
    // The cast gives null when the element at the index is an image or a line break, so callers
    // pass the index of an element they know to be text.
    const RichElementText* textAt(RichText* text, size_t index) {
        EXPECT_LT(index, text->getElements().size());
        return dynamic_cast<const RichElementText*>(text->getElements().at(index));
    }

    // A rich text in DejaVu Sans at the width, laid out.
    RichText* laidOut(const std::string& xml, float width, ValueMap defaults = ValueMap()) {
        // defaults is a copy, so these two writes stay local. They also replace a face or size
        // that the caller put in, which keeps the layout in step with widthOf(): both use the same
        // font file at size 20.
        defaults[RichText::KEY_FONT_FACE] = Value(kTrueTypeFontPath());
        defaults[RichText::KEY_FONT_SIZE] = Value(20.0f);
        RichText* text = RichText::createWithXML(xml, defaults);
        EXPECT_NE(text, nullptr);
        // With the ignore flag off, the width given to setContentSize is the wrapping width. The
        // height of 10 is only a start value; after formatText the tests read the height of the
        // stacked lines instead.
        text->setIgnoreSize(false);
        text->setContentSize(Size(width, 10));
        text->formatText();
        return text;
    }
    // Room for the layout tests is measured with a real label rather than written as a number, so
    // the expected breaks follow the font's own metrics. The default size must stay equal to the
    // one laidOut() sets.
    static float widthOf(const std::string& text, float size = 20.0f) {
        return Label::createWithTTF(text, kTrueTypeFontPath(), size)->getContentSize().width;
    }
    // The renderers' strings (labels) or "[image]" by line, top line first.
    static std::vector<std::vector<std::string>> lines(RichText* text) {
        // The key is the bottom edge of each renderer, and std::greater puts the highest edge
        // first. Renderers count as one line only when their bottom edges are exactly equal, and
        // an empty line has no entry because nothing is drawn on it.
        std::map<float, std::vector<std::string>, std::greater<>> byY;
        // The renderers are kept as protected children, apart from children a caller adds. Their
        // order gives the order of the strings within one line.
        for (Node* renderer : text->getProtectedChildren()) {
            auto* label = dynamic_cast<Label*>(renderer);
            byY[renderer->getBoundingBox().getMinY()].push_back(label != nullptr ? label->getString() : "[image]");
        }
        std::vector<std::vector<std::string>> result;
        for (auto& [y, line] : byY) {
            result.push_back(line);
        }
        return result;
    }
};

TEST_F(RichTextTest, ColourTexts) {
    struct Case {
        const char* text;
        Color3B colour;
    };
    // Three digits are each doubled, as in x0a0, where a becomes aa, which is 170. Of eight digits
    // the last two, the alpha, are left out, since Color3B has no place for them. The x0a0 case
    // also shows that the first character need not be a hash sign.
    const Case cases[] = {
        {"#f00", Color3B(255, 0, 0)},       {"#ff000080", Color3B(255, 0, 0)}, {"#ABCDEF", Color3B(171, 205, 239)},
        {"red", Color3B::WHITE},            {"#12345", Color3B::WHITE},        {"", Color3B::WHITE},
        // A supported length with characters that are no hexadecimal digits: white, not garbage.
        {"#gg0000", Color3B::WHITE},        {"#0x1", Color3B::WHITE},          {"#12345z", Color3B::WHITE},
        {"x0a0", Color3B(0, 170, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyXMLVisitor::parseColor(c.text), c.colour) << c.text;
    }
}

TEST_F(RichTextTest, HeadingsAreBoldAtTheirSizesAndEndWithTwoLineBreaks) {
    // Only h4 to h6 could be confused with ordinary text sizes; the size is given by the tag
    // itself and not worked out from the default of 12.
    const std::pair<const char*, float> cases[] = {{"h1", 34}, {"h2", 30}, {"h3", 24}, {"h4", 20}, {"h5", 18}, {"h6", 16}};
    for (const auto& [tag, size] : cases) {
        RichText* text = parsed(std::string("<") + tag + ">x</" + tag + ">");
        // Two elements, not three: the two line breaks are one RichElementNewLine with a quantity
        // of 2.
        ASSERT_EQ(text->getElements().size(), 2u) << tag;
        EXPECT_FLOAT_EQ(textAt(text, 0)->getFontSize(), size) << tag;
        EXPECT_EQ(textAt(text, 0)->getFlags(), RichElementText::BOLD_FLAG) << tag;
        auto* line = dynamic_cast<RichElementNewLine*>(text->getElements().at(1));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getQuantity(), 2);
        EXPECT_EQ(line->getColor(), Color3B::WHITE);
    }
    // An explicit size attribute wins over the 30 that the h2 tag brings.
    EXPECT_FLOAT_EQ(textAt(parsed("<h2 size=\"11\">x</h2>"), 0)->getFontSize(), 11.0f);
}

TEST_F(RichTextTest, SizesAndTheirInheritance) {
    struct Case {
        const char* xml;
        float size;
    };
    // small multiplies the inherited size by 0.8 and big by 1.25, so 20 becomes 16 or 25, and two
    // nested small tags give 12 × 0.64 = 7.68. A size of -1 keeps the enclosing 20, whereas text
    // that is no number is read as 0 and does not fall back to the enclosing size.
    const Case cases[] = {
        {"x", 12.0f},
        {"<font size=\"20\"><small>x</small></font>", 16.0f},
        {"<font size=\"20\"><big>x</big></font>", 25.0f},
        {"<small><small>x</small></small>", 12.0f * 0.8f * 0.8f},
        {"<font size=\"20\"><font size=\"-1\">x</font></font>", 20.0f},
        {"<font size=\"abc\">x</font>", 0.0f},
    };
    for (const Case& c : cases) {
        // The tolerance covers the rounding of the repeated float products; the other cases would
        // also pass an exact comparison.
        EXPECT_NEAR(textAt(parsed(c.xml), 0)->getFontSize(), c.size, 1e-4) << c.xml;
    }
}

TEST_F(RichTextTest, FlagsAccumulate) {
    struct Case {
        const char* xml;
        uint32_t flags;
    };
    // Each expected number is a sum of single bits: 3 is bold 2 plus italics 1, and 130 is glow
    // 128 plus the same bold 2. The plain link has 16 alone, so a link is not underlined unless
    // the defaults ask for it.
    const Case cases[] = {
        {"<b><i>x</i></b>", 3},
        {"<u><del>x</del></u>", 12},
        {"<outline color=\"#ff0000\" size=\"2\"><shadow>x</shadow></outline>", 96},
        {"<glow><b>x</b></glow>", 130},
        {"<a href=\"u\">x</a>", 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textAt(parsed(c.xml), 0)->getFlags(), c.flags) << c.xml;
    }
    // The shadow tag has no attributes here, so its colour, offset and blur are the fallback
    // values. The outline's own values must survive the nested tag, which shows that an inner
    // style adds to the outer one and does not replace it.
    const RichElementText* both = textAt(parsed("<outline color=\"#ff0000\" size=\"2\"><shadow>x</shadow></outline>"), 0);
    EXPECT_EQ(both->getStyle().outlineColor, Color3B(255, 0, 0));
    EXPECT_EQ(both->getStyle().outlineSize, 2);
    EXPECT_EQ(both->getStyle().shadowColor, Color3B(0, 0, 0));
    EXPECT_EQ(both->getStyle().shadowOffset, Vec2(0, 0));
    EXPECT_EQ(both->getStyle().shadowBlurRadius, 0);
}

TEST_F(RichTextTest, LinksTakeTheDefaultsLook) {
    // No anchor defaults are passed, so this link shows the built-in look: blue and without a
    // line.
    const RichElementText* link = textAt(parsed("<a href=\"http://x\" id=\"L\">go</a>"), 0);
    EXPECT_EQ(link->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(link->getUrl(), "http://x");
    EXPECT_EQ(link->getName(), "L");
    EXPECT_EQ(link->getFlags() & RichElementText::UNDERLINE_FLAG, 0u);
    // The look of links comes from the defaults and not from the tag. The flags are compared as a
    // whole, so a further flag slipping in would fail the check as well.
    ValueMap underlined;
    underlined[RichText::KEY_ANCHOR_TEXT_LINE] = Value(RichText::VALUE_TEXT_LINE_UNDER);
    underlined[RichText::KEY_ANCHOR_FONT_COLOR_STRING] = Value("#00ff00");
    const RichElementText* styled = textAt(parsed("<a href=\"u\">go</a>", underlined), 0);
    EXPECT_EQ(styled->getFlags(), RichElementText::URL_FLAG | RichElementText::UNDERLINE_FLAG);
    EXPECT_EQ(styled->getColor(), Color3B(0, 255, 0));
    // Without href: neither url nor look, only the id.
    const RichElementText* plain = textAt(parsed("<a id=\"only\">go</a>"), 0);
    EXPECT_EQ(plain->getUrl(), "");
    EXPECT_EQ(plain->getColor(), Color3B::WHITE);
    EXPECT_EQ(plain->getName(), "only");
}

TEST_F(RichTextTest, ImagesAndLineBreaks) {
    // The markup holds five images and one break but gives five elements, because the img without
    // src is left out. The indices below therefore run: linked image, break, sized image, scaled
    // image, sprite frame.
    RichText* text = parsed("<font color=\"#00ff00\"><a href=\"u\"><img src=\"p.png\"/></a><br/></font>"
                            "<img src=\"q.png\" width=\"50%\" height=\"20\"/><img src=\"r.png\" width=\"50%\" scale=\"2\"/>"
                            "<img/><img src=\"f\" type=\"1\" id=\"n\"/>");
    ASSERT_EQ(text->getElements().size(), 5u);
    auto* linked = dynamic_cast<RichElementImage*>(text->getElements().at(0));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->getUrl(), "u");
    // The image takes the blue of the link around it, although the font tag outside the link says
    // green. The break after the closed link is green again.
    EXPECT_EQ(linked->getColor(), Color3B(0, 0, 255));
    auto* lineBreak = dynamic_cast<RichElementNewLine*>(text->getElements().at(1));
    ASSERT_NE(lineBreak, nullptr);
    EXPECT_EQ(lineBreak->getQuantity(), 1);
    EXPECT_EQ(lineBreak->getColor(), Color3B(0, 255, 0));
    auto* sized = dynamic_cast<RichElementImage*>(text->getElements().at(2));
    // A width in percent becomes a horizontal scale, 50% giving 0.5, and the width itself stays at
    // -1, meaning not set. The plain height of 20 is kept as a height and leaves the vertical
    // scale at 1.
    EXPECT_FLOAT_EQ(sized->getScaleX(), 0.5f);
    EXPECT_EQ(sized->getWidth(), -1);
    EXPECT_EQ(sized->getHeight(), 20);
    EXPECT_FLOAT_EQ(sized->getScaleY(), 1.0f);
    auto* scaled = dynamic_cast<RichElementImage*>(text->getElements().at(3));
    // The scale attribute sets both axes and wins over the 50% width, which alone would have given
    // 0.5.
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(scaled->getScaleY(), 2.0f);
    auto* frame = dynamic_cast<RichElementImage*>(text->getElements().at(4));
    // With type 1 the src is the name of a sprite frame and not a file path.
    EXPECT_EQ(frame->getTextureType(), Widget::TextureResType::PLIST);
    EXPECT_EQ(frame->getName(), "n");
}

TEST_F(RichTextTest, TextOutsideTagsTakesTheWrapperStyleAndUnknownTagsChangeNothing) {
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value("Arial");
    defaults[RichText::KEY_FONT_SIZE] = Value(12.5f);
    defaults[RichText::KEY_FONT_COLOR_STRING] = Value("#102030");
    // The a stands outside every tag and so shows the defaults unchanged. The unknown blink tag
    // passes the italics of the enclosing tag through to its text.
    RichText* text = parsed("a<i><blink>b</blink></i><font color=\"\">c</font>", defaults);
    ASSERT_EQ(text->getElements().size(), 3u);
    EXPECT_EQ(textAt(text, 0)->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(textAt(text, 0)->getFontSize(), 12.5f);
    EXPECT_EQ(textAt(text, 0)->getColor(), Color3B(16, 32, 48));
    EXPECT_EQ(textAt(text, 1)->getFlags(), RichElementText::ITALICS_FLAG);
    // The empty colour attribute counts as given: it is parsed, yields white, and hides the
    // default #102030 instead of inheriting it.
    EXPECT_EQ(textAt(text, 2)->getColor(), Color3B::WHITE);
    // A whitespace-only run between tags gives no element.
    EXPECT_EQ(parsed("<b>x</b> <i>y</i>")->getElements().size(), 2u);
}

TEST_F(RichTextTest, BadMarkupGivesNoRichText) {
    // In order: a tag left open, an attribute without a value, a tag cut off after its bracket,
    // and a closing tag that does not match the open one.
    const char* cases[] = {"<b>x", "<b x>y</b>", "a <", "<b>x</i><"};
    for (const char* xml : cases) {
        EXPECT_EQ(RichText::createWithXML(xml), nullptr) << xml;
    }
    std::string deep;
    // The markup is well formed, with as many closing tags as opening ones, so the depth is the
    // one reason left for refusing it.
    for (int i = 0; i < MyXMLVisitor::kMaxNesting + 5; ++i) {
        deep += "<b>";
    }
    deep += "x";
    for (int i = 0; i < MyXMLVisitor::kMaxNesting + 5; ++i) {
        deep += "</b>";
    }
    EXPECT_EQ(RichText::createWithXML(deep), nullptr);
    // Just below the bound (the wrapper is one level) it parses.
    std::string fine;
    for (int i = 0; i < MyXMLVisitor::kMaxNesting - 1; ++i) {
        fine += "<b>";
    }
    fine += "x";
    for (int i = 0; i < MyXMLVisitor::kMaxNesting - 1; ++i) {
        fine += "</b>";
    }
    EXPECT_NE(RichText::createWithXML(fine), nullptr);
}

TEST_F(RichTextTest, TheSameMarkupParsesOnce) {
    RichText* text = parsed("<b>x</b>");
    // The pointer identifies the element. After a second parse the list would hold a newly created
    // object, so finding the same pointer shows that the call returned early with the old
    // elements.
    const RichElement* first = text->getElements().at(0);
    EXPECT_TRUE(text->initWithXML("<b>x</b>"));
    EXPECT_EQ(text->getElements().at(0), first);
    // Empty markup is a success with no elements, unlike bad markup, for which createWithXML gives
    // null.
    RichText* empty = parsed("");
    EXPECT_TRUE(empty->getElements().empty());
    // A failed parse leaves no elements and is tried again.
    EXPECT_FALSE(text->initWithXML("<b>"));
    EXPECT_TRUE(text->getElements().empty());
    EXPECT_FALSE(text->initWithXML("<b>"));
}

// --- Layout ---------------------------------------------------------------------------------------------

TEST_F(RichTextTest, LinesStackWithTheVerticalSpaceBetweenThem) {
    // Line feeds inside a text element (markup collapses them, so the elements are appended).
    struct Case {
        std::vector<const char*> runs;
        size_t lines;
        size_t emptyLines;
    };
    // A trailing line feed opens a last line that stays empty, so "a\n" counts two lines, one of
    // them empty. A feed in a run of its own ends the line begun by the run before it and leaves
    // no empty line between a and b.
    const Case cases[] = {{{"a"}, 1, 0}, {{"a\nb"}, 2, 0}, {{"a\n\nb"}, 3, 1}, {{"a\n"}, 2, 1}, {{"a", "\n", "b"}, 2, 0}};
    const float labelHeight = Label::createWithTTF("a", kTrueTypeFontPath(), 20)->getContentSize().height;
    for (float space : {0.0f, 7.0f}) {
        for (const Case& c : cases) {
            ValueMap defaults;
            defaults[RichText::KEY_VERTICAL_SPACE] = Value(space);
            RichText* text = laidOut("", 300, defaults);
            for (const char* run : c.runs) {
                // The text was laid out while still empty, so the appended runs need the second
                // formatText below before the size is read.
                text->appendElement(RichElementText::create(0, Color3B::WHITE, 255, run, kTrueTypeFontPath(), 20));
            }
            text->formatText();
            // A line with text is as high as its label, an empty one as high as the font size of
            // 20, and the space falls between lines only. For "a\n\nb" with a space of 7 this is
            // two label heights + 20 + 14.
            const float expected = labelHeight * static_cast<float>(c.lines - c.emptyLines) +
                                   20.0f * static_cast<float>(c.emptyLines) + space * static_cast<float>(c.lines - 1);
            EXPECT_NEAR(text->getContentSize().height, expected, 1e-3) << c.runs.size() << " runs, space " << space;
        }
    }
    // Markup line breaks: a br, and a paragraph's two.
    RichText* broken = laidOut("a<br/>b", 300);
    EXPECT_NEAR(broken->getContentSize().height, 2.0f * labelHeight, 1e-3);
    RichText* paragraph = laidOut("<p>a</p>b", 300);
    // The two breaks after the paragraph leave one empty line of 20 between a and b.
    EXPECT_NEAR(paragraph->getContentSize().height, 2.0f * labelHeight + 20.0f, 1e-3);
}

TEST_F(RichTextTest, PerWordTheSecondWordMovesToTheNextLine) {
    // The room would take two letters of the second word. Breaking by characters would leave
    // "alpha be" on the first line; breaking by words moves the whole of beta.
    const float room = widthOf("alpha be");
    RichText* text = laidOut("alpha beta", room);
    EXPECT_EQ(lines(text), (std::vector<std::vector<std::string>>{{"alpha "}, {"beta"}}));
    // Centred, the trailing space goes.
    ValueMap centred;
    centred[RichText::KEY_HORIZONTAL_ALIGNMENT] = Value(1);
    EXPECT_EQ(lines(laidOut("alpha beta", room, centred)), (std::vector<std::vector<std::string>>{{"alpha"}, {"beta"}}));
}

TEST_F(RichTextTest, ALongWordOverflowsAnEmptyLineAndMovesOffAFullOne) {
    const float room = widthOf("abc");
    // A word too long for any line is placed whole when the line is still empty, since moving it
    // on would not help. With x before it, as in the next check, it first moves to a line of its
    // own.
    EXPECT_EQ(lines(laidOut("abcdefgh", room)), (std::vector<std::vector<std::string>>{{"abcdefgh"}}));
    EXPECT_EQ(lines(laidOut("<b>x</b>abcdefgh", room)), (std::vector<std::vector<std::string>>{{"x"}, {"abcdefgh"}}));
}

TEST_F(RichTextTest, PerCharacterALineIsNeverEmpty) {
    ValueMap perChar;
    perChar[RichText::KEY_WRAP_MODE] = Value(1);
    // The room is the exact width of three letters, so this also checks that text filling the line
    // completely still fits.
    const float room = widthOf("abc");
    EXPECT_EQ(lines(laidOut("abcdef", room, perChar)), (std::vector<std::vector<std::string>>{{"abc"}, {"def"}}));
    // Narrower than one character: one is placed per line anyway.
    EXPECT_EQ(lines(laidOut("WW", 3, perChar)), (std::vector<std::vector<std::string>>{{"W"}, {"W"}}));
}

TEST_F(RichTextTest, SpacesAfterAWrapPointAreDroppedButThoseAfterALineFeedStay) {
    // Two points more than the first word leave no room for beta, so the break falls within the
    // run of spaces.
    RichText* wrapped = laidOut("", widthOf("alpha") + 2.0f);
    wrapped->appendElement(RichElementText::create(0, Color3B::WHITE, 255, "alpha    beta", kTrueTypeFontPath(), 20));
    wrapped->formatText();
    const auto shown = lines(wrapped);
    ASSERT_EQ(shown.size(), 2u);
    // Only the word is compared, because the number of spaces left at the end of the first line is
    // not what this test fixes.
    EXPECT_EQ(shown[0][0].substr(0, 5), "alpha");
    EXPECT_EQ(shown[1], (std::vector<std::string>{"beta"}));
    RichText* text = laidOut("", 300);
    text->appendElement(RichElementText::create(0, Color3B::WHITE, 255, "alpha\n  beta", kTrueTypeFontPath(), 20));
    text->formatText();
    // The two spaces follow a line feed the text asked for, so they are an indent and are kept.
    EXPECT_EQ(lines(text), (std::vector<std::vector<std::string>>{{"alpha"}, {"  beta"}}));
}

TEST_F(RichTextTest, MultiByteTextBreaksBetweenAnyCharacters) {
    // Each pair of bytes is one character in UTF-8. The four characters have no space between
    // them, yet they break two and two, where the ASCII word in the long-word test stays whole. A
    // cut at a byte count would split a character.
    const float room = widthOf("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(lines(laidOut("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", room)),
              (std::vector<std::vector<std::string>>{{"\xC3\xA9\xC3\xA9"}, {"\xC3\xA9\xC3\xA9"}}));
}

TEST_F(RichTextTest, ImagesWiderThanWhatIsLeftStartANewLine) {
    const std::string image = uiData("image-64x32.png");
    // 64 wide on a 100-wide text with 100 - x left.
    RichText* fits = laidOut("<img src=\"" + image + "\" width=\"50\"/><img src=\"" + image + "\" width=\"50\"/>", 100);
    EXPECT_EQ(lines(fits), (std::vector<std::vector<std::string>>{{"[image]", "[image]"}}));
    RichText* wraps = laidOut("<img src=\"" + image + "\" width=\"70\"/><img src=\"" + image + "\" width=\"50\"/>", 100);
    EXPECT_EQ(lines(wraps), (std::vector<std::vector<std::string>>{{"[image]"}, {"[image]"}}));
    // The first element wider than the width: an empty first line above it.
    RichText* wide = laidOut("<img src=\"" + image + "\" width=\"150\"/>", 100);
    // The 20 is the empty line at the default font size; the 32 is the image's own height, which a
    // width attribute alone leaves unchanged.
    EXPECT_NEAR(wide->getContentSize().height, 20.0f + 32.0f, 1e-3);
    // A missing image is left out.
    EXPECT_TRUE(lines(laidOut("<img src=\"missing.png\"/>", 100)).empty());
}

TEST_F(RichTextTest, TextAfterAnOverlyWideImageStillStartsInsideTheText) {
    // The image leaves the space below zero; the estimate must not start before the first
    // character, and the words follow on new lines.
    const std::string image = uiData("image-64x32.png");
    // The image takes 90 of the 100, so only 10 remain beside it for the two words.
    RichText* text = laidOut("<img src=\"" + image + "\" width=\"90\"/><b>ab cd</b>", 100);
    const auto shown = lines(text);
    ASSERT_GE(shown.size(), 2u);
    // The parts are joined in line order, so the check finds a lost or doubled character without
    // fixing where the breaks fall.
    std::string all;
    for (const auto& line : shown) {
        for (const std::string& part : line) {
            all += part;
        }
    }
    EXPECT_EQ(all, "[image]ab cd");
}

TEST_F(RichTextTest, APartlyPlacedTextLeavesNoRoomBehindIt) {
    // "ab " overflows an empty line a little and only spaces remain after it, so no new line
    // follows; the next element must see the line as full rather than the room it had before.
    const float room = widthOf("ab") + widthOf(" ") * 0.5f;
    // The room ends in the middle of the first space, so "ab " runs over by half a space. The
    // spaces after it are dropped, and c starts a line of its own.
    RichText* text = laidOut("ab      <i>c</i>", room);
    EXPECT_EQ(lines(text), (std::vector<std::vector<std::string>>{{"ab "}, {"c"}}));
}

TEST_F(RichTextTest, OnlyTheFirstLabelOfAnElementBearsItsName) {
    // Neither "alpha beta" nor "beta gamma" fits in this room, so the one element is split over at
    // least three labels, of which one may carry the id.
    const float room = widthOf("alpha ");
    RichText* text = laidOut("<a id=\"first\">alpha beta gamma</a>", room);
    int named = 0;
    for (Node* renderer : text->getProtectedChildren()) {
        named += renderer->getName() == "first" ? 1 : 0;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(RichTextTest, ATouchOnALinkOpensItsUrl) {
    std::vector<std::string> opened;
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kTrueTypeFontPath());
    defaults[RichText::KEY_FONT_SIZE] = Value(20.0f);
    // This text is built without laidOut(), because the handler for opened links is passed as the
    // third argument. The font settings repeat those of laidOut() so that widthOf() below still
    // measures the same text.
    RichText* text = RichText::createWithXML("<a href=\"http://vandrel\">link</a> plain", defaults,
                                             [&opened](std::string_view url) { opened.emplace_back(url); });
    text->setIgnoreSize(false);
    text->setContentSize(Size(300, 10));
    // With the anchor at zero the text's lower left corner is at (100, 100), which puts the press
    // at (105, 105) five points inside the link.
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(Vec2(100, 100));
    scene->addChild(text);
    frame();
    press(105, 105);
    lift(400, 300);  // where it ends does not matter
    EXPECT_EQ(opened, (std::vector<std::string>{"http://vandrel"}));
    // This point lies five points into the word after the link. No address belongs to it, so the
    // list keeps its single entry.
    press(100 + widthOf("link ") + 5, 105);
    lift(100 + widthOf("link ") + 5, 105);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace richtexttest
}  // namespace ax::ui::testing
