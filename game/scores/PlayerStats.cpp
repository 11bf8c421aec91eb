/*
 * Turns destruction events into the local player's kill counts and no-loss streak. The constructor
 * loads saved counts before it subscribes, so a first event adds to them. Each qualifying kill
 * updates the member and then passes the new value to the achievement manager, and save writes the
 * counts in the shape the constructor reads.
 */
#include "scores/PlayerStats.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "core/PlayerRoster.h"
#include "scores/AchievementManager.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/AchievementDefinitions.h"
#include "utils/Log.h"

namespace scores {

PlayerStats::PlayerStats(const staticmodel::AchievementDefinitions& definitions, const state::EntityManager& entities,
    const core::PlayerRoster& players, scripting::EventManager& events, const rapidjson::Value* saved,
    AchievementManager& achievements)
    : m_definitions(definitions)
    , m_entities(entities)
    , m_players(players)
    , m_events(events)
    , m_achievements(achievements)
{
    if (saved && saved->IsObject()) {
        const auto found = saved->FindMember("aiUnitsDestroyed");
        if (found != saved->MemberEnd() && found->value.IsObject()) {
            for (const auto& member : found->value.GetObject()) {
                // An entry that isn't a whole number is skipped, and emplace keeps the first of
                // two equal names.
                if (member.value.IsInt())
                    m_unitsDestroyed.emplace(member.name.GetString(), member.value.GetInt());
            }
        }
    }
    // The callback captures this, so the destructor must unsubscribe with the same event type and
    // owner pointer.
    m_events.subscribe(scripting::EventTypeId::EntityWillBeDestroyed, this,
        [this](uint32_t entity, uint32_t attacker) { onEntityWillBeDestroyed(entity, attacker); });
}

PlayerStats::~PlayerStats()
{
    m_events.unsubscribe(scripting::EventTypeId::EntityWillBeDestroyed, this);
}

void PlayerStats::onEntityWillBeDestroyed(uint32_t entity, uint32_t attacker)
{
    const auto* victim = m_entities.getComponent<components::AllegianceComponent>(entity);
    const auto* killer = m_entities.getComponent<components::AllegianceComponent>(attacker);
    // If either side is unknown, neither the counts nor the streak change.
    if (!victim || !killer)
        return;
    const uint32_t local = m_players.getLocalPlayer();
    if (killer->side == local && victim->side != local && m_players.isAI(victim->side)) {
        if (const components::Blueprint* blueprint = m_entities.getBlueprint(entity)) {
            for (const auto& tracked : m_definitions.unitsDestroyed()) {
                if (tracked.blueprint() != blueprint->name())
                    continue;
                // A type seen for the first time starts at zero, so its first kill reports 1.
                const int32_t count = ++m_unitsDestroyed[tracked.blueprint()];
                logger_log(LOGGER_INFO, "PlayerStats: %d %s have been destroyed.", count, tracked.blueprint().c_str());
                m_achievements.checkUnitsDestroyed(tracked.blueprint(), count);
                break;
            }
        }
        // Runs for untracked units and those without a blueprint too, so the streak can grow while
        // no count does.
        ++m_noLossStreak;
        logger_log(LOGGER_INFO, "%d AI units have been destroyed with no loss", m_noLossStreak);
        m_achievements.checkNoLossStreak(m_noLossStreak);
        return;
    }
    // A loss resets the streak only when an AI side caused it: after three kills such a loss takes
    // it from 3 to 0, while a loss to one's own fire leaves it at 3.
    if (victim->side == local && m_players.isAI(killer->side))
        m_noLossStreak = 0;
}

void PlayerStats::save(Writer& writer) const
{
    writer.StartObject();
    writer.Key("aiUnitsDestroyed");
    writer.StartObject();
    // The streak isn't written, so a new object starts it at zero.
    for (const auto& [type, count] : m_unitsDestroyed) {
        writer.Key(type.c_str(), static_cast<rapidjson::SizeType>(type.size()));
        writer.Int(count);
    }
    writer.EndObject();
    writer.EndObject();
}

} // namespace scores
