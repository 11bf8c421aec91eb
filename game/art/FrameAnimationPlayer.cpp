/*
 * Plays one animation at a time on a borrowed sprite. Starting resets the clock and shows the
 * sprite; each update then adds time, picks a frame and rebuilds the sprite's transform. A null
 * animation pointer is the idle state, which stop and the end of play both restore.
 */
#include "art/FrameAnimationPlayer.h"

#include "2d/Sprite.h"
#include "art/FrameAnimation.h"
#include "base/Mat4.h"
#include "base/Vec3.h"
#include "staticmodel/Mod.h"

namespace vdl::utils {

FrameAnimationPlayer::FrameAnimationPlayer(const staticmodel::Mod& mod, ax::Sprite& sprite)
    : m_mod(mod), m_sprite(sprite)
{
}

void FrameAnimationPlayer::start(const art::FrameAnimation* animation, int32_t tag, bool fixedAngle, float angle)
{
    m_animation = animation;
    m_sprite.setVisible(true);
    m_elapsed = 0.0f;
    m_tag = tag;
    m_fixedAngle = fixedAngle;
    m_angle = angle;
}

bool FrameAnimationPlayer::update(const ax::Vec2& position, float step, float angle)
{
    if (m_animation == nullptr) {
        return false;
    }
    if (m_fixedAngle) {
        angle = m_angle;
    }
    // A step of 1 adds 0.1 seconds, three frames. Time is added before the lookup, so the first
    // update already shows the frame one step in.
    m_elapsed += step / 10.0f;
    ax::SpriteFrame* frame = m_animation->frameAtTime(m_elapsed);
    if (frame == nullptr) {
        m_sprite.setVisible(false);
        m_animation = nullptr;
        return false;
    }
    m_sprite.setSpriteFrame(frame);
    m_sprite.setPosition(position);

    // Turned about the anchor, then squashed vertically as the map is (column spacing over hex
    // width), so the effect lies on the map's plane.
    const ax::Vec2& anchor = m_sprite.getAnchorPointInPoints();
    const float hexWidth = static_cast<float>(m_mod.getHexSize()[0]);
    // A zero hex width would divide by zero, so the sprite is then left unsquashed.
    const float squash = hexWidth != 0.0f ? m_mod.getPointsPerMapUnit().x / hexWidth : 1.0f;
    ax::Mat4 toAnchor;
    ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
    ax::Mat4 scale;
    ax::Mat4::createScale(1.0f, squash, 1.0f, &scale);
    ax::Mat4 rotation;
    ax::Mat4::createRotation(ax::Vec3(0.0f, 0.0f, 1.0f), angle, &rotation);
    ax::Mat4 fromAnchor;
    ax::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &fromAnchor);
    // The rightmost matrix acts first: the anchor moves to the origin, the sprite turns, is
    // squashed, and moves back. Squashing before turning would tilt the squash along with the
    // sprite.
    m_sprite.setAdditionalTransform(toAnchor * scale * rotation * fromAnchor);
    return true;
}

void FrameAnimationPlayer::stop()
{
    // The tag is left alone, so getTag still gives the last one started.
    m_animation = nullptr;
    m_sprite.setVisible(false);
    m_elapsed = 0.0f;
}

} // namespace vdl::utils
