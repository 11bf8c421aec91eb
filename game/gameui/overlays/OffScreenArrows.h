// One pulsing arrow near the edge of the view that points towards the local player's units
// during the local player's turn while none of them is on screen: towards a mean of the nearest
// fifty, weighted towards the nearest. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"
#include "gameui/overlays/OverlaySupport.h"

#include <cstdint>

namespace gameui {

class OffScreenArrows {
public:
    // The arrow "core-ingame-alpha/off-screen-unit-arrow.png" goes into `layer`; without the frame
    // there is no arrow and update does nothing. The rules tell which units have ranged weapons
    // and which have fired them.
    OffScreenArrows(const staticmodel::Mod& mod, const state::EntityManager& entities, const CameraHandler& camera,
        const PulseValue& pulse, const art::Frames& frames, ax::Node& layer, vdl::utils::ShaderManager& shaders,
        const core::PlayerRoster& players, const logic::CombatInfo& combat, const logic::EntityInfo& entityInfo);
    ~OffScreenArrows();
    OffScreenArrows(const OffScreenArrows&) = delete;
    OffScreenArrows& operator=(const OffScreenArrows&) = delete;

    void setWorld(const staticmodel::World* world) { m_world = world; }
    void clearWorld() { m_world = nullptr; }
    void update();

    ax::Sprite* arrow() const { return m_arrow; }
    bool showing() const { return m_showing; }
    // The last target point (map units) and direction (radians).
    ax::Vec2 target() const { return m_target; }
    float angle() const { return m_angle; }

private:
    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    const CameraHandler& m_camera;
    const PulseValue& m_pulse;
    const core::PlayerRoster& m_players;
    const logic::CombatInfo& m_combat;
    const logic::EntityInfo& m_entityInfo;
    const staticmodel::World* m_world = nullptr;
    ax::Sprite* m_arrow = nullptr;            // retained, in the layer
    OverlayPrograms m_programs; // the flat state is the arrow's own
    bool m_showing = false;
    ax::Vec2 m_target;
    float m_angle = 0.0f;
};

} // namespace gameui
