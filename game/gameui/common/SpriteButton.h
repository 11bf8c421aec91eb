// An image button drawn on a map layer instead of in a layout: a sprite of its normal frame that
// runs a script command when tapped and swaps to its pressed frame while the pointer hovers over
// it. The owner makes it on first need and keeps it; the sprite stays a child of its parent.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"

#include <string>

namespace gameui {

class SpriteButton {
public:
    // The sprite is made from `normalFrame` ("Missing frame: ..." and no sprite when absent) and
    // added to `parent`.
    SpriteButton(ax::Node& parent, std::string command, std::string normalFrame, std::string pressedFrame,
        const art::Frames& frames, scripting::CommandManager& commands);
    SpriteButton(const SpriteButton&) = delete;
    SpriteButton& operator=(const SpriteButton&) = delete;

    void setVisible(bool visible);
    void setPosition(ax::Vec2 point);
    // True when `point` (the parent's coordinates) hits the visible sprite; the command has then run.
    bool tap(ax::Vec2 point);
    // Shows the pressed frame while `point` is inside, the normal one otherwise; changes the frame
    // only when the pointer crosses the edge.
    void hover(ax::Vec2 point);

    ax::Sprite* sprite() const { return m_sprite; }
    bool pressed() const { return m_pressed; }

private:
    bool hits(ax::Vec2 point) const;

    ax::Sprite* m_sprite = nullptr; // held by the parent
    std::string m_command;
    std::string m_normalFrame;
    std::string m_pressedFrame;
    const art::Frames& m_frames;
    scripting::CommandManager& m_commands;
    bool m_pressed = false;
};

} // namespace gameui
