// Drives one sprite through a frame animation, placed, turned and squashed to match the battle
// map's projection. The emitter system keeps one per running sprite effect and reuses idle ones.
// Main thread only.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace ax {
class Sprite;
}
namespace art {
class FrameAnimation;
}

namespace vdl::utils {

class FrameAnimationPlayer {
public:
    // Idle. The sprite is made by the owner and added to the owner's node; both outlive the
    // player.
    FrameAnimationPlayer(const staticmodel::Mod& mod, ax::Sprite& sprite);

    // Runs `animation` from its start and shows the sprite. With `fixedAngle` the sprite keeps
    // `angle` (radians) whatever later updates ask for.
    void start(const art::FrameAnimation* animation, int32_t tag, bool fixedAngle, float angle);
    // Advances by `step` game-time units (ten to a second) and shows the frame of that moment at
    // `position`, turned by `angle`; false (and the sprite hidden) once the animation has ended,
    // or when none runs.
    bool update(const ax::Vec2& position, float step, float angle);
    // Drops the animation and hides the sprite.
    void stop();

    bool isRunning() const { return m_animation != nullptr; }
    int32_t getTag() const { return m_tag; }
    float getElapsed() const { return m_elapsed; }

private:
    const staticmodel::Mod& m_mod;
    const art::FrameAnimation* m_animation = nullptr;
    ax::Sprite& m_sprite;
    float m_elapsed = 0.0f;
    int32_t m_tag = -1;
    bool m_fixedAngle = false;
    float m_angle = 0.0f;
};

} // namespace vdl::utils
