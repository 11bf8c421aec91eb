// The sprites of the map overlay that exist only to draw the player's eye during tutorials
// (glowing outlines and small animations), known by one fixed set of names. The in-game UI wraps
// each one the overlay holds in a pulsing highlight when it binds the overlay.
#pragma once

#include "gameui/common/Forward.h"

#include <set>
#include <string>
#include <vector>

namespace gameui {

// The 19 names, ordered byte-wise; built once, never changed.
const std::set<std::string>& tutorialHighlightNames();

// The sprites of those names under `root`, in the set's order; names the layout lacks are skipped
// without a message.
std::vector<ax::Sprite*> findTutorialHighlights(ax::Node* root);

} // namespace gameui
