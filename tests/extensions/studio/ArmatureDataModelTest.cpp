// The armature data model: differences a tween adds (skew limits, tween rotations, colour), the
// colour's low bytes, copies that own their easing parameters, and containers that replace by
// name, release once and keep the order entries were added in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "studio/ArmatureDataModel.h"

namespace studiotest_armature_data_model {

using namespace studio;

class ArmatureDataModelTest : public ::testing::Test {
protected:
    void TearDown() override { ax::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(ArmatureDataModelTest, SubtractLimitsEachSkewOnceAndAddsWholeTurns) {
    struct Case {
        float from, to, tweenRotate;
        bool limit;
        float skewX, skewY;
    };
    const Case cases[] = {
        {0, 4, 0, true, 4 - 6.2831855f, 4 - 6.2831855f},
        {0, -4, 0, true, -4 + 6.2831855f, -4 + 6.2831855f},
        {0, 3, 0, true, 3, 3},
        {0, 4, 0, false, 4, 4},
        // Brought into range once only: 10 − 2π is still above π.
        {0, 10, 0, true, 10 - 6.2831855f, 10 - 6.2831855f},
        // One extra turn: one way on x, the other on y.
        {0, 1, 1, false, static_cast<float>(1 + 2 * 3.14159265358979), static_cast<float>(1 - 2 * 3.14159265358979)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " limit " << c.limit);
        BaseData* from = BaseData::create();
        BaseData* to = BaseData::create();
        from->skewX = from->skewY = c.from;
        to->skewX = to->skewY = c.to;
        to->tweenRotate = c.tweenRotate;
        BaseData* difference = BaseData::create();
        difference->zOrder = 7;
        difference->tweenRotate = 2;
        difference->subtract(from, to, c.limit);
        EXPECT_FLOAT_EQ(difference->skewX, c.skewX);
        EXPECT_FLOAT_EQ(difference->skewY, c.skewY);
        // Its own z order and tween rotation are not part of the difference.
        EXPECT_EQ(difference->zOrder, 7);
        EXPECT_EQ(difference->tweenRotate, 2);
    }
}

TEST_F(ArmatureDataModelTest, SubtractTakesColourWhenAnyOfTheThreeHasIt) {
    struct Case {
        bool self, from, to;
        bool hasColor;
        int32_t alpha;
    };
    // `from` alpha 255 (default), `to` alpha 55.
    const Case cases[] = {
        {false, false, false, false, 0},
        {false, false, true, true, 55 - 255},
        {false, true, false, true, 55 - 255},
        {true, false, false, true, 55 - 255},
    };
    for (const Case& c : cases) {
        BaseData* from = BaseData::create();
        BaseData* to = BaseData::create();
        BaseData* difference = BaseData::create();
        to->a = 55;
        to->x = 3;
        from->x = 1;
        from->hasColor = c.from;
        to->hasColor = c.to;
        difference->hasColor = c.self;
        difference->subtract(from, to, false);
        EXPECT_EQ(difference->hasColor, c.hasColor);
        EXPECT_EQ(difference->a, c.alpha);
        EXPECT_EQ(difference->r, 0);
        EXPECT_EQ(difference->x, 2);
    }
}

TEST_F(ArmatureDataModelTest, ColourKeepsTheLowEightBits) {
    BaseData* data = BaseData::create();
    data->a = 256;
    data->r = -1;
    data->g = 300;
    data->b = 7;
    const ax::Color4B colour = data->getColor();
    EXPECT_EQ(colour.a, 0);
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 44);
    EXPECT_EQ(colour.b, 7);
    data->hasColor = false;
    data->setColor(ax::Color4B(1, 2, 3, 4));
    EXPECT_EQ(data->r, 1);
    EXPECT_EQ(data->a, 4);
    EXPECT_FALSE(data->hasColor);
}

TEST_F(ArmatureDataModelTest, FrameCopiesOwnTheirEasingParametersAndKeepTheirIndexAndTexts) {
    FrameData* source = FrameData::create();
    source->easingParams = {0.1f, 0.2f, 0.3f};
    source->easingParamCount = 3;
    source->duration = 4;
    source->frameIndex = 9;
    source->event = "wave";
    source->blendFunc = {ax::backend::BlendFactor::SRC_ALPHA, ax::backend::BlendFactor::ONE};
    source->x = 12;
    source->hasColor = true;
    source->a = 300;

    FrameData* copy = FrameData::create();
    copy->copy(source);
    source->easingParams[0] = 5;
    EXPECT_EQ(copy->easingParams, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(copy->easingParamCount, 3);
    EXPECT_EQ(copy->duration, 4);
    EXPECT_EQ(copy->blendFunc, source->blendFunc);
    EXPECT_EQ(copy->x, 12);
    EXPECT_EQ(copy->a, 300);
    EXPECT_TRUE(copy->hasColor);
    EXPECT_EQ(copy->frameIndex, 0);
    EXPECT_EQ(copy->event, "");

    // A count of 0 copies no values even where the source array has some; a count above the
    // values held copies what there is.
    source->easingParamCount = 0;
    copy->copy(source);
    EXPECT_TRUE(copy->easingParams.empty());
    EXPECT_EQ(copy->easingParamCount, 0);
    source->easingParamCount = 10;
    copy->copy(source);
    EXPECT_EQ(copy->easingParams.size(), 3u);
    EXPECT_EQ(copy->easingParamCount, 3);

    // From plain BaseData only the transform and colour come over.
    BaseData* base = BaseData::create();
    base->y = 6;
    copy->copy(base);
    EXPECT_EQ(copy->y, 6);
    EXPECT_EQ(copy->duration, 4);
}

TEST_F(ArmatureDataModelTest, SpriteDisplaysCopyTheirSkin) {
    SpriteDisplayData* sprite = SpriteDisplayData::create();
    sprite->displayName = "flag.png";
    sprite->skinData.x = 8;
    SpriteDisplayData* copy = SpriteDisplayData::create();
    copy->copy(sprite);
    EXPECT_EQ(copy->displayName, "flag.png");
    EXPECT_EQ(copy->skinData.x, 8);
    ArmatureDisplayData* armature = ArmatureDisplayData::create();
    armature->displayName = "banner";
    copy->copy(armature);
    EXPECT_EQ(copy->displayType, DisplayType::Armature);
    EXPECT_EQ(copy->skinData.x, 8);
    EXPECT_EQ(DisplayData::create()->displayType, DisplayType::Unset);
    EXPECT_EQ(ParticleDisplayData::create()->displayType, DisplayType::Particle);
}

TEST_F(ArmatureDataModelTest, ContainersReplaceByNameReleaseOnceAndKeepAddingOrder) {
    ArmatureData* armature = ArmatureData::create();
    std::vector<BoneData*> made;
    for (const char* name : {"pole", "cloth", "tip", "cloth"}) {
        BoneData* bone = BoneData::create();
        bone->name = name;
        bone->retain();  // the test's own reference, to watch the container's
        made.push_back(bone);
        armature->addBoneData(bone);
    }
    // The older "cloth" has only the test's reference left: the map released it once.
    EXPECT_EQ(made[1]->getReferenceCount(), 2u);  // the test's and the pool's
    EXPECT_EQ(made[3]->getReferenceCount(), 3u);
    EXPECT_EQ(armature->getBoneData("cloth"), made[3]);
    EXPECT_EQ(armature->getBoneData("flag"), nullptr);
    std::vector<std::string> order;
    for (const auto& [name, bone] : armature->bones) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"pole", "tip", "cloth"}));
    for (BoneData* bone : made) bone->release();

    AnimationData* animation = AnimationData::create();
    for (const char* name : {"wave", "rest", "wave"}) {
        MovementData* movement = MovementData::create();
        movement->name = name;
        animation->addMovement(movement);
    }
    EXPECT_EQ(animation->movements.size(), 2u);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"wave", "rest", "wave"}));

    MovementBoneData* track = MovementBoneData::create();
    track->addFrameData(FrameData::create());
    EXPECT_NE(track->getFrameData(0), nullptr);
    EXPECT_EQ(track->getFrameData(1), nullptr);
    EXPECT_EQ(track->getFrameData(-1), nullptr);
}

}  // namespace studiotest_armature_data_model
