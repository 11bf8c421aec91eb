/*
 * Translates between event numbers and names and keeps, for each event, the names of its
 * parameters. An EventType is filled in two steps: names are entered one at a time, then
 * finishNames() turns them into a list with one name per index. Afterwards a lookup by name
 * accepts every name entered, while the list by index shows just one of them.
 */
#include "scripting/EventType.h"

#include "utils/Log.h"

namespace scripting {

// The position is the event number, so the order must follow EventTypeId.
const std::array<const char*, kEventTypeCount + 1> kEventNames{
    "StartGame", "StartGameTurn", "StartTurn", "EndTurn", "EndGameTurn", "GameOver", "ActionStarted",
    "ActionCompleted", "EntityWillBeDestroyed", "EntityDestroyed", "EntityRemoved", "ChangeHexes",
    "ControlPointCapture", "FogOfWarChange", "Hit", "EntitySpawned", "Morph", "Fire", "SpawnedOnMorph",
    "CloseCombat", "PreFire", "StartMuzzleFlash", "LeadershipTest", "CollisionWarning", "AutoRout",
    "FormationChanged", "MountDismount", "AttackOrdered", "Miss", "UnitEnteredArea", "ChangeSides",
    "LoadUnit", "EntityWillMove", "BuffAdded", "Join", "Unjoin", "MoraleTest", "EnterDeployment",
    "Deployment", "ChangeMorale", "AmmoStatusChange", "DoorOpenClose", "AirSupportDeparture",
    "EntitySelected", "Rally", "MoveCompleted", "PreGameStart", "ChangeQuality", "LeaderSurvived",
    "UnloadUnit", "IterateEntity", "CheckOverwatch", "EntityHidden", "Plan", "OffMapLayout",
    "EnemySpotted", "BuffRemoved", "UnitViewWeapons", "AmmoLevelChange", "BombingRunCompleted", "COUNT",
};

const char* eventName(EventTypeId id)
{
    const auto index = static_cast<uint32_t>(id);
    return index < kEventNames.size() ? kEventNames[index] : "[Unknown Event]";
}

bool findEventTypeId(std::string_view name, EventTypeId& id)
{
    // Stops before position 60, so "COUNT" is not found as an event.
    for (size_t i = 0; i < kEventTypeCount; ++i) {
        if (name == kEventNames[i]) {
            id = static_cast<EventTypeId>(i);
            return true;
        }
    }
    return false;
}

EventType::EventType(SignatureCode code)
    : m_code(code)
{
    m_nameToIndex.max_load_factor(1.0f);
}

void EventType::addParameterName(std::string name, uint32_t index)
{
    m_namesInOrder.emplace_back(name, index);
    // emplace keeps the existing entry when a name is entered twice, so the first index wins.
    m_nameToIndex.emplace(std::move(name), index);
}

void EventType::finishNames(const char* eventName)
{
    // Sized by the signature, so unnamed parameters keep an empty text and callers may index up to
    // the parameter count.
    m_namesByIndex.assign(parameterCount(m_code), std::string());
    // Walk the names backwards so that the first name given for an index is the one kept.
    for (auto it = m_namesInOrder.rbegin(); it != m_namesInOrder.rend(); ++it) {
        if (it->second >= m_namesByIndex.size()) {
            logger_log(LOGGER_WARNING, "Found out-of-bounds parameter index on event %s", eventName);
            continue;
        }
        m_namesByIndex[it->second] = it->first;
    }
    // The order is no longer needed. A second finishNames() would find this list empty and blank
    // all the names.
    m_namesInOrder.clear();
}

int EventType::parameterIndex(const std::string& name) const
{
    const auto it = m_nameToIndex.find(name);
    return it == m_nameToIndex.end() ? -1 : static_cast<int>(it->second);
}

} // namespace scripting
