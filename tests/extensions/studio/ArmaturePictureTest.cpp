// Armatures drawn headless and compared with the pictures in tests/data/render/studio/
// (VANDREL_UPDATE_REFERENCE=1 writes them; look at each): a flag whose cloth of three chained
// bones waves, at frame 0 and mid-movement, with a nested armature on the pole's top and a bone
// that blends additively by its own key frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/LayerColor.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/ProgramManager.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"

namespace armature_picture_test {

using namespace studio;

// The test builds two armatures from data records, lets the engine draw them and compares the
// drawable with stored pictures at two moments. Lists of BonePlan, each with its Pose keys, go
// through registerPlan into the shared data manager, from which Armature::create builds by name.
// The sprite frames are in the shared cache before the armatures that show them are made, and
// "knob" is registered before "flag" is created, since the flag's "top" bone shows it. The
// director, the frame cache and the program manager are process-wide, so the end of the test
// clears what it put there.
struct Pose {
    int frameIndex;
    float x, y, turn;
    // Defaulted so that a key written with four values keeps the frame's own blend function: {0,
    // 14, 78, 0} is plain, {0, 24, 0, 0, true} adds.
    bool additive = false;
};

// A bone with one sprite display and its track of poses (turn in radians, clockwise).
struct BonePlan {
    const char* name;
    const char* parent;
    const char* display;
    DisplayType type;
    std::vector<Pose> poses;
};

// Gives the armature a single movement, "wave". Both lengths get the same value, so a movement
// frame lasts one frame time; with a duration of 30 the last key sits at 29, because frames count
// from 0.
void registerPlan(const std::string& name, int duration, const std::vector<BonePlan>& plan) {
    ArmatureData* armature = ArmatureData::create();
    armature->name = name;
    MovementData* movement = MovementData::create();
    movement->name = "wave";
    movement->duration = duration;
    movement->durationTween = duration;
    for (const BonePlan& bonePlan : plan) {
        BoneData* bone = BoneData::create();
        bone->name = bonePlan.name;
        bone->parentName = bonePlan.parent;
        // The two create calls return unrelated pointer types, so one side is cast to the base
        // class to give the conditional a common type.
        DisplayData* display = bonePlan.type == DisplayType::Armature ? static_cast<DisplayData*>(ArmatureDisplayData::create())
                                                                      : SpriteDisplayData::create();
        display->displayName = bonePlan.display;
        bone->addDisplayData(display);
        // The name must be set before this call, because the container files bones by name and a
        // second one of the same name would replace the first.
        armature->addBoneData(bone);
        MovementBoneData* track = MovementBoneData::create();
        track->name = bonePlan.name;
        for (const Pose& pose : bonePlan.poses) {
            FrameData* frame = FrameData::create();
            frame->frameIndex = pose.frameIndex;
            frame->x = pose.x;
            frame->y = pose.y;
            frame->skewX = pose.turn;
            // Opposite skews of equal size make a pure rotation; a turn of 0.25 becomes skewX 0.25
            // and skewY -0.25. With equal signs the display would be sheared instead.
            frame->skewY = -pose.turn;
            if (pose.additive) {
                frame->blendFunc = {ax::backend::BlendFactor::ONE, ax::backend::BlendFactor::ONE};
            }
            track->addFrameData(frame);
        }
        movement->addMovementBoneData(track);
    }
    AnimationData* animation = AnimationData::create();
    animation->name = name;
    animation->addMovement(movement);
    ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    ArmatureDataManager::getInstance()->addAnimationData(name, animation);
}

TEST(ArmaturePictureTest, AFlagWavesWithANestedArmatureAndABlendOfItsOwn) {
    ax::Director* director = ax::Director::getInstance();
    ax::GLViewImpl* view = ax::GLViewImpl::createWithRect("flag", ax::Rect(0, 0, 160, 120));
    director->setOpenGLView(view);
    // The view is handed over first, as the projection is worked out from its size.
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    ax::LayerColor* ground = ax::LayerColor::create();
    ground->initWithColor(ax::Color4B(40, 48, 64, 255), 160, 120);
    scene->addChild(ground);

    // One white texture serves all three frames, so each sprite is a plain rectangle sized by its
    // frame's rect and coloured by its bone's tint.
    ax::Texture2D* white = director->getTextureCache()->getWhiteTexture();
    ax::SpriteFrameCache* frames = ax::SpriteFrameCache::getInstance();
    frames->addSpriteFrame(ax::SpriteFrame::createWithTexture(white, ax::Rect(0, 0, 4, 90)), "pole.png");
    frames->addSpriteFrame(ax::SpriteFrame::createWithTexture(white, ax::Rect(0, 0, 24, 18)), "cloth.png");
    frames->addSpriteFrame(ax::SpriteFrame::createWithTexture(white, ax::Rect(0, 0, 14, 4)), "knob.png");
    // The knob on the pole's top: an armature of its own that spins.
    registerPlan("knob", 30, {{"spin", "", "knob.png", DisplayType::Sprite, {{0, 0, 0, 0}, {29, 0, 0, 3.0f}}}});
    // The positions fit displays centred on their bones: the 90-high pole stands at y 45, the
    // 4-high knob at 92 rests on its top, and cloth 24 wide at x 14 starts at 2, the pole's edge.
    // Each further piece lies 24 along its parent and inherits its turn, so the bend grows towards
    // c3.
    registerPlan("flag", 30,
                 {{"pole", "", "pole.png", DisplayType::Sprite, {{0, 0, 45, 0}}},
                  {"top", "", "knob", DisplayType::Armature, {{0, 0, 92, 0}}},
                  {"c1", "", "cloth.png", DisplayType::Sprite, {{0, 14, 78, 0}, {15, 14, 78, 0.25f}, {29, 14, 78, 0}}},
                  {"c2", "c1", "cloth.png", DisplayType::Sprite, {{0, 24, 0, 0}, {15, 24, 0, 0.3f}, {29, 24, 0, 0}}},
                  {"c3", "c2", "cloth.png", DisplayType::Sprite,
                   {{0, 24, 0, 0, true}, {15, 24, 0, 0.35f, true}, {29, 24, 0, 0, true}}}});
    Armature* flag = Armature::create("flag");
    ASSERT_NE(flag, nullptr);
    flag->setPosition(30, 10);
    const ax::Color3B colours[] = {{200, 200, 200}, {255, 255, 255}, {200, 40, 40}, {40, 160, 60}, {60, 60, 220}};
    const char* const names[] = {"pole", "top", "c1", "c2", "c3"};
    for (int i = 0; i < 5; ++i) {
        flag->getBone(names[i])->setColor(colours[i]);
    }
    scene->addChild(flag);
    // A blend of 0 puts the first key frame in place at once, and the last argument asks for
    // looping.
    flag->getAnimation()->play("wave", 0, 1);
    // The nested armature has an animation object of its own; starting it here makes both begin at
    // frame 0.
    flag->getBone("top")->getChildArmature()->getAnimation()->play("wave", 0, 1);
    // Checked before anything is drawn: starting the movement has already applied key frame 0, its
    // blend function included.
    EXPECT_EQ(flag->getBone("c3")->getBlendFunc().dst, ax::backend::BlendFactor::ONE);

    // The variable must be set and end in a separator, because the folder is appended to it
    // directly.
    const std::string pictures = std::string(std::getenv("VANDREL_TEST_DATA")) + "render/studio/";
    const auto* eagl = static_cast<ax::EAGLView*>(view->getEAGLView());
    // A step of no time draws the scene while the movement is still at frame 0.
    director->mainLoop(0.0f);
    ax::testing::expectMatchesReferencePicture(eagl->getDrawable(), pictures + "armature-flag-0.png");
    // Fifteen frame times bring the 30-frame movement to about its middle, where the cloth is bent
    // most.
    for (int i = 0; i < 15; ++i) {
        director->mainLoop(1.0f / 60);
    }
    ax::testing::expectMatchesReferencePicture(eagl->getDrawable(), pictures + "armature-flag-15.png");

    // The nodes go while the director they rely on still exists. The frame names are then removed
    // from the shared cache, and the director and the programs are destroyed last.
    scene->removeAllChildrenWithCleanup(true);
    frames->removeSpriteFrameByName("pole.png");
    frames->removeSpriteFrameByName("cloth.png");
    frames->removeSpriteFrameByName("knob.png");
    ax::Director::destroyInstance();
    ax::backend::ProgramManager::destroyInstance();
}

}  // namespace armature_picture_test
