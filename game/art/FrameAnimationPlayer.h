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

    bool isRunning() const { return animation_ != nullptr; }
    int32_t getTag() const { return tag_; }
    float getElapsed() const { return elapsed_; }

private:
    const staticmodel::Mod& mod_;
    const art::FrameAnimation* animation_ = nullptr;
    ax::Sprite& sprite_;
    float elapsed_ = 0.0f;
    int32_t tag_ = -1;
    bool fixedAngle_ = false;
    float angle_ = 0.0f;
};

} // namespace vdl::utils
