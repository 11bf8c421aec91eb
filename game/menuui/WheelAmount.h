// How far a turn of the mouse wheel scrolls: the wheel reports notches, which the player's mouse
// settings turn into points ("invert-scroll-x" and "-y" flip an axis, "scroll-sensitivity-x" and
// "-y" give the points a notch moves). The map and the menus read the wheel through this, so a
// list, the console and the map move alike.
#pragma once

#include "base/Vec2.h"
#include "menuui/Forward.h"

namespace menuui {

// The wheel's turn (`notches`, as the mouse event gives it) in points. A sensitivity that is not
// a number warns and leaves that axis still.
ax::Vec2 wheelAmount(core::Config& config, ax::Vec2 notches);

} // namespace menuui
