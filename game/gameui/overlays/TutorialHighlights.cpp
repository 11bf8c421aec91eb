/*
 * Finds, under a given node, the sprites that bear one of a fixed set of names.
 */
#include "gameui/overlays/TutorialHighlights.h"

#include "menuui/UILookup.h"

namespace gameui {

const std::set<std::string>& tutorialHighlightNames()
{
    static const std::set<std::string> kNames{"addReinforcementHighlight", "animate-formation", "animate-general",
        "animation-button-airstrike", "animation-formation", "animation-generalmerge", "animation-generalselect",
        "animation-selected-unit-info", "animation-weapon-melee", "animation-weapon-ranged", "animation-weapon-shoot",
        "forceMarchHighlight", "generalmerge-highlight", "meleeButtonHighlight", "rallyButtonHighlight",
        "select-transport-highlight", "terrainPanelHighlight", "toggle-pre-combat-info-highlight",
        "unitJoinButtonHighlight"};
    return kNames;
}

std::vector<ax::Sprite*> findTutorialHighlights(ax::Node* root)
{
    std::vector<ax::Sprite*> found;
    // Goes through the names rather than the tree, with one lookup for each, so the result follows
    // the set's order, holds at most one sprite for a name, and is empty when none is found.
    for (const std::string& name : tutorialHighlightNames())
        if (ax::Sprite* sprite = menuui::findChildSprite(root, name))
            found.push_back(sprite);
    return found;
}

} // namespace gameui
