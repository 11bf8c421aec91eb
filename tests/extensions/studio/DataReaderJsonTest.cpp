// The JSON form of armature data: content scale, the byte-order mark, the frames of files before
// version 0.3 (start frames from durations, a closing frame), skews unwound before 1.0, colours
// before and from 1.1, display kinds and the defaults that differ from the classes'.
#include <cmath>
#include <numbers>
#include <string>

#include "ArmatureFixture.h"

namespace studiotest_data_reader_json {

using namespace studio;
using studiotest::ArmatureForm;

// One armature "a" of the given version with one bone, and its animation "a" with movement "m"
// moving that bone through the given frames.
std::string armatureWithFrames(const char* version, const char* frames, const char* bone = R"("name": "b")") {
    return std::string(R"({"armature_data": [{"name": "a", "version": )") + version + R"(, "bone_data": [{)" + bone +
           R"(}]}], "animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 9, "mov_bone_data": [{"name": "b", "frame_data": [)" +
           frames + "]}]}]}]}";
}

class DataReaderJsonTest : public studiotest::ArmatureFixture {};

TEST_F(DataReaderJsonTest, ContentScaleMultipliesPositionsOfBonesFramesAndSkins) {
    read(ArmatureForm::Json, R"({"content_scale": 0.5, "armature_data": [{"name": "a", "version": 2.0,
        "bone_data": [{"name": "b", "x": 10, "y": -4, "kX": 0.25, "cX": 2,
        "display_data": [{"name": "i.png", "displayType": 0, "skin_data": [{"x": 8, "y": 6}]}]}]}]})");
    const BoneData* bone = armature("a")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->x, 5);
    EXPECT_EQ(bone->y, -2);
    EXPECT_EQ(bone->skewX, 0.25f);
    EXPECT_EQ(bone->scaleX, 2);
    const auto* skin = dynamic_cast<const SpriteDisplayData*>(bone->getDisplayData(0));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->displayName, "i.png");
    EXPECT_EQ(skin->skinData.x, 4);
    EXPECT_EQ(skin->skinData.y, 3);
    // A skin's skews default to 1 and its scales to 1.
    EXPECT_EQ(skin->skinData.skewX, 1);
    EXPECT_EQ(skin->skinData.skewY, 1);
    EXPECT_EQ(skin->skinData.scaleY, 1);
}

TEST_F(DataReaderJsonTest, ByteOrderMarkIsSkippedAndBrokenTextRegistersNothing) {
    read(ArmatureForm::Json, "\xEF\xBB\xBF{\"armature_data\": [{\"name\": \"marked\"}]}");
    EXPECT_NE(armature("marked"), nullptr);
    for (const char* broken : {"", "\xEF\xBB\xBF", "{\"armature_data\": [{\"name\": \"cut\"}", "[1, 2]", "null"}) {
        read(ArmatureForm::Json, broken, "test/broken");
    }
    EXPECT_EQ(armature("cut"), nullptr);
    EXPECT_EQ(manager().getRelativeData("test/broken"), nullptr);
}

TEST_F(DataReaderJsonTest, EarlyVersionsStartFramesFromDurationsAndCloseTheTrack) {
    read(ArmatureForm::Json, armatureWithFrames("0.2", R"({"dr": 3, "x": 1, "fi": 50}, {"dr": 5, "x": 2, "twEP": [0.5, 1]})"));
    const MovementBoneData& bone = track("a", "m", "b");
    EXPECT_EQ(frameIndices(bone), (std::vector<int32_t>{0, 3, 8}));
    EXPECT_EQ(bone.duration, 8);
    // The closing frame is a copy of the last one, kept apart from it.
    const FrameData* last = bone.getFrameData(1);
    const FrameData* closing = bone.getFrameData(2);
    EXPECT_NE(closing, last);
    EXPECT_EQ(closing->x, 2);
    EXPECT_EQ(closing->duration, 5);
    EXPECT_EQ(closing->easingParams, (std::vector<float>{0.5f, 1.0f}));

    // From 0.3 on frames carry their own start and durations are not read.
    forget("test/armature");
    read(ArmatureForm::Json, armatureWithFrames("0.3", R"({"dr": 3, "fi": 4}, {"dr": 5, "fi": 7})"));
    const MovementBoneData& later = track("a", "m", "b");
    EXPECT_EQ(frameIndices(later), (std::vector<int32_t>{4, 7}));
    EXPECT_EQ(later.getFrameData(0)->duration, 1);
    EXPECT_EQ(later.duration, 0);
}

TEST_F(DataReaderJsonTest, StartFramesOfHugeDurationsSaturate) {
    read(ArmatureForm::Json, armatureWithFrames("0.2", R"({"dr": 2000000000}, {"dr": 2000000000}, {"dr": -5})"));
    const MovementBoneData& bone = track("a", "m", "b");
    EXPECT_EQ(frameIndices(bone), (std::vector<int32_t>{0, 2000000000, INT32_MAX, INT32_MAX}));
}

TEST_F(DataReaderJsonTest, SkewsAreUnwoundBeforeVersionOneOnly) {
    struct Case {
        const char* version;
        float first;
        float second;
    };
    const float turn = static_cast<float>(2 * std::numbers::pi);
    const Case cases[] = {
        {"0.9", 3.0f - turn, -3.0f},
        {"0.2", 3.0f - turn, -3.0f},
        {"1.0", 3.0f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        read(ArmatureForm::Json, armatureWithFrames(c.version, R"({"kX": 3.0, "kY": -3.0, "fi": 0}, {"kX": -3.0, "kY": 3.0, "fi": 1})"));
        const MovementBoneData& bone = track("a", "m", "b");
        EXPECT_FLOAT_EQ(bone.getFrameData(0)->skewX, c.first);
        EXPECT_FLOAT_EQ(bone.getFrameData(0)->skewY, -c.first);
        EXPECT_FLOAT_EQ(bone.getFrameData(1)->skewX, c.second);
        forget("test/armature");
    }
    // A run of frames is unwound from the last one backwards: each step sees the frame after it
    // as already moved.
    read(ArmatureForm::Json, armatureWithFrames("0.5", R"({"kX": 3.0}, {"kX": -3.0}, {"kX": 3.0})"));
    const MovementBoneData& run = track("a", "m", "b");
    EXPECT_FLOAT_EQ(run.getFrameData(1)->skewX, -3.0f + turn);
    EXPECT_FLOAT_EQ(run.getFrameData(0)->skewX, 3.0f);
}

TEST_F(DataReaderJsonTest, ColoursComeFromTheColourMemberFromVersionOnePointOne) {
    struct Case {
        const char* version;
        const char* frame;
        bool hasColor;
        int32_t alpha;
        int32_t red;
    };
    const Case cases[] = {
        {"1.1", R"({"color": {"a": 10, "r": 20}})", true, 10, 20},
        {"1.1", R"({"color": {}})", true, 255, 255},
        {"1.1", R"({"x": 1})", false, 255, 255},
        // Earlier, only a node written as an array carries a colour (its first element): an
        // object's "color" is not read.
        {"1.0", R"({"color": {"a": 10, "r": 20}})", false, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.frame);
        read(ArmatureForm::Json, armatureWithFrames(c.version, c.frame));
        const FrameData* frame = track("a", "m", "b").getFrameData(0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->hasColor, c.hasColor);
        EXPECT_EQ(frame->a, c.alpha);
        EXPECT_EQ(frame->r, c.red);
        EXPECT_EQ(frame->g, 255);
        forget("test/armature");
    }
}

TEST_F(DataReaderJsonTest, FramesBlendEaseAndRaiseEvents) {
    read(ArmatureForm::Json, armatureWithFrames("2.0", R"({"fi": 0}, {"fi": 4, "bd_src": 770, "bd_dst": 1, "twE": 21,
        "dI": 1, "tweenFrame": false, "evt": "gust", "twEP": [1, null, 3]})"));
    const MovementBoneData& bone = track("a", "m", "b");
    const FrameData* plain = bone.getFrameData(0);
    EXPECT_EQ(plain->blendFunc.src, ax::backend::BlendFactor::ONE);
    EXPECT_EQ(plain->blendFunc.dst, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(plain->tweenFrame);
    EXPECT_EQ(plain->easingParamCount, 0);
    const FrameData* keyed = bone.getFrameData(1);
    EXPECT_EQ(keyed->blendFunc.src, ax::backend::BlendFactor::SRC_ALPHA);
    EXPECT_EQ(keyed->blendFunc.dst, ax::backend::BlendFactor::ONE);
    EXPECT_EQ(keyed->tweenEasing, 21);
    EXPECT_EQ(keyed->displayIndex, 1);
    EXPECT_FALSE(keyed->tweenFrame);
    EXPECT_EQ(keyed->event, "gust");
    EXPECT_EQ(keyed->easingParams, (std::vector<float>{1, 0, 3}));
    EXPECT_EQ(keyed->easingParamCount, 3);
}

TEST_F(DataReaderJsonTest, DisplaysMovementsAndTexturesTakeTheFormsDefaults) {
    read(ArmatureForm::Json, R"({"armature_data": [{"name": "a", "bone_data": [{"name": "b", "display_data": [
        {"displayType": 7, "name": "ignored"}, {"displayType": 1, "name": "nested"}, {"displayType": 2, "plist": "fx/smoke.plist"},
        {"name": "plain.png"}, {"displayType": 0, "name": "empty-skin.png", "skin_data": []}]}]}],
        "animation_data": [{"name": "a", "mov_data": [{"name": "short", "sc": 3}, {"name": "timed", "dr": 4, "sc": 3, "lp": 1}]}],
        "texture_data": [{"name": "t.png", "width": 20, "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]}]}]})");
    const BoneData* bone = armature("a")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    ASSERT_EQ(bone->displays.size(), 5u);
    const DisplayData* odd = bone->getDisplayData(0);
    EXPECT_NE(dynamic_cast<const SpriteDisplayData*>(odd), nullptr);
    EXPECT_EQ(static_cast<int32_t>(odd->displayType), 7);
    EXPECT_EQ(odd->displayName, "");
    EXPECT_NE(dynamic_cast<const ArmatureDisplayData*>(bone->getDisplayData(1)), nullptr);
    EXPECT_EQ(bone->getDisplayData(1)->displayName, "nested");
    EXPECT_NE(dynamic_cast<const ParticleDisplayData*>(bone->getDisplayData(2)), nullptr);
    EXPECT_EQ(bone->getDisplayData(2)->displayName, "test/fx/smoke.plist");
    EXPECT_EQ(bone->getDisplayData(3)->displayType, DisplayType::Sprite);
    // An empty skin list leaves the class's skin (skews 0), not the list's defaults (skews 1).
    EXPECT_EQ(dynamic_cast<const SpriteDisplayData*>(bone->getDisplayData(4))->skinData.skewX, 0);

    // A movement's scale is read only beside its duration; "lp" must be JSON true.
    EXPECT_EQ(animation("a")->getMovement("short")->scale, 1);
    EXPECT_EQ(animation("a")->getMovement("timed")->scale, 3);
    EXPECT_FALSE(animation("a")->getMovement("timed")->loop);
    EXPECT_TRUE(animation("a")->getMovement("short")->loop);

    // Without "pX" and "pY" the pivot is 0, not the class's centre; contours are reversed.
    const TextureData* entry = texture("t.png");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pivotX, 0);
    EXPECT_EQ(entry->pivotY, 0);
    EXPECT_EQ(entry->width, 20);
    ASSERT_EQ(entry->contours.size(), 1u);
    EXPECT_EQ(entry->contours.at(0)->vertices, (std::vector<ax::Vec2>{{3, 4}, {1, 2}}));
}

TEST_F(DataReaderJsonTest, MistypedMembersTakeTheirDefaults) {
    read(ArmatureForm::Json, R"({"content_scale": "big", "armature_data": [{"name": 5, "version": "1.0",
        "bone_data": {"name": "not-a-list"}}, 7, null, {"name": "b2", "bone_data": [null, 3, {"name": "ok", "x": "1", "z": 1.5}]}],
        "animation_data": "none", "texture_data": [{"name": ["t"], "pX": true}]})");
    // An armature without a name is still registered, under the empty name.
    ASSERT_NE(armature(""), nullptr);
    EXPECT_EQ(armature("")->version, 0.1f);
    EXPECT_TRUE(armature("")->bones.empty());
    const ArmatureData* second = armature("b2");
    ASSERT_NE(second, nullptr);
    const BoneData* ok = second->getBoneData("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, 0);
    EXPECT_EQ(ok->zOrder, 0);
    ASSERT_NE(texture(""), nullptr);
    EXPECT_EQ(texture("")->pivotX, 0);
}

}  // namespace studiotest_data_reader_json
