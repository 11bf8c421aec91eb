// Coloured, pulsing hex shapes on the hexes the in-game UI marks: the destinations and targets of
// the selected unit's possible orders, units with orders left, deployment and plan-view hexes, the
// sectors of a facing choice. A hex with a lower neighbour is drawn with the height shader, which
// combines the shape with the hex's height mask. Sprites are never destroyed: hidden ones wait in
// spare lists and are reused with their program states. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Color3B.h"
#include "base/Vec2.h"
#include "gameui/overlays/OverlaySupport.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace gameui {

// The mod's colour table's highlight colours.
enum class HighlightColour : int32_t {
    Selectable = 0,
    SectorFront = 1,
    SectorFlank = 2,
    SectorRear = 3,
    Move = 4,
    MoveStrategic = 5,
    Attack = 6,
    AttackHex = 7,
    AttackWarnOutOfArc = 8,
};

// One entry of the selected unit's hex-to-order map, in the map's order.
struct HexOrderEntry {
    int32_t hex = -1;
    std::shared_ptr<orders::PossibleOrder> order;
    bool firstFlag = false;  // a move beyond this turn (strategic)
    bool secondFlag = false; // a move after which the unit cannot shoot
    float value = 0.0f;      // a ranged attack's expected effect
    bool outOfArc = false;   // a ranged attack outside the weapon's arc
};

class HexHighlight {
public:
    // Throws std::runtime_error("Missing texture core-ingame-alpha-height.png") when the height
    // texture cannot be loaded.
    HexHighlight(ax::Node& parent, const staticmodel::Mod& mod, vdl::utils::ShaderManager& shaders,
        const PulseValue& pulse, const art::Frames& frames, logic::PositionInfo& positions);
    ~HexHighlight();
    HexHighlight(const HexHighlight&) = delete;
    HexHighlight& operator=(const HexHighlight&) = delete;

    // Also looks the height masks up again (once per scenario).
    void setWorld(const staticmodel::World* world);
    // Hides everything and forgets the world.
    void clear();
    void hideAll();
    void showHexes(const std::set<int32_t>& hexes, HighlightColour colour = HighlightColour::Selectable);
    void showFacingSectors(const std::set<int32_t>& front, const std::set<int32_t>& flank, const std::set<int32_t>& rear);
    // Marks each hex of the map by its first entry's order; `extraAttackHexes` as attacks.
    void showPossibleOrders(const std::vector<HexOrderEntry>& orders, const std::set<int32_t>& extraAttackHexes);
    // The pulse's value as every highlight's opacity.
    void applyPulse();
    ax::backend::ProgramState* getFlatState() const { return m_programs.flatState(); }

    // ---- For tests ----
    const SpritePool& heightSprites() const { return m_height; }
    const SpritePool& flatSprites() const { return m_flat; }
    size_t heightStateCount() const { return m_heightStates.size(); }

private:
    void highlightHex(int32_t hex, ax::Color3B colour, ax::SpriteFrame* frame);
    ax::Color3B colourOf(HighlightColour colour) const;

    const staticmodel::World* m_world = nullptr;
    const staticmodel::Mod& m_mod;
    ax::Node& m_parent;
    SpritePool m_height;
    SpritePool m_flat;
    OverlayPrograms m_programs;
    ax::Texture2D* m_heightTexture = nullptr; // retained
    ax::SpriteFrame* m_plainFrame = nullptr;          // retained, like the two below
    ax::SpriteFrame* m_noShootFrame = nullptr;
    ax::SpriteFrame* m_chargeFrame = nullptr; // Space and Modern eras only
    float m_hillHeight = 0.0f;
    float m_heightFactor = 0.0f;
    ax::Vec2 m_hexSpacing;
    const PulseValue& m_pulse;
    std::vector<ax::backend::ProgramState*> m_heightStates; // retained by their sprites
    std::vector<ax::SpriteFrame*> m_heightFrames;           // by mask, found on first use; held by the cache
    const art::Frames& m_frames;
    logic::PositionInfo& m_positions;
    ax::Color3B m_chargeColour;
    std::vector<ax::Color3B> m_colours;
};

} // namespace gameui
