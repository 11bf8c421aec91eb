// Dots over enemy units the local side cannot see, on worlds whose base terrain the mod lists for
// animated fog (the same test that animates the fog). Dots are reused; a removed entity's dot is
// hidden and dropped. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace gameui {

class RadarDot {
public:
    RadarDot(const state::EntityManager& entities, const art::Frames& frames, ax::Node& layer,
        const staticmodel::Mod& mod, art::FrameAnimationManager& animations);
    RadarDot(const RadarDot&) = delete;
    RadarDot& operator=(const RadarDot&) = delete;

    void setWorld(const staticmodel::World* world);
    // The local side's orders (null outside a battle); their side is whose sight counts.
    void setPossibleOrders(const orders::PossibleOrders* possibleOrders);
    // The same with the local side entity given directly (kNoSide: none).
    void setLocalSide(uint32_t side);
    void update(float dt);
    void clear();
    void entityRemoved(uint32_t id);
    void addRequiredResources(std::set<std::string>& names) const { names.insert("core-ingame/core-ingame.plist"); }

    bool enabled() const { return m_enabled; }
    // The entity's dot, or null.
    ax::Sprite* dotOf(uint32_t id) const;
    size_t spareCount() const { return m_spareDots.size(); }

private:
    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    const art::Frames& m_frames;
    ax::Node& m_layer;
    uint32_t m_localSide = 0xFFFFFFFFu;
    const staticmodel::World* m_world = nullptr;
    const art::FrameAnimation* m_animation = nullptr;
    std::unordered_map<uint32_t, ax::Sprite*> m_dots; // held by the layer; looked up only
    std::vector<ax::Sprite*> m_spareDots;
    float m_time = 0.0f;
    bool m_enabled = false;
};

} // namespace gameui
