#include "systems/ReplaySystem.h"

#include "components/Blueprint.h"
#include "components/DraftEntity.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "state/EntityFactory.h"
#include "utils/JsonWriter.h"

namespace systems {

ReplaySystem::ReplaySystem(const state::EntityFactory& entityFactory, const core::PlayerRoster& players, gamerules::Die& die)
    : m_entityFactory(entityFactory)
    , m_players(players)
    , m_die(die)
{
}

ReplaySystem::~ReplaySystem() = default;

void ReplaySystem::writeState(vdl::utils::JsonWriter& writer) const
{
    if (m_rememberedId != kNone) {
        writer.key("lm");
        writer.startObject();
        if (m_rememberedBlueprint != nullptr) {
            writer.key("blueprint");
            writer.string(m_rememberedBlueprint->name());
        }
        writer.key("e");
        writer.uint32(m_rememberedId);
        writer.key("c");
        writer.startObject();
        for (const auto& component : m_rememberedComponents) {
            if (component) {
                writer.key(components::componentTypeName(component->type()));
                m_entityFactory.writeComponent(*component, writer);
            }
        }
        writer.endObject();
        writer.endObject();
    }
    const std::pair<const char*, uint32_t> values[] = {{"lr", m_lr}, {"lra", m_lra}, {"lrai", m_lrai}, {"lrd", m_lrd}};
    for (const auto& [key, value] : values) {
        if (value != kNone) {
            writer.key(key);
            writer.uint32(value);
        }
    }
    if (m_lrwg != 0) {
        writer.key("lrwg");
        writer.int32(m_lrwg);
    }
    if (m_loaEntity != kNone) {
        writer.key("loa");
        writer.startObject();
        writer.key("e");
        writer.uint32(m_loaEntity);
        writer.key("hi");
        writer.startArray();
        for (int32_t hex : m_loaHexes)
            writer.int32(hex);
        writer.endArray();
        writer.endObject();
    }
    if (!m_players.netInstanceID().empty()) {
        writer.key("ds");
        writer.string(m_die.stateText());
    }
}

void ReplaySystem::restoreRememberedEntity(uint32_t id, components::DraftEntity& draft, const components::Blueprint* blueprint)
{
    m_rememberedId = id;
    m_rememberedBlueprint = blueprint;
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t)
        m_rememberedComponents[t] = draft.take(static_cast<components::ComponentType>(t));
}

void ReplaySystem::restoreDiceState(const std::string& text) { m_die.setStateFromText(text); }

const components::Component* ReplaySystem::rememberedComponent(components::ComponentType type) const
{
    const auto index = static_cast<uint32_t>(type);
    return index < components::kComponentTypeCount ? m_rememberedComponents[index].get() : nullptr;
}

void ReplaySystem::reset()
{
    m_rememberedId = kNone;
    m_rememberedBlueprint = nullptr;
    for (auto& component : m_rememberedComponents)
        component.reset();
    m_lr = m_lra = m_lrai = m_lrd = kNone;
    m_lrwg = 0;
    m_loaEntity = kNone;
    m_loaHexes.clear();
}

} // namespace systems
