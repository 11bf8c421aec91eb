// The layout readers of armatures, timeline bones and spine skeletons, through the scene loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StudioScene.h"
#include "platform/FileUtils.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/BoneNode.h"

namespace armature_readers_test {

using studiotest::layout;

// Each test writes a small XML layout, sends it through the scene loader and inspects the nodes
// that come back. SetUp puts the test data folder in front of the search paths and registers the
// "hero" armature by hand, so the armature reader finds data under the name it takes from the
// file. Loading can itself add search paths, which are shared by the whole process; the list saved
// in SetUp is therefore put back in TearDown before the base fixture closes.
class ArmatureReadersTest : public studiotest::StudioScene {
protected:
    void SetUp() override {
        StudioScene::SetUp();
        files = ax::FileUtils::getInstance();
        // This is a copy, taken before the next line changes the list, so that restoring it also
        // drops any folder a reader adds later.
        searchPaths = files->getSearchPaths();
        // At the front, the test's folder wins over a file of the same relative name elsewhere.
        files->addSearchPath(VANDREL_SOURCE_DIR "tests/data/armature/", ax::FileUtils::SearchPathPosition::Front);
        registerHero();
    }
    void TearDown() override {
        files->setSearchPaths(searchPaths);
        StudioScene::TearDown();
    }

    // "hero": one bone whose "walk" moves it from x 3 to x 23 over 20 frames.
    static void registerHero() {
        using namespace studio;
        ArmatureData* armature = ArmatureData::create();
        armature->name = "hero";
        BoneData* body = BoneData::create();
        body->name = "body";
        armature->addBoneData(body);
        AnimationData* animation = AnimationData::create();
        animation->name = "hero";
        MovementData* walk = MovementData::create();
        walk->name = "walk";
        // The keys lie at 0 and 20, and frame 0 counts too, which makes 21 frames.
        walk->duration = 21;
        walk->durationTween = 21;
        MovementBoneData* track = MovementBoneData::create();
        track->name = "body";
        for (int i : {0, 20}) {
            FrameData* frame = FrameData::create();
            frame->frameIndex = i;
            // Starting at 3 rather than 0 tells an applied first key frame apart from untouched
            // tween data.
            frame->x = static_cast<float>(3 + i);
            track->addFrameData(frame);
        }
        walk->addMovementBoneData(track);
        animation->addMovement(walk);
        ArmatureDataManager::getInstance()->addArmatureData("hero", armature);
        ArmatureDataManager::getInstance()->addAnimationData("hero", animation);
    }

    // The attributes are pasted in as they are, so they must be well-formed XML text; the literal
    // before them supplies the separating space. The result is null when the layout does not load
    // or has no child called "it".
    ax::Node* loadArmature(const std::string& attributes, const std::string& path) {
        ax::Node* root = loadXml(layout("NodeObjectData", "",
                                        R"(<Children><AbstractNodeData Name="it" ctype="ArmatureNodeObjectData" )" +
                                            attributes + R"(><FileData Type="Normal" Path=")" + path +
                                            R"("/></AbstractNodeData></Children>)"));
        return root ? root->getChildByName("it") : nullptr;
    }
    // Compares endings only, because the front of each path depends on where the sources lie. The
    // length test comes first: without it the subtraction would wrap round for a path shorter than
    // the ending.
    size_t searchPathCount(const std::string& ending) const {
        const std::vector<std::string>& paths = files->getSearchPaths();
        return static_cast<size_t>(std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
        }));
    }

    ax::FileUtils* files = nullptr;
    std::vector<std::string> searchPaths;
};

TEST_F(ArmatureReadersTest, AnArmatureIsNamedAfterItsFileAndPausedAtFrameZeroWithoutAutoPlay) {
    auto* hero = dynamic_cast<studio::Armature*>(
        loadArmature(R"(IsAutoPlay="False" IsLoop="True" CurrentAnimationName="walk")", "anims/hero.lyj"));
    ASSERT_NE(hero, nullptr);
    // Two names are in play: the node is called what the layout says, while its data is found by
    // the file's name without folder and extension.
    EXPECT_EQ(hero->getName(), "it");
    EXPECT_EQ(hero->getArmatureData()->name, "hero");
    studio::ArmatureAnimation* animation = hero->getAnimation();
    EXPECT_EQ(animation->getCurrentMovementID(), "walk");
    EXPECT_TRUE(animation->isPause());
    // Were the movement running, ten frame times would carry the bone well past x 3.
    for (int i = 0; i < 10; ++i) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(hero->getBone("body")->getTweenData()->x, 3);
    // Loading put the folder of the armature file on the search paths, on top of the one from
    // SetUp.
    EXPECT_EQ(searchPathCount("armature/anims/"), 1u);
    // A second load neither adds the folder again nor pauses a playing armature.
    auto* playing = dynamic_cast<studio::Armature*>(loadArmature(R"(IsAutoPlay="True" IsLoop="True" CurrentAnimationName="walk")", "anims/hero.lyj"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(searchPathCount("armature/anims/"), 1u);
    EXPECT_TRUE(playing->getAnimation()->isPlaying());
    for (int i = 0; i < 10; ++i) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_GT(playing->getBone("body")->getTweenData()->x, 3);
}

TEST_F(ArmatureReadersTest, AMissingArmatureFileGivesAPlainNodeAndOneWarning) {
    // Both streams are captured, so the count holds whichever of them the log goes to. They are
    // read back before the first assertion, which keeps failure messages out of the capture.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ax::Node* node = loadArmature(R"(CurrentAnimationName="walk")", "anims/nobody.lyj");
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(dynamic_cast<studio::Armature*>(node), nullptr);
    EXPECT_EQ(node->getName(), "it");
    size_t lines = 0;
    // Counts how often the path is mentioned, moving on by one character after each find; a second
    // warning naming the file would raise the count to 2.
    for (size_t at = logged.find("anims/nobody.lyj"); at != std::string::npos; at = logged.find("anims/nobody.lyj", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << logged;
}

TEST_F(ArmatureReadersTest, ASpineSkeletonIsLeftOutWithItsSubtree) {
    // The skeleton stands before "kept" and has a child of its own, so a loader that lost its
    // place while skipping the subtree would also lose the sibling.
    ax::Node* root = loadXml(layout(
        "NodeObjectData", "",
        R"(<Children><AbstractNodeData Name="spine" ctype="SpineSkeletonObjectData" DataFile="a.json" Loop="True">)"
        R"(<Children><AbstractNodeData Name="below" ctype="NodeObjectData"/></Children></AbstractNodeData>)"
        R"(<AbstractNodeData Name="kept" ctype="NodeObjectData"/></Children>)"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("spine"), nullptr);
    EXPECT_NE(root->getChildByName("kept"), nullptr);
}

TEST_F(ArmatureReadersTest, BonesTakeTheirRackLengthAndBlendFunction) {
    struct Case {
        const char* ctype;
        const char* attributes;
        const char* inner;
        float length;
        ax::backend::BlendFactor dst;
    };
    // The first row sets both values; the second gives neither and so shows the defaults, length 0
    // and ordinary alpha blending.
    const Case cases[] = {
        {"BoneNodeObjectData", R"(Length="30")", R"(<BlendFunc Src="1" Dst="1"/>)", 30,
         ax::backend::BlendFactor::ONE},
        {"SkeletonNodeObjectData", "", "", 0, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA},
    };
    // Both kinds are asked for as BoneNode, so the skeleton passes here through its base class.
    for (const Case& c : cases) {
        auto* bone = loadOne<studio::timeline::BoneNode>(c.ctype, c.attributes, c.inner);
        ASSERT_NE(bone, nullptr) << c.ctype;
        EXPECT_FLOAT_EQ(bone->getRackLength(), c.length) << c.ctype;
        EXPECT_EQ(bone->getBlendFunc().dst, c.dst) << c.ctype;
    }
    // Asking for the narrower type shows that the skeleton tag makes a real SkeletonNode and not
    // just a bone.
    EXPECT_NE(loadOne<studio::timeline::SkeletonNode>("SkeletonNodeObjectData", "", ""), nullptr);
}

}  // namespace armature_readers_test
