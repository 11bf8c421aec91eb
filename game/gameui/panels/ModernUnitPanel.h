// The unit information panel of modern-style map overlays ("panelUnitModern"): the selected
// unit's picture, its front, flank and rear armour, its movement allowance, its side's flag and,
// when the mod asks, a picture of its hex's terrain. It keeps its height fitted to the unit name
// above it ("selectedEntityName") and tells the HUD where its bottom edge is. A panel missing any
// of its controls never changes. Rebuilt by the HUD at every binding of the overlay.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>

namespace gameui {

class HelpUnitImages;

class ModernUnitPanel {
public:
    ModernUnitPanel(ax::Node* root, const art::Frames& frames, const state::EntityManager& entities,
        const staticmodel::Mod& mod, logic::PositionInfo& positions, const staticview::WorldRepresentation& map,
        const HelpUnitImages& helpImages);

    // The unit (0xFFFFFFFF: hides the panel).
    void setEntity(uint32_t entity);
    // Fits the panel (and the tip background) to the name label's height; only for its own label.
    void fitToName(ax::ui::Text* label, float labelHeight);
    // The panel's bottom edge; 0 when the panel is incomplete.
    float bottom() const;

    bool isComplete() const { return m_complete; }

private:
    void showFlag(uint32_t entity);
    void showTerrain(uint32_t entity);

    const staticmodel::Mod& m_mod;
    const art::Frames& m_frames;
    const state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    const staticview::WorldRepresentation& m_map;
    const HelpUnitImages& m_helpImages;
    ax::ui::ImageView* m_panel = nullptr;
    ax::Sprite* m_unitImage = nullptr;
    ax::ui::ImageView* m_unitImageBack = nullptr;
    ax::Sprite* m_terrainSprite = nullptr;
    ax::ui::Text* m_armour[3] = {};
    ax::ui::ImageView* m_armourIcons[3] = {};
    ax::ui::Text* m_moveText = nullptr;
    ax::ui::ImageView* m_moveIcon = nullptr;
    ax::ui::ImageView* m_sideIcon = nullptr;
    ax::ui::Text* m_nameText = nullptr;
    ax::ui::ImageView* m_tipBackground = nullptr;
    bool m_complete = false;
    float m_unitImageScale = 1.0f;
    float m_terrainScale = 1.0f;
};

} // namespace gameui
