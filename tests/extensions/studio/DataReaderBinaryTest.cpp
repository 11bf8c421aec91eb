// The binary form of armature data: texts read as numbers and flags, the content scale as far as
// it has been read, children found by their place (and nodes lacking them read as empty), reversed
// contours, and closing frames that are copies of their own.
#include <bit>
#include <string>

#include "base/Utils.h"

#include "ArmatureFixture.h"

namespace studiotest_data_reader_binary {

using namespace studio;
using studiotest::ArmatureForm;

// Adds nothing to the shared fixture. It gives these tests a suite name of their own, since gtest
// names the suite after the class used in TEST_F.
class DataReaderBinaryTest : public studiotest::ArmatureFixture {};

// The same flag is given as the text "true", the text "1", a JSON true and not at all. Just the
// first reads as false: a text has to be exactly "1", and a missing flag defaults to true.
TEST_F(DataReaderBinaryTest, OnlyTheTextOneIsTrue) {
    read(ArmatureForm::Binary, R"({"animation_data": [{"name": "a", "mov_data": [
        {"name": "text", "lp": "true"}, {"name": "one", "lp": "1"}, {"name": "json", "lp": true}, {"name": "none"}]}]})");
    const AnimationData* data = animation("a");
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->getMovement("text")->loop);
    EXPECT_TRUE(data->getMovement("one")->loop);
    EXPECT_TRUE(data->getMovement("json")->loop);
    EXPECT_TRUE(data->getMovement("none")->loop);
    EXPECT_EQ(data->movementNames, (std::vector<std::string>{"text", "one", "json", "none"}));
}

// Texts are read as the engine's decimal reader reads them, bit for bit.
TEST_F(DataReaderBinaryTest, NumbersReadAsTheEnginesDecimalReaderReadsThem) {
    // The list mixes ordinary decimals with signs, a leading space, hexadecimal, trailing letters,
    // empty text, infinities and values beyond the range of a double such as 1e400.
    for (const char* text : {"1.5", "-0.25", "3e-2", " 2", "+3", "0x10", "1e400", "1e-310", ".5", "-.5", "1.", "7abc", "inf",
                             "-nan", "1.123456789", "1.12345678e5", "", "-", "1234567890123456789012345678901234567890123456789012345678901234567890.5"}) {
        SCOPED_TRACE(text);
        // The leading "": 0 is a filler. Armature members are found by their place, so it puts the
        // version at index 1, the name at 2 and the bones at 3.
        read(ArmatureForm::Binary,
             std::string(R"({"armature_data": [{"": 0, "version": 2.0, "name": "a", "bone_data": [{"name": "b", "x": ")") + text + R"("}]}]})");
        const BoneData* bone = armature("a")->getBoneData("b");
        ASSERT_NE(bone, nullptr);
        // Compares bits because == would fail for NaN, which never equals itself, and would let 0
        // and -0 pass as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(bone->x), std::bit_cast<uint32_t>(static_cast<float>(ax::utils::atof(text))));
        // The next pass reads another armature "a" under the same file name, so this one has to go
        // first.
        forget("test/armature");
    }
}

TEST_F(DataReaderBinaryTest, ContentScaleCountsOnlyForWhatFollowsIt) {
    const char* armatures = R"("armature_data": [{"": 0, "version": 2.0, "name": "a", "bone_data": [{"name": "b", "x": 10, "y": 4}]}])";
    struct Case {
        std::string text;
        float x;
    };
    // The bone's x is 10 in both texts. With the scale in front it becomes 10 * 0.5 = 5; with the
    // scale behind the armatures it has already been stored as 10.
    const Case cases[] = {
        {std::string(R"({"content_scale": 0.5, )") + armatures + "}", 5},
        {std::string("{") + armatures + R"(, "content_scale": 0.5})", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read(ArmatureForm::Binary, c.text);
        ASSERT_NE(armature("a"), nullptr);
        const BoneData* bone = armature("a")->getBoneData("b");
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->x, c.x);
        forget("test/armature");
    }
}

TEST_F(DataReaderBinaryTest, ContoursAreReversedAndVerticesReadByPlace) {
    // The third vertex names its members "b" and "a" and still reads as (5, 6), because the first
    // child is x and the second y. {"x": 7} becomes (7, 0) and {} becomes (0, 0).
    read(ArmatureForm::Binary, R"({"texture_data": [{"name": "t", "width": 8, "pX": 0.25, "contour_data": [
        {"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}, {"b": 5, "a": 6}, {"x": 7}, {}]}, {"other": []}]}]})");
    const TextureData* t = texture("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 8);
    EXPECT_EQ(t->pivotX, 0.25f);
    // "pY" is left out, so this is the default, while 0.25 above was read from the text.
    EXPECT_EQ(t->pivotY, 0.5f);
    ASSERT_EQ(t->contours.size(), 2u);
    // The vertices come out last to first, so (1, 2), written first, ends the list.
    EXPECT_EQ(t->contours.at(0)->vertices, (std::vector<ax::Vec2>{{0, 0}, {7, 0}, {5, 6}, {3, 4}, {1, 2}}));
    EXPECT_TRUE(t->contours.at(1)->vertices.empty());
}

TEST_F(DataReaderBinaryTest, ClosingFramesOfEarlyVersionsAreCopiesOfTheirOwn) {
    // The durations 3 and 5 put the frames at 0 and 3 and the closing frame at 3 + 5 = 8; the
    // written "fi" of 9 is ignored. The skews 3 and -3 lie 6 apart, more than half a turn, so the
    // first is turned back by a full circle to about -3.28.
    read(ArmatureForm::Binary, R"({"armature_data": [{"": 0, "version": 0.2, "name": "a", "bone_data": [{"name": "b"}]}],
        "animation_data": [{"name": "a", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "dl": 0.5,
        "frame_data": [{"dr": 3, "kX": 3.0, "fi": 9}, {"dr": 5, "kX": -3.0, "twEP": [1, 2], "bd_src": 774, "tweenFrame": true, "evt": "e"}]}]}]}]})");
    MovementBoneData& bone = track("a", "m", "b");
    EXPECT_EQ(bone.delay, 0.5f);
    EXPECT_EQ(frameIndices(bone), (std::vector<int32_t>{0, 3, 8}));
    EXPECT_EQ(bone.duration, 8);
    // Unwound like the other forms.
    EXPECT_FLOAT_EQ(bone.getFrameData(0)->skewX, 3.0f - 6.2831853f);
    FrameData* second = bone.getFrameData(1);
    FrameData* closing = bone.getFrameData(2);
    ASSERT_NE(closing, nullptr);
    EXPECT_NE(closing, second);
    EXPECT_EQ(closing->easingParams, (std::vector<float>{1, 2}));
    EXPECT_EQ(closing->blendFunc.src, ax::backend::BlendFactor::DST_COLOR);
    EXPECT_TRUE(closing->tweenFrame);
    // Writing to the second frame after loading shows that the closing frame shares no storage
    // with it: its x must stay 0.
    second->x = 99;
    EXPECT_EQ(closing->x, 0);
}

TEST_F(DataReaderBinaryTest, NodesLackingTheChildrenReadByPlaceReadAsEmpty) {
    // An armature of two children has neither name nor bones; a display whose second child is
    // not its type is left out; a sprite without a skin list keeps the class's skin.
    read(ArmatureForm::Binary, R"({"armature_data": [{"version": 2.0, "bones": 1}, {},
        {"": 0, "version": 2.0, "name": "a", "bone_data": [{"name": "b", "display_data": [
            {"name": "kept.png", "displayType": 0}, {"displayType": 0}, {"name": "n", "type": 1}, {"name": "x", "displayType": 1},
            {"name": "p", "displayType": 2, "plist": "smoke.plist"}, {"name": "skin.png", "displayType": 0, "skin_data": [[]]}]}]},
        {"": 0, "version": 2.0, "name": "flat", "bone_data": 5}]})");
    ASSERT_NE(armature(""), nullptr);
    EXPECT_TRUE(armature("")->bones.empty());
    const BoneData* bone = armature("a")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    // Six displays are written and four remain. {"displayType": 0} has no second child, and
    // {"name": "n", "type": 1} has one of another name. The later ones move up, so "x" is found at
    // index 1.
    ASSERT_EQ(bone->displays.size(), 4u);
    EXPECT_EQ(bone->getDisplayData(0)->displayName, "kept.png");
    EXPECT_EQ(bone->getDisplayData(1)->displayType, DisplayType::Armature);
    // The particle file gets the folder of the data file, "test/", put in front.
    EXPECT_EQ(bone->getDisplayData(2)->displayName, "test/smoke.plist");
    const auto* skin = dynamic_cast<const SpriteDisplayData*>(bone->getDisplayData(3));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->skinData.skewX, 0);
    EXPECT_EQ(skin->skinData.scaleX, 1);
    // A number where the bone list belongs does not stop the armature from being registered; it
    // just has no bones.
    ASSERT_NE(armature("flat"), nullptr);
    EXPECT_TRUE(armature("flat")->bones.empty());
}

TEST_F(DataReaderBinaryTest, ColoursOfEarlyVersionsComeFirst) {
    struct Case {
        const char* version;
        const char* bone;
        bool hasColor;
        int32_t alpha;
    };
    // In version 1.1 the colour is found although it follows the name. With a single child in it,
    // the bone still counts as coloured but alpha stays at the default 255 and not 7. In version
    // 1.0 the colour is taken from the bone's first child, so it is missed when the name comes
    // first.
    const Case cases[] = {
        {"1.1", R"({"name": "b", "color": {"a": 7, "r": 1, "g": 2, "b": 3}})", true, 7},
        {"1.1", R"({"name": "b", "color": {"a": 7}})", true, 255},
        {"1.0", R"({"color": {"a": 7, "r": 1, "g": 2, "b": 3}, "name": "b"})", true, 7},
        {"1.0", R"({"name": "b", "color": {"a": 7, "r": 1, "g": 2, "b": 3}})", false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        read(ArmatureForm::Binary,
             std::string(R"({"armature_data": [{"": 0, "version": )") + c.version + R"(, "name": "a", "bone_data": [)" + c.bone + "]}]}");
        const BoneData* bone = armature("a")->getBoneData("b");
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->hasColor, c.hasColor);
        EXPECT_EQ(bone->a, c.alpha);
        forget("test/armature");
    }
}

TEST_F(DataReaderBinaryTest, DamagedDocumentsRegisterNothing) {
    const docpack::PackResult packed = docpack::packDocument(R"({"armature_data": [{"": 0, "version": 2.0, "name": "whole"}]})");
    ASSERT_TRUE(packed.ok);
    // Two kinds of damage: a real document lacking its last four bytes, and one of the same length
    // filled with a repeated byte.
    std::vector<uint8_t> cut(packed.bytes.begin(), packed.bytes.end() - 4);
    std::vector<uint8_t> noise(packed.bytes.size(), 0xA5);
    for (const std::vector<uint8_t>* bytes : {&cut, &noise}) {
        DataReaderHelper::DataInfo info;
        info.filename = "test/damaged";
        forgetLater(info.filename);
        DataReaderHelper::addDataFromBinaryCache(bytes->data(), bytes->size(), info);
    }
    DataReaderHelper::DataInfo info;
    // Null data of size 0 must be accepted as a call and register nothing.
    DataReaderHelper::addDataFromBinaryCache(nullptr, 0, info);
    EXPECT_EQ(armature("whole"), nullptr);
    // The file name must leave no trace either, so not even an empty record for "test/damaged" may
    // remain.
    EXPECT_EQ(manager().getRelativeData("test/damaged"), nullptr);
}

}  // namespace studiotest_data_reader_binary
