#include "art/FrameAnimationPlayer.h"

#include "2d/Sprite.h"
#include "art/FrameAnimation.h"
#include "base/Mat4.h"
#include "base/Vec3.h"
#include "staticmodel/Mod.h"

namespace vdl::utils {

FrameAnimationPlayer::FrameAnimationPlayer(const staticmodel::Mod& mod, ax::Sprite& sprite) : mod_(mod), sprite_(sprite)
{
}

void FrameAnimationPlayer::start(const art::FrameAnimation* animation, int32_t tag, bool fixedAngle, float angle)
{
    animation_ = animation;
    sprite_.setVisible(true);
    elapsed_ = 0.0f;
    tag_ = tag;
    fixedAngle_ = fixedAngle;
    angle_ = angle;
}

bool FrameAnimationPlayer::update(const ax::Vec2& position, float step, float angle)
{
    if (animation_ == nullptr) {
        return false;
    }
    if (fixedAngle_) {
        angle = angle_;
    }
    elapsed_ += step / 10.0f;
    ax::SpriteFrame* frame = animation_->frameAtTime(elapsed_);
    if (frame == nullptr) {
        sprite_.setVisible(false);
        animation_ = nullptr;
        return false;
    }
    sprite_.setSpriteFrame(frame);
    sprite_.setPosition(position);

    // Turned about the anchor, then squashed vertically as the map is (column spacing over hex
    // width), so the effect lies on the map's plane.
    const ax::Vec2& anchor = sprite_.getAnchorPointInPoints();
    const float hexWidth = static_cast<float>(mod_.getHexSize()[0]);
    const float squash = hexWidth != 0.0f ? mod_.getPointsPerMapUnit().x / hexWidth : 1.0f;
    ax::Mat4 toAnchor;
    ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
    ax::Mat4 scale;
    ax::Mat4::createScale(1.0f, squash, 1.0f, &scale);
    ax::Mat4 rotation;
    ax::Mat4::createRotation(ax::Vec3(0.0f, 0.0f, 1.0f), angle, &rotation);
    ax::Mat4 fromAnchor;
    ax::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &fromAnchor);
    sprite_.setAdditionalTransform(toAnchor * scale * rotation * fromAnchor);
    return true;
}

void FrameAnimationPlayer::stop()
{
    animation_ = nullptr;
    sprite_.setVisible(false);
    elapsed_ = 0.0f;
}

} // namespace vdl::utils
