// The XML form of armature data: degrees, percentage colours, numbered blend modes and easing,
// start frames from durations with a closing frame, stage positions from version 2.0, child
// frames in their parent's frame, and pixel pivots (a texture without a size keeps its centre).
#include <bit>
#include <string>

#include <pugixml.hpp>

#include "extensions/studio/ArmatureFixture.h"

namespace studiotest_data_reader_xml {

using namespace studio;
using studiotest::ArmatureForm;
using Factor = ax::backend::BlendFactor;

// An armature "a" with a top bone "p" and its child "c", and one movement "m" moving them.
std::string document(const char* version, const char* movementBones, const char* movement = R"(name="m")") {
    // The arguments are spliced in as raw markup with no escaping, so a caller has to pass
    // well-formed attributes and elements. The movement argument replaces the whole attribute
    // list, so a test that gives its own must repeat name="m" for the lookups by that name to
    // work.
    return std::string("<skeleton version=\"") + version +
           R"("><armatures><armature name="a"><b name="p"/><b name="c" parent="p"/></armature></armatures>)"
           R"(<animations><animation name="a"><mov )" + movement + ">" + movementBones +
           "</mov></animation></animations></skeleton>";
}

// One frame of bone "p".
std::string frame(const char* attributes, const char* inside = "") {
    // The attributes land inside the frame's tag and the second argument between its tags, which
    // is where a colour transform goes. The result is a temporary, and the tests pass its c_str()
    // on within the same expression, while it is still alive.
    return std::string(R"(<b name="p"><f )") + attributes + ">" + inside + "</f></b>";
}

class DataReaderXmlTest : public studiotest::ArmatureFixture {
protected:
    // Reads the text, then looks up the first frame of bone "p". The result is a reference and not
    // a copy, so tests finish comparing before they forget the file. If there is no frame at index
    // 0, a default one is returned, so that the comparisons fail instead of following a null
    // pointer.
    const FrameData& onlyFrame(const std::string& text) {
        read(ArmatureForm::Xml, text);
        static FrameData none;
        const FrameData* first = track("a", "m", "p").getFrameData(0);
        return first ? *first : none;
    }
};

TEST_F(DataReaderXmlTest, FramesTurnDegreesAndPercentagesIntoRadiansAndChannels) {
    const FrameData& f = onlyFrame(document("1.0", frame(R"(kX="90" kY="-45" cX="2" z="3" dI="1" twR="1.5" evt="e" mov="inner" sd="s" sdE="se" tweenFrame="no")",
                                                       R"(<colorTransform aM="50" a="0" rM="100" r="-255" gM="10"/>)").c_str()));
    // Compared exactly and not approximately: this fixes both the constant, 0.017453292f per
    // degree, and single precision for the product. A conversion done in double could differ in
    // the last bit.
    EXPECT_EQ(f.skewX, 1.5707964f);
    EXPECT_EQ(f.skewY, -45 * 0.017453292f);
    EXPECT_EQ(f.scaleX, 2);
    EXPECT_EQ(f.zOrder, 3);
    EXPECT_EQ(f.displayIndex, 1);
    EXPECT_EQ(f.tweenRotate, 1.5f);
    EXPECT_EQ(f.event, "e");
    EXPECT_EQ(f.movement, "inner");
    EXPECT_EQ(f.sound, "s");
    EXPECT_EQ(f.soundEffect, "se");
    EXPECT_FALSE(f.tweenFrame);
    EXPECT_TRUE(f.hasColor);
    EXPECT_EQ(f.a, 127);  // 50 × 2.55 = 127.5, cut towards zero
    // 100 × 2.55 − 255 = 0, so the offset is added after the percentage has been scaled to 255.
    EXPECT_EQ(f.r, 0);
    EXPECT_EQ(f.g, 125);  // 10 × 2.55 + 100
    // Neither bM nor b is given: a missing multiplier counts as 0 and a missing offset as 100,
    // hence 0 × 2.55 + 100.
    EXPECT_EQ(f.b, 100);
}

// Numbers are read as pugixml reads them, bit for bit, whatever the text.
TEST_F(DataReaderXmlTest, NumbersReadAsPugixmlReadsThem) {
    // The texts cover leading blanks and signs, hexadecimal, overflow and underflow, values below
    // the normal float range, trailing letters, names of special values, and texts with no digits.
    for (const char* text : {"1.5", "-0.25", "3e-2", " 2", "+3", "0x10", "-0X1p3", "1e400", "-1e-400", "1e-310", ".5", "-.5",
                             "1.", "7abc", "inf", "-nan", "1.23456789012", "", "-", ".", "e5", "00012.5000"}) {
        SCOPED_TRACE(text);
        pugi::xml_document expected;
        const std::string f = std::string("x=\"") + text + "\"";
        expected.load_string(("<f " + f + "/>").c_str());
        // The wanted value comes from pugixml itself at run time, so the test holds no table of
        // numbers that would have to follow the library's conversion.
        const float wanted = expected.first_child().attribute("x").as_float();
        const FrameData& frame = onlyFrame(document("1.0", (R"(<b name="p"><f )" + f + "/></b>").c_str()));
        // Comparing the bits lets a NaN match itself and tells −0 from 0. With == the first would
        // fail although right, and the second would pass although wrong.
        EXPECT_EQ(std::bit_cast<uint32_t>(frame.x), std::bit_cast<uint32_t>(wanted));
        // The next pass looks up the same armature, movement and bone names, so this pass's data
        // has to go first.
        forget("test/armature");
    }
}

// The element counts even with no attributes: with the multiplier taken as 0 and the offset as
// 100, the four channels come to 100 and not to 0 or 255.
TEST_F(DataReaderXmlTest, EmptyColourTransformGivesAHundredOnEveryChannel) {
    const FrameData& f = onlyFrame(document("1.0", frame("", "<colorTransform/>").c_str()));
    EXPECT_EQ(f.a, 100);
    EXPECT_EQ(f.r, 100);
    EXPECT_EQ(f.g, 100);
    EXPECT_EQ(f.b, 100);
    // Multipliers too large for a channel saturate instead of overflowing.
    forget("test/armature");
    // 2000000000 × 2.55 is about 5.1 billion, past INT32_MAX (2147483647). Converting such a value
    // straight to an integer is undefined in C++, so the limit has to be applied before the cast.
    const FrameData& huge = onlyFrame(document("1.0", frame("", R"(<colorTransform aM="2000000000" rM="-2000000000"/>)").c_str()));
    EXPECT_EQ(huge.a, INT32_MAX);
    EXPECT_EQ(huge.r, INT32_MIN);
}

TEST_F(DataReaderXmlTest, BlendModesAndEasingNumbers) {
    struct Case {
        const char* attributes;
        Factor source, destination;
        int32_t easing;
    };
    // An easing of 2 arrives as 3, while 7 and −1 pass unchanged; "NaN" and text that is no number
    // both give 0. Blend number 0, number 4 and a missing number lead to the same pair, ONE and
    // ONE_MINUS_SRC_ALPHA.
    const Case cases[] = {
        {R"(bd="3" twE="2")", Factor::DST_COLOR, Factor::ONE_MINUS_SRC_ALPHA, 3},
        {R"(bd="5" twE="NaN")", Factor::ONE, Factor::ONE_MINUS_SRC_COLOR, 0},
        {R"(bd="8" twE="7")", Factor::SRC_ALPHA, Factor::ONE, 7},
        {R"(bd="4" twE="-1")", Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA, -1},
        {R"(bd="0" twE="x")", Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA, 0},
        {"", Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const FrameData& f = onlyFrame(document("1.0", frame(c.attributes).c_str()));
        EXPECT_EQ(f.blendFunc.src, c.source);
        EXPECT_EQ(f.blendFunc.dst, c.destination);
        EXPECT_EQ(f.tweenEasing, c.easing);
        forget("test/armature");
    }
    // The movement's own easing takes the same step as a frame's, from 2 to 3. Its attributes
    // replace the default list, so the name is given again.
    read(ArmatureForm::Xml, document("1.0", frame("").c_str(), R"(name="m" twE="2" lp="0" dr="12" to="3" drTW="9")"));
    const MovementData* movement = animation("a")->getMovement("m");
    EXPECT_EQ(movement->tweenEasing, 3);
    EXPECT_FALSE(movement->loop);
    EXPECT_EQ(movement->duration, 12);
    EXPECT_EQ(movement->durationTo, 3);
    EXPECT_EQ(movement->durationTween, 9);
}

TEST_F(DataReaderXmlTest, DelaysCountFromOneAndScalesAreRead) {
    struct Case {
        const char* delay;
        float expected;
    };
    // A positive delay loses one, even a fraction: 3 gives 2 and 0.5 gives −0.5. Zero and −1 stay
    // as they are. The bone element has no frames here, yet its delay and scale are still read
    // into a track.
    for (const Case& c : {Case{"3", 2}, Case{"0.5", -0.5f}, Case{"-1", -1}, Case{"0", 0}}) {
        read(ArmatureForm::Xml, document("1.0", (std::string(R"(<b name="p" sc="2" dl=")") + c.delay + R"("/>)").c_str()));
        EXPECT_EQ(track("a", "m", "p").delay, c.expected) << c.delay;
        EXPECT_EQ(track("a", "m", "p").scale, 2);
        forget("test/armature");
    }
}

TEST_F(DataReaderXmlTest, FramesStartWhereTheOnesBeforeEndAndTheTrackCloses) {
    read(ArmatureForm::Xml, document("1.0", R"(<b name="p"><f dr="2" x="1"/><f dr="3" x="2"/><f dr="4" x="3"/></b>)"));
    const MovementBoneData& bone = track("a", "m", "p");
    // The durations add up to the starts: 0, 0 + 2 = 2, 2 + 3 = 5, and the closing frame at 5 + 4
    // = 9, which is also the track's duration.
    EXPECT_EQ(frameIndices(bone), (std::vector<int32_t>{0, 2, 5, 9}));
    EXPECT_EQ(bone.duration, 9);
    EXPECT_EQ(bone.getFrameData(3)->x, 3);
    EXPECT_EQ(bone.getFrameData(3)->duration, 4);
    // The closing frame has the last frame's values but is an object of its own. Were it the same
    // object, giving it index 9 would also move the frame that starts at 5.
    EXPECT_NE(bone.getFrameData(3), bone.getFrameData(2));
    // Durations too long for a frame index saturate.
    forget("test/armature");
    read(ArmatureForm::Xml, document("1.0", R"(<b name="p"><f dr="2000000000"/><f dr="2000000000"/></b>)"));
    // The closing frame would start at 4000000000, which does not fit in 32 bits, so it stops at
    // INT32_MAX instead of wrapping to a negative index.
    EXPECT_EQ(frameIndices(track("a", "m", "p")), (std::vector<int32_t>{0, 2000000000, INT32_MAX}));
}

TEST_F(DataReaderXmlTest, SkewsAreAlwaysUnwound) {
    // 170° then −170°: the earlier frame turns a full turn down so that the tween goes the short
    // way, whatever the version.
    read(ArmatureForm::Xml, document("2.5", R"(<b name="p"><f kX="170"/><f kX="-170"/></b>)"));
    // 170° less a full turn is −190°, so the tween to −170° covers 20° instead of 340°.
    EXPECT_FLOAT_EQ(track("a", "m", "p").getFrameData(0)->skewX, 170 * 0.017453292f - 6.2831853f);
}

TEST_F(DataReaderXmlTest, StagePositionsFromVersionTwo) {
    struct Case {
        const char* version;
        float x, y;
    };
    // Both pairs of attributes are present in both cases, so the version alone picks between them.
    // 2.0 itself already belongs to the newer side.
    for (const Case& c : {Case{"2.0", 30, 40}, Case{"1.9", 3, 4}}) {
        const FrameData& f = onlyFrame(document(c.version, frame(R"(x="3" y="4" stage_x="30" stage_y="40")").c_str()));
        EXPECT_EQ(f.x, c.x) << c.version;
        EXPECT_EQ(f.y, c.y) << c.version;
        forget("test/armature");
    }
}

TEST_F(DataReaderXmlTest, ChildFramesAreGivenInTheParentFrameInForce) {
    // The parent's frames last 4 and 6 frames; the child's start at 0, 3 and 5. The parent's y
    // enters turned over, the child's own y as it is.
    read(ArmatureForm::Xml, document("1.0", R"(<b name="c"><f dr="3" y="0"/><f dr="2" y="0"/><f dr="1" y="10"/></b>)"
                                             R"(<b name="p"><f dr="4" y="10"/><f dr="6" x="5" y="0"/></b>)"));
    // At 0 and 3 the parent's first frame holds: its y of 10 enters as −10, so the child's y is 0
    // − (−10) = 10. At 5 the second one, begun at 4, holds: x is 0 − 5 = −5 and y is 10 − 0 = 10.
    // The child's element comes before its parent's, so the result cannot depend on their order in
    // the text.
    const MovementBoneData& child = track("a", "m", "c");
    EXPECT_NEAR(child.getFrameData(0)->y, 10, 1e-5);
    EXPECT_NEAR(child.getFrameData(0)->x, 0, 1e-5);
    EXPECT_NEAR(child.getFrameData(1)->y, 10, 1e-5);
    EXPECT_NEAR(child.getFrameData(2)->x, -5, 1e-5);
    EXPECT_NEAR(child.getFrameData(2)->y, 10, 1e-5);
    // The parent's own frames are as written.
    EXPECT_EQ(track("a", "m", "p").getFrameData(0)->y, 10);
}

TEST_F(DataReaderXmlTest, BonesThatAreTheirOwnAncestorsReadOnce) {
    // Each frame is given in the frame of the parent's track as written, one level up only: a
    // cycle of parents, or a bone its own parent, is read without following it round.
    read(ArmatureForm::Xml, R"(<x><armatures><armature name="a"><b name="p" parent="c"/><b name="c" parent="p"/><b name="s" parent="s"/></armature></armatures>
        <animations><animation name="a"><mov name="m"><b name="p"><f dr="2" y="5"/></b><b name="c"><f dr="2" y="5"/></b><b name="s"><f dr="1" x="3"/></b></mov></animation></animations></x>)");
    // Own y of 5 less the parent's turned-over −5 gives 10 for both bones of the cycle. If one
    // were converted first and its result used for the other, the second would come to 15.
    EXPECT_NEAR(track("a", "m", "p").getFrameData(0)->y, 10, 1e-5);
    EXPECT_NEAR(track("a", "m", "c").getFrameData(0)->y, 10, 1e-5);
    // As its own parent the bone is subtracted from itself: 3 − 3 = 0.
    EXPECT_NEAR(track("a", "m", "s").getFrameData(0)->x, 0, 1e-5);
}

TEST_F(DataReaderXmlTest, RepeatedAndUnknownBonesAreLeftOut) {
    read(ArmatureForm::Xml, document("1.0", R"(<b name="p"><f x="1"/></b><b name="p"><f x="2"/></b><b name="ghost"><f/></b><b name="c"/>)"));
    const MovementData* movement = animation("a")->getMovement("m");
    // The two tracks are "p" and "c". The second "p" is dropped in favour of the first, "ghost" is
    // no bone of the armature, and "c" counts although it has no frames.
    EXPECT_EQ(movement->movementBones.size(), 2u);
    EXPECT_EQ(track("a", "m", "p").getFrameData(0)->x, 1);
    EXPECT_EQ(movement->getMovementBoneData("ghost"), nullptr);
    // An animation of an armature nobody registered is left out whole.
    read(ArmatureForm::Xml, R"(<x><animations><animation name="nobody"><mov name="m"/></animation></animations></x>)", "test/orphan");
    EXPECT_EQ(animation("nobody"), nullptr);
}

TEST_F(DataReaderXmlTest, PixelPivotsBecomeFractionsAndSizelessImagesKeepTheCentre) {
    struct Case {
        const char* attributes;
        float pivotX, pivotY;
    };
    // Across, the fraction is pX / width, 25 / 100 = 0.25. Down, it is counted from the other
    // edge: (50 − 10) / 50 = 0.8. A size of zero would mean dividing by zero, so that axis alone
    // falls back to 0.5, as does a pivot that is not finite.
    const Case cases[] = {
        {R"(width="100" height="50" pX="25" pY="10")", 0.25f, 0.8f},
        {R"(width="0" height="50" pX="25" pY="10")", 0.5f, 0.8f},
        {R"(width="100" height="0" pX="25" pY="10")", 0.25f, 0.5f},
        {R"(width="0" height="0")", 0.5f, 0.5f},
        {R"(pX="5" pY="5")", 0.5f, 0.5f},
        {R"(width="100" height="50" pX="inf" pY="nan")", 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        read(ArmatureForm::Xml, std::string("<x><TextureAtlas><SubTexture name=\"t\" ") + c.attributes + "/></TextureAtlas></x>");
        const TextureData* t = texture("t");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pivotX, c.pivotX);
        EXPECT_EQ(t->pivotY, c.pivotY);
        // The width in the text serves to work out the pivot and is not stored, so this is 0 even
        // where the attribute says 100.
        EXPECT_EQ(t->width, 0);
        forget("test/armature");
    }
    read(ArmatureForm::Xml, R"(<x version="2"><TextureAtlas><SubTexture name="t" width="10" height="10" pX="1" stage_pX="5">
        <con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con><con/></SubTexture></TextureAtlas></x>)");
    const TextureData* staged = texture("t");
    // At version 2 the stage pivot wins: 5 / 10 = 0.5, where pX would have given 0.1. The missing
    // pY counts as 0, so the vertical fraction is 10 / 10 = 1.
    EXPECT_EQ(staged->pivotX, 0.5f);
    EXPECT_EQ(staged->pivotY, 1.0f);
    // The second contour has no vertices and is kept all the same. Vertices come out with y
    // negated.
    ASSERT_EQ(staged->contours.size(), 2u);
    EXPECT_EQ(staged->contours.at(0)->vertices, (std::vector<ax::Vec2>{{1, -2}, {3, -4}}));
}

TEST_F(DataReaderXmlTest, BonesKeepTheirDisplaysAndBrokenTextRegistersNothing) {
    read(ArmatureForm::Xml, R"(<x><armatures><armature name="a"><b name="z" parent="y" z="4"><d name="s.png"/><d name="n" isArmature="1"/><d isArmature="0"/></b></armature></armatures></x>)");
    const BoneData* bone = armature("a")->getBoneData("z");
    ASSERT_NE(bone, nullptr);
    // No bone "y" exists in this armature; the parent's name is kept as written and not checked
    // against the bones.
    EXPECT_EQ(bone->parentName, "y");
    EXPECT_EQ(bone->zOrder, 4);
    EXPECT_EQ(bone->x, 0);
    ASSERT_EQ(bone->displays.size(), 3u);
    EXPECT_EQ(bone->getDisplayData(0)->displayType, DisplayType::Sprite);
    EXPECT_EQ(bone->getDisplayData(1)->displayType, DisplayType::Armature);
    EXPECT_EQ(bone->getDisplayData(1)->displayName, "n");
    // Both a missing isArmature and "0" mean a sprite, and a display without a name still takes
    // its place in the list.
    EXPECT_EQ(bone->getDisplayData(2)->displayType, DisplayType::Sprite);
    for (const char* broken : {"", "<x><armatures><armature name=\"cut\">", "\xff\xfe<", "just text"}) {
        read(ArmatureForm::Xml, broken, "test/broken");
    }
    // pugixml keeps the part of a tree it had parsed when it met an error, so the cut-off armature
    // would still be found there by a reader that ignored the parse result.
    EXPECT_EQ(armature("cut"), nullptr);
    EXPECT_EQ(manager().getRelativeData("test/broken"), nullptr);
}

}  // namespace studiotest_data_reader_xml
