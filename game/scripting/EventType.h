// The 60 game events: their numbers, names, parameter signatures and parameter names.
#pragma once

#include "scripting/Signature.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scripting {

// Event numbers; scripts and the battle log name them by `eventName`.
enum class EventTypeId : uint32_t {
    StartGame = 0,
    StartGameTurn = 1,
    StartTurn = 2,
    EndTurn = 3,
    EndGameTurn = 4,
    GameOver = 5,
    ActionStarted = 6,
    ActionCompleted = 7,
    EntityWillBeDestroyed = 8,
    EntityDestroyed = 9,
    EntityRemoved = 10,
    ChangeHexes = 11,
    ControlPointCapture = 12,
    FogOfWarChange = 13,
    Hit = 14,
    EntitySpawned = 15,
    Morph = 16,
    Fire = 17,
    SpawnedOnMorph = 18,
    CloseCombat = 19,
    PreFire = 20,
    StartMuzzleFlash = 21,
    LeadershipTest = 22,
    CollisionWarning = 23,
    AutoRout = 24,
    FormationChanged = 25,
    MountDismount = 26,
    AttackOrdered = 27,
    Miss = 28,
    UnitEnteredArea = 29,
    ChangeSides = 30,
    LoadUnit = 31,
    EntityWillMove = 32,
    BuffAdded = 33,
    Join = 34,
    Unjoin = 35,
    MoraleTest = 36,
    EnterDeployment = 37,
    Deployment = 38,
    ChangeMorale = 39,
    AmmoStatusChange = 40,
    DoorOpenClose = 41,
    AirSupportDeparture = 42,
    EntitySelected = 43,
    Rally = 44,
    MoveCompleted = 45,
    PreGameStart = 46,
    ChangeQuality = 47,
    LeaderSurvived = 48,
    UnloadUnit = 49,
    IterateEntity = 50,
    CheckOverwatch = 51,
    EntityHidden = 52,
    Plan = 53,
    OffMapLayout = 54,
    EnemySpotted = 55,
    BuffRemoved = 56,
    UnitViewWeapons = 57,
    AmmoLevelChange = 58,
    BombingRunCompleted = 59,
    Count = 60,
};

constexpr size_t kEventTypeCount = 60;

// The event-name table: the 60 names and "COUNT" at position 60.
extern const std::array<const char*, kEventTypeCount + 1> kEventNames;

// The name of an event number; "COUNT" for 60, "[Unknown Event]" above.
const char* eventName(EventTypeId id);

// The event number of an exact, case-sensitive event name; false when there is none ("COUNT" included).
bool findEventTypeId(std::string_view name, EventTypeId& id);

// One event's signature and parameter names. Built once by the event manager.
class EventType {
public:
    explicit EventType(SignatureCode code);

    // Enters a parameter name; one index may have several names.
    void addParameterName(std::string name, uint32_t index);
    // Fills the names-by-index list from the name map; `eventName` is used in the warning for an
    // index beyond the signature's count.
    void finishNames(const char* eventName);

    SignatureCode code() const { return m_code; }
    // The index of a named parameter, or -1 when the event has no parameter of that name.
    int parameterIndex(const std::string& name) const;
    // One name per parameter index (the first name listed), empty for unnamed parameters.
    const std::vector<std::string>& parameterNames() const { return m_namesByIndex; }

private:
    SignatureCode m_code;
    std::unordered_map<std::string, uint32_t> m_nameToIndex;
    std::vector<std::pair<std::string, uint32_t>> m_namesInOrder;
    std::vector<std::string> m_namesByIndex;
};

} // namespace scripting
