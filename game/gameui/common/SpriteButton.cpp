/*
 * A button made of one sprite that runs a script command when tapped and changes its frame while
 * the pointer is over it. If the sprite could not be created, the button stays inert: it cannot be
 * hit and its other calls do nothing.
 */
#include "gameui/common/SpriteButton.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "scripting/CommandManager.h"
#include "utils/Log.h"

namespace gameui {

SpriteButton::SpriteButton(ax::Node& parent, std::string command, std::string normalFrame, std::string pressedFrame,
    const art::Frames& frames, scripting::CommandManager& commands)
    : m_command(std::move(command))
    , m_normalFrame(std::move(normalFrame))
    , m_pressedFrame(std::move(pressedFrame))
    , m_frames(frames)
    , m_commands(commands)
{
    // Reads the member, because the parameter of the same purpose has already been moved from.
    m_sprite = m_frames.createSprite(m_normalFrame);
    if (m_sprite != nullptr)
        parent.addChild(m_sprite);
}

void SpriteButton::setVisible(bool visible)
{
    if (m_sprite != nullptr)
        m_sprite->setVisible(visible);
}

void SpriteButton::setPosition(ax::Vec2 point)
{
    if (m_sprite != nullptr)
        m_sprite->setPosition(point);
}

bool SpriteButton::hits(ax::Vec2 point) const
{
    if (m_sprite == nullptr || !m_sprite->isVisible())
        return false;
    // Takes the position as the sprite's centre, with `point` in the parent's space. A sprite 40
    // wide at scale 0.5 and x 100 is hit from 90 to 110, edges included.
    const ax::Vec2 at = m_sprite->getPosition();
    const ax::Size size = m_sprite->getContentSize();
    const float halfWidth = size.width * m_sprite->getScaleX() * 0.5f;
    const float halfHeight = size.height * m_sprite->getScaleY() * 0.5f;
    return at.x - halfWidth <= point.x && point.x <= at.x + halfWidth && at.y - halfHeight <= point.y &&
        point.y <= at.y + halfHeight;
}

bool SpriteButton::tap(ax::Vec2 point)
{
    if (!hits(point))
        return false;
    std::string error;
    if (!m_commands.runText(m_command, error))
        logger_log(LOGGER_WARNING, "SpriteButton: command '%s' does not run: %s", m_command.c_str(), error.c_str());
    // The tap counts as used even when the command failed, which is only logged.
    return true;
}

void SpriteButton::hover(ax::Vec2 point)
{
    if (m_sprite == nullptr || !m_sprite->isVisible())
        return;
    const bool inside = hits(point);
    // The frame is looked up only when the pointer crosses the edge, not on each move.
    if (inside == m_pressed)
        return;
    m_pressed = inside;
    // If the frame is missing, the sprite keeps the picture it has.
    if (ax::SpriteFrame* frame = m_frames.findFrame(m_pressed ? m_pressedFrame : m_normalFrame))
        m_sprite->setSpriteFrame(frame);
}

} // namespace gameui
