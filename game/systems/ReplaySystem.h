// Plays back the turns of remote players and remembers where an interrupted playback stood, so
// that a saved network game resumes exactly there.
//
// The remembered values mean nothing to the state reader and writer: they are saved under
// "replay" and restored unchanged.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace vdl::utils {
class JsonWriter;
}
namespace components {
class Blueprint;
class DraftEntity;
}
namespace core {
class PlayerRoster;
}
namespace gamerules {
class Die;
}
namespace state {
class EntityFactory;
}

namespace systems {

class ReplaySystem {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    ReplaySystem(const state::EntityFactory& entityFactory, const core::PlayerRoster& players, gamerules::Die& die);
    ~ReplaySystem();
    ReplaySystem(const ReplaySystem&) = delete;
    ReplaySystem& operator=(const ReplaySystem&) = delete;

    // Writes the members of the "replay" object: "lm", "lr", "lra", "lrai", "lrd", "lrwg", "loa"
    // when they hold something, and "ds" in network games.
    void writeState(vdl::utils::JsonWriter& writer) const;

    // ---- Restoring (the replay reader of a state document) ----
    // The remembered entity: its identifier, the drafted components (taken out of `draft`) and its blueprint.
    void restoreRememberedEntity(uint32_t id, components::DraftEntity& draft, const components::Blueprint* blueprint);
    void restoreLr(uint32_t value) { m_lr = value; }
    void restoreLra(uint32_t value) { m_lra = value; }
    void restoreLrai(uint32_t value) { m_lrai = value; }
    void restoreLrd(uint32_t value) { m_lrd = value; }
    void restoreLrwg(int32_t value) { m_lrwg = value; }
    void restoreLoaEntity(uint32_t id) { m_loaEntity = id; }
    void restoreLoaHexes(std::set<int32_t> hexes) { m_loaHexes = std::move(hexes); }
    // Sets the die from its saved text.
    void restoreDiceState(const std::string& text);
    // Every remembered value back to none.
    void reset();

    // ---- Remembered values ----
    uint32_t rememberedEntity() const { return m_rememberedId; }
    const components::Blueprint* rememberedBlueprint() const { return m_rememberedBlueprint; }
    // The remembered entity's component of `type`, or null.
    const components::Component* rememberedComponent(components::ComponentType type) const;
    uint32_t lr() const { return m_lr; }
    uint32_t lra() const { return m_lra; }
    uint32_t lrai() const { return m_lrai; }
    uint32_t lrd() const { return m_lrd; }
    int32_t lrwg() const { return m_lrwg; }
    uint32_t loaEntity() const { return m_loaEntity; }
    const std::set<int32_t>& loaHexes() const { return m_loaHexes; }

private:
    const state::EntityFactory& m_entityFactory;
    const core::PlayerRoster& m_players;
    gamerules::Die& m_die;

    uint32_t m_rememberedId = kNone;
    const components::Blueprint* m_rememberedBlueprint = nullptr;
    std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount> m_rememberedComponents;
    uint32_t m_lr = kNone;
    uint32_t m_lra = kNone;
    uint32_t m_lrai = kNone;
    uint32_t m_lrd = kNone;
    int32_t m_lrwg = 0;
    uint32_t m_loaEntity = kNone;
    std::set<int32_t> m_loaHexes;
};

} // namespace systems
