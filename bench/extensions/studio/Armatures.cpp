// 100 armatures of 20 bones (four chains of five), each bone showing a skin of one texture and
// animated by a looping movement of three key frames: one frame's update of all of them (tweens,
// bone matrices, skins), and their drawing (the visit that queues each bone's quad, and the
// renderer's sorting, batching and issuing; the frame's end, where the device rasterises, is left
// out of the timing).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "support/HeadlessTarget.h"

namespace {

constexpr int kArmatures = 100;
constexpr int kBones = 20;
constexpr int kChain = 5;

void registerFigure() {
    using namespace studio;
    ArmatureData* armature = ArmatureData::create();
    armature->name = "figure";
    AnimationData* animation = AnimationData::create();
    animation->name = "figure";
    MovementData* movement = MovementData::create();
    movement->name = "sway";
    movement->duration = 60;
    movement->durationTween = 60;
    for (int i = 0; i < kBones; ++i) {
        BoneData* bone = BoneData::create();
        bone->name = "bone" + std::to_string(i);
        if (i % kChain != 0) {
            bone->parentName = "bone" + std::to_string(i - 1);
        }
        SpriteDisplayData* display = SpriteDisplayData::create();
        display->displayName = "piece.png";
        bone->addDisplayData(display);
        armature->addBoneData(bone);
        MovementBoneData* track = MovementBoneData::create();
        track->name = bone->name;
        for (int key = 0; key < 3; ++key) {
            FrameData* frame = FrameData::create();
            frame->frameIndex = key * 29;
            frame->x = i % kChain == 0 ? static_cast<float>(i / kChain * 40) : 16;
            frame->skewX = key == 1 ? 0.2f : 0;
            frame->skewY = -frame->skewX;
            track->addFrameData(frame);
        }
        movement->addMovementBoneData(track);
    }
    animation->addMovement(movement);
    ArmatureDataManager::getInstance()->addArmatureData("figure", armature);
    ArmatureDataManager::getInstance()->addAnimationData("figure", animation);
}

// The armatures under one root, playing, their first frame updated.
ax::Node* makeFigures() {
    ax::Texture2D* white = ax::Director::getInstance()->getTextureCache()->getWhiteTexture();
    ax::SpriteFrameCache::getInstance()->addSpriteFrame(ax::SpriteFrame::createWithTexture(white, ax::Rect(0, 0, 16, 8)),
                                                        "piece.png");
    registerFigure();
    ax::Node* root = ax::Node::create();
    root->retain();
    for (int i = 0; i < kArmatures; ++i) {
        studio::Armature* figure = studio::Armature::create("figure");
        figure->setPosition(static_cast<float>((i % 10) * 200), static_cast<float>((i / 10) * 150));
        figure->getAnimation()->play("sway", 0, 1);
        figure->getAnimation()->gotoAndPlay(i % 60);
        root->addChild(figure);
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    return root;
}

void BM_Update100Armatures20Bones(benchmark::State& state) {
    benchsupport::HeadlessTarget target(2048, 1536);
    ax::Node* root = makeFigures();
    for (auto _ : state) {
        for (ax::Node* figure : root->getChildren()) {
            figure->update(1.0f / 60);
        }
    }
    root->release();
}
BENCHMARK(BM_Update100Armatures20Bones)->Unit(benchmark::kMillisecond);

void BM_Draw100Armatures20Bones(benchmark::State& state) {
    benchsupport::HeadlessTarget target(2048, 1536);
    ax::Node* root = makeFigures();
    const ax::Mat4 view;
    for (auto _ : state) {
        target.renderer->beginFrame();
        root->visit(target.renderer, view, 0);
        target.renderer->render();
        state.PauseTiming();
        target.renderer->endFrame();
        // The next frame's poses, outside the timing.
        for (ax::Node* figure : root->getChildren()) {
            figure->update(1.0f / 60);
        }
        state.ResumeTiming();
    }
    root->release();
}
BENCHMARK(BM_Draw100Armatures20Bones)->Unit(benchmark::kMillisecond);

}  // namespace
