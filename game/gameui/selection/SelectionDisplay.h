// What the map shows of the selection and its orders: the selection rings, the hex highlight with
// each hex's orders, the range and sight outline, the highlight of units off the hexes, the fog,
// the outcome markers over attackable units, the move and charge arrows and the arrows pointing
// at units off screen. The overlays are built when the first battle loads and kept for the
// process (their nodes hang in the map layers, which live as long); each battle lends them its
// world, and its close takes it back. An overlay whose art is missing is left out, with the error
// in the log, and the selection shows without it. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/MapDrawingPort.h"
#include "gameui/common/HexOrderSorting.h"

#include "base/Vec2.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class AttackOutcomeMarkers;
class FogOverlay;
class HexHighlight;
class JoinHighlight;
class MoveArrows;
class OffScreenArrows;
class SelectionRing;

// What the map's display of the selection draws with.
struct SelectionDisplayServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    core::PlayerManager& players;
    systems::OffMapEntitySystem& offMap;
    CameraHandler& camera;
    vdl::utils::ShaderManager& shaders;
    art::Frames& mapFrames;
    art::FrameAnimationManager& animations;
    // The map layers, as the in-game UI has them.
    std::array<ax::Node*, 6> layers;
};

// Draws a previewed order for the order preview, what a tap offers for the taps, and the selected
// unit's orders, range and ring with the units that may still act for the selection
// (`MapDrawingPort`).
class SelectionDisplay final : public MapDrawingPort {
public:
    // `overlayNode` (held by the first screen layer) carries the hex highlight and the outline.
    SelectionDisplay(const SelectionDisplayServices& services, ax::Node& overlayNode, const PulseValue& pulse);
    ~SelectionDisplay();
    SelectionDisplay(const SelectionDisplay&) = delete;
    SelectionDisplay& operator=(const SelectionDisplay&) = delete;

    // ---- Per battle ----
    // The overlays' sheets; the fog is built here when the first battle asks.
    void addRequiredResources(std::set<std::string>& names);
    // Builds what is missing and lends the overlays the world.
    void scenarioLoaded(const staticmodel::World& world);
    // The rings tell the local player's units (null: no local player) from the others.
    void setPossibleOrders(const orders::PossibleOrders* orders);
    void scenarioClosed();
    void update(float dt);

    // ---- Orders and ranges ----
    void showOutlines(const std::set<int32_t>& hexes) override;
    void hideOutcomeMarkers() override;
    // The charge or move path with the hexes it strikes marked.
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& markedHexes) override;
    void hideArrows() override;

    // ---- Units ----
    // The ring round a hex looked at with a long press.
    void showSightRing(int32_t hex) override;
    // The hexes in front of, beside and behind `unit` facing `direction` (within 12 hexes).
    void showFacingSectors(int32_t unit, ax::Vec2 direction);
    void clearFacingSectors();
    void showVisibility(const std::vector<bool>& visible);

    // ---- The overlays (null before the first battle, or when their art is missing) ----
    HexHighlight* hexHighlight() const { return m_hexHighlight.get(); }
    // The marks of ready units off the hexes.
    const JoinHighlight* joinHighlight() const { return m_joinHighlight.get(); }
    art::HexOutlineOverlay* outline() const { return m_outline.get(); }
    MoveArrows* moveArrows() const { return m_moveArrows.get(); }
    SelectionRing* ringA() const { return m_ringA.get(); }
    SelectionRing* ringB() const { return m_ringB.get(); }
    FogOverlay* fog() const { return m_fog.get(); }
    // The overlays are built; without them nothing is selected.
    bool isBuilt() const override { return m_ringA != nullptr; }

    // ---- What the selection draws of its orders ----
    void showHexOrders(const HexOrderMap& map, const std::set<int32_t>& extra) override;
    // Off-map targets marked as attackable (none: hidden).
    void showOffMapTargets(const std::set<uint32_t>& targets) override;
    // The expected outcomes over the targets of the hex's and the off-map attacks.
    void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) override;

    // ---- What the selection marks of the units ----
    // The ring round the selected unit (-1: hidden); the plan view's ring goes.
    void showRing(int32_t entity) override;
    void hideRings() override;
    // The units that may still act: their hexes, or a mark for those off the hexes; nothing without
    // the hex highlight.
    void highlightUnits(const std::set<uint32_t>& ready) override;

private:
    SelectionDisplayServices m_services;
    ax::Node& m_overlayNode;
    const PulseValue& m_pulse;
    const staticmodel::World* m_world = nullptr;

    std::unique_ptr<SelectionRing> m_ringA;
    std::unique_ptr<SelectionRing> m_ringB;
    std::unique_ptr<HexHighlight> m_hexHighlight;
    std::unique_ptr<JoinHighlight> m_joinHighlight;
    std::unique_ptr<art::HexOutlineOverlay> m_outline;
    std::unique_ptr<FogOverlay> m_fog;
    std::unique_ptr<AttackOutcomeMarkers> m_outcomeMarkers;
    std::unique_ptr<MoveArrows> m_moveArrows;
    std::unique_ptr<OffScreenArrows> m_offScreenArrows;
};

} // namespace gameui
