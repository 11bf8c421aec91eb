// The services a combat rule reads while it evaluates, and those its resolution acts through.
// Both are bundles of references that the caller keeps alive for the call.
#pragma once

#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace combat {

// What evaluation reads. `world` is null while no scenario is loaded; every rule then stops with
// its neutral result. Callers give the first five members and set the others by name.
struct CombatContext {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    logic::PositionInfo& positions;
    logic::CombatInfo& combat;
    const staticmodel::World* world = nullptr;
    // The turn records (the modern rule's recorded facing, current attack and follow-up move);
    // null reads as "nothing recorded".
    state::TurnRecords* records = nullptr;
    // Display names and bombers for the modern rule; null: names are the ids, no unit is a bomber.
    const logic::EntityInfo* entityInfo = nullptr;
    // The behaviour trees' answers: pending charges (closing fire), "FaceAttacker" nodes (the
    // Ancient flank rule); null: nobody charges, no tree turns to face.
    const logic::BehaviourQueries* behaviours = nullptr;
    // The leadership-test modifiers; null reads as a table of zero amounts.
    const staticmodel::MoraleModifierTable* morale = nullptr;
};

// What resolution changes the battle through besides the entity store.
struct ResolutionServices {
    scripting::EventManager& events;
    gamerules::Die& die;
    // Null: every side counts as played by a person.
    const core::PlayerRoster* players = nullptr;
    // Null: nothing goes to the battle log.
    gamerules::BattleLogSink* log = nullptr;
};

} // namespace combat
