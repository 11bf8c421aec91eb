// Pictures of affectors at work, seeded: balls bouncing on a ground plane, sparks stirred by the
// force field, a smoke column changing colour and size. Particles come from a test emitter and are
// plotted by the test itself, seen from the front (x to the right, y up): the paths of every frame
// as faint dots, or the last frame as discs of the particles' colours and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "../renderer/ReferencePicture.h"
#include "ComponentFixture.h"
#include "TestComponents.h"
#include "platform/linux/view/Drawable.h"

namespace fxaffectorpicturestest {

using particle3dtest::adopt;
using System = ax::FxParticleSystem3D;

constexpr int kSize = 256;

std::string testData() { return std::getenv("VANDREL_TEST_DATA"); }

// Emits a number of particles a frame for a number of frames, from its position, in directions
// drawn between two corners, with a size and lifetime.
struct SprayEmitter : ax::FxEmitter {
    // Never copied: the pictures' systems are not.
    FxEmitter* clone() override { return nullptr; }
    uint32_t calculateRequestedParticles(float) override { return framesLeft-- > 0 ? perFrame : 0; }
    void initParticleForEmission(ax::FxParticle3D* particle) override {
        particle->parentEmitter = this;
        particle->position = particle->initialPosition = localPosition;
        const auto between = [](float low, float high) { return low + (high - low) * ax::fxRandomUnit(); };
        // One draw per statement: a call's arguments are evaluated in the compiler's order.
        const float x = between(low.x, high.x);
        const float y = between(low.y, high.y);
        const float z = between(low.z, high.z);
        particle->direction = particle->initialDirection = ax::Vec3(x, y, z);
        particle->timeToLive = particle->totalTimeToLive = timeToLive;
        particle->width = particle->height = particle->depth = size;
        particle->color = particle->initialColor = colour;
    }

    uint32_t perFrame = 1;
    int framesLeft = 1;
    ax::Vec3 low, high;
    float timeToLive = 10;
    float size = 2;
    ax::Vec4 colour{1, 1, 1, 1};
};

// A front view: world units to pixels, y up.
struct View {
    float scale;
    ax::Vec3 origin;  // the world point at the picture's centre
    float px(float x) const { return kSize / 2.0f + (x - origin.x) * scale; }
    float py(float y) const { return kSize / 2.0f - (y - origin.y) * scale; }
};

uint8_t level(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// Blends the colour over the pixel with the colour's alpha times the weight.
void blend(ax::Drawable& picture, int x, int y, const ax::Vec4& colour, float weight) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    const uint32_t under = picture.getPixel(x, y);
    const float a = std::clamp(colour.w, 0.0f, 1.0f) * weight;
    const float rgb[3] = {colour.x, colour.y, colour.z};
    uint8_t out[3];
    for (int c = 0; c < 3; ++c) {
        const float below = static_cast<float>((under >> (24 - 8 * c)) & 0xff) / 255;
        out[c] = level(std::clamp(rgb[c], 0.0f, 1.0f) * a + below * (1 - a));
    }
    picture.setPixel(x, y, out[0], out[1], out[2], 255);
}

void disc(ax::Drawable& picture, float cx, float cy, float radius, const ax::Vec4& colour) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius) + 1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) blend(picture, x, y, colour, 1);
        }
    }
}

template <typename F>
void forEachLive(System* technique, F&& f) {
    for (ax::Particle3D* particle : technique->getVisualPool().getActiveDataList()) f(*static_cast<ax::FxParticle3D*>(particle));
}

class FxAffectorPicturesTest : public particle3dtest::ComponentFixture {
protected:
    // The technique of a picture script, started, with the emitter.
    System* scene(const std::string& script, SprayEmitter* emitter) {
        System* system = keep(System::create(testData() + "particle3d/pictures/" + script));
        EXPECT_NE(system, nullptr) << script;
        System* technique = techniqueOf(system);
        technique->addEmitter(emitter);
        system->startSystem();
        return technique;
    }
    static void background(ax::Drawable& picture) {
        picture.resize(kSize, kSize);
        picture.fill(18, 20, 28, 255);
    }
};

TEST_F(FxAffectorPicturesTest, BallsBounceOnTheGround) {
    auto* emitter = adopt(new SprayEmitter);
    emitter->localPosition = ax::Vec3(-90, 160, 0);
    emitter->low = ax::Vec3(40, -20, 0);
    emitter->high = ax::Vec3(90, 60, 0);
    emitter->perFrame = 1;
    emitter->framesLeft = 12;
    emitter->colour = ax::Vec4(1, 0.75f, 0.3f, 1);
    System* technique = scene("bounce.pu", emitter);
    const View view{1, {30, 90, 0}};
    ax::Drawable picture;
    background(picture);
    for (int x = 0; x < kSize; ++x) picture.setPixel(x, static_cast<int>(view.py(0)) + 1, 90, 110, 90, 255);
    int bounced = 0;
    for (int frame = 0; frame < 75; ++frame) {
        technique->advance(1.0f / 30);
        forEachLive(technique, [&](const ax::FxParticle3D& p) {
            EXPECT_GE(p.position.y, -8) << "no ball sinks through the ground";
            bounced += p.position.y < 20 && p.direction.y > 0;
            blend(picture, static_cast<int>(view.px(p.position.x)), static_cast<int>(view.py(p.position.y)), p.color, 0.8f);
        });
    }
    EXPECT_GT(bounced, 0);
    ax::testing::expectMatchesReferencePicture(picture, testData() + "particle3d/pictures/bounce.png");
}

TEST_F(FxAffectorPicturesTest, ForceFieldStirsSparks) {
    auto* emitter = adopt(new SprayEmitter);
    emitter->low = ax::Vec3(-40, -40, 0);
    emitter->high = ax::Vec3(40, 40, 0);
    emitter->perFrame = 4;
    emitter->framesLeft = 30;
    emitter->colour = ax::Vec4(0.4f, 0.8f, 1, 1);
    System* technique = scene("swirl.pu", emitter);
    const View view{0.6f, {0, 0, 0}};
    ax::Drawable picture;
    background(picture);
    for (int frame = 0; frame < 90; ++frame) {
        technique->advance(1.0f / 30);
        forEachLive(technique, [&](const ax::FxParticle3D& p) {
            ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
            blend(picture, static_cast<int>(view.px(p.position.x)), static_cast<int>(view.py(p.position.y)), p.color, 0.5f);
        });
    }
    ax::testing::expectMatchesReferencePicture(picture, testData() + "particle3d/pictures/swirl.png");
}

TEST_F(FxAffectorPicturesTest, SmokeColumnFadesAndGrows) {
    auto* emitter = adopt(new SprayEmitter);
    emitter->localPosition = ax::Vec3(0, 0, 0);
    emitter->low = ax::Vec3(-6, 45, 0);
    emitter->high = ax::Vec3(6, 60, 0);
    emitter->perFrame = 2;
    emitter->framesLeft = 1000;
    emitter->timeToLive = 3;
    emitter->size = 6;
    System* technique = scene("smoke.pu", emitter);
    for (int frame = 0; frame < 120; ++frame) technique->advance(1.0f / 30);
    const View view{1.1f, {25, 100, 0}};
    ax::Drawable picture;
    background(picture);
    float widest = 0, narrowest = 1e9f;
    forEachLive(technique, [&](const ax::FxParticle3D& p) {
        widest = std::max(widest, p.width);
        narrowest = std::min(narrowest, p.width);
        disc(picture, view.px(p.position.x), view.py(p.position.y), p.width * view.scale / 2, p.color);
    });
    EXPECT_GT(widest, 3 * narrowest) << "puffs grow as they rise";
    ax::testing::expectMatchesReferencePicture(picture, testData() + "particle3d/pictures/smoke.png");
}

}  // namespace fxaffectorpicturestest
