// A spinning ring under one unit or one hex. The in-game UI owns two: one for the selected unit
// and one for the plan view. The ring follows its unit, takes the colour of the unit's side (blue
// for the local side, red for another, white for none) and moves to the off-map layer while the
// unit waits off the map. The pulse's phase is its angle. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace gameui {

class SelectionRing {
public:
    SelectionRing(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node& mapLayer,
        ax::Node& offMapLayer, const PulseValue& pulse, const art::Frames& frames, const orders::OffMapEntities& offMap);
    ~SelectionRing();
    SelectionRing(const SelectionRing&) = delete;
    SelectionRing& operator=(const SelectionRing&) = delete;

    // The ring's colours follow `possibleOrders`' side (null outside a battle).
    void setPossibleOrders(const orders::PossibleOrders* possibleOrders, const staticmodel::World* world);
    // The same with the local side given directly (kNoSide: none).
    void setLocalSide(uint32_t side, const staticmodel::World* world);
    void clear() { setLocalSide(0xFFFFFFFFu, nullptr); }
    // Rings a unit; a unit whose obstruction covers its neighbours gets the large ring when the mod
    // has one. Throws std::runtime_error("Missing texture ...") without the ring frame.
    void showEntity(int32_t entity);
    // Rings a hex.
    void showHex(int32_t hex);
    // Hides the ring and forgets the unit (the hex stays).
    void hide();
    void update(float dt);
    void addRequiredResources(std::set<std::string>& names) const { names.insert("core-ingame-la8.plist"); }

    // ---- For tests ----
    ax::Sprite* ring() const { return m_ring; }
    ax::Sprite* largeRing() const { return m_largeRing; }
    bool large() const { return m_large; }
    ax::Node* currentLayer() const { return m_currentLayer; }
    int32_t entity() const { return m_entity; }
    int32_t hex() const { return m_hex; }

private:
    void makeSprites();
    void place(ax::Sprite& sprite, float x, float y, float z);
    void setLayer(ax::Node& layer);

    int32_t m_entity = -1;
    int32_t m_hex = -1;
    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    ax::Node& m_mapLayer;
    ax::Node& m_offMapLayer;
    ax::Sprite* m_ring = nullptr;      // held by the current layer
    ax::Sprite* m_largeRing = nullptr; // held by the current layer; null when the mod has none
    uint32_t m_localSide = 0xFFFFFFFFu;
    const PulseValue& m_pulse;
    const art::Frames& m_frames;
    const orders::OffMapEntities& m_offMap;
    bool m_large = false;
    const staticmodel::World* m_world = nullptr;
    ax::Node* m_currentLayer = nullptr;
};

} // namespace gameui
