// A multiplayer challenge as the web service describes it: the scenario, its sides and the users
// playing them, the stage the game has reached and the states the service holds. Read from the
// service's JSON record and checked against the local copy of the scenario, whose side entities
// the participants take. The game state readers ask it about the sides of a network game.
#pragma once

#include "net/ForceBuilderChallenge.h"
#include "staticmodel/Forward.h"
#include "utils/VersionNumber.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

class ScenarioSides;

enum class ServerChallengeStage : int32_t {
    Pregame = 0,
    Playing = 1,
    Complete = 2,
    COUNT = 3,
};

// "Pregame", "Playing", "Complete", "COUNT"; "[Unknown ServerChallengeStage]" outside 0 to 3.
const char* stageName(int32_t stage);

// No side entity (a side index outside the challenge).
constexpr uint32_t kNoSideEntity = 0xFFFFFFFFu;
// More sides than any scenario has: a record claiming more is refused before anything is sized by it.
constexpr int32_t kMaxChallengeSides = 64;

struct Participant {
    std::string userName;
    uint32_t sideEntity = kNoSideEntity; // from the local scenario, not from the record
    bool resigned = false;
};

class Challenge {
public:
    Challenge() = default;
    // Copies every member except the Force Builder record, which stays with its object.
    Challenge(const Challenge& other);
    Challenge& operator=(const Challenge& other);
    ~Challenge();

    // ---- Reading ----
    // Fills every member from the service's record and checks it against the local scenario
    // "data/" + scenarioPath, whose sides `scenarios` knows (logging the failed check). Scalars,
    // version and flags are assigned before any check, and the participants as far as they were
    // read.
    bool read(const rapidjson::Value& record, ScenarioSides& scenarios);
    // Reads a Force Builder record into `forceBuilder` (created when absent; a new one that fails
    // is dropped again, an existing one keeps what was read into it).
    bool readForceBuilder(const rapidjson::Value& record, ArmyChoiceParser& choices);

    // ---- Questions by side index (out of range gives "" or kNoSideEntity) ----
    std::string getChallengerUserName() const;
    std::string getPhasingUserName() const;
    std::string getWinnerUserName() const;
    uint32_t getChallengerSideEntity() const;
    uint32_t getPhasingSideEntity() const;

    // ---- Questions by side entity or user ----
    // The user playing the side entity; "" when nobody plays it.
    std::string getParticipantUserName(uint32_t sideEntity) const;
    // The user playing each participant's side entity (a later participant of the same side wins).
    std::map<uint32_t, std::string> userNamesBySide() const;
    // Whether the participant playing the side entity has resigned; false when nobody plays it.
    bool isResigned(uint32_t sideEntity) const;
    // The side index of that side entity's participant, else -1.
    int32_t findParticipantBySideEntity(uint32_t sideEntity) const;
    // The side index of the first participant with exactly that name, else -1.
    int32_t findParticipantByUserName(const std::string& userName) const;
    // The last non-empty name other than the local user's, else "".
    std::string getOpponentUserName(const std::string& localUserName) const;
    // The side entity of the first participant whose name differs from the local user's, else kNoSideEntity.
    uint32_t getOpponentSideEntity(const std::string& localUserName) const;
    // Appends every participant's side entity, in side order.
    void appendSideEntities(std::vector<uint32_t>& out) const;

    bool hasOldGameStateFlag() const { return hasOldGameState; }
    int32_t getOldGameStateStepIndex() const { return oldGameStateStepIndex; }
    int32_t getGameStateStepIndex() const { return gameStateStepIndex; }
    bool isForceBuilderChallenge() const { return forceBuilderChallenge; }
    // Takes `newVersion` when it differs from the held one (or none is held), which makes the
    // old game state unusable; the same version changes nothing.
    void setVersion(const vdl::utils::VersionNumber& newVersion);

    // ---- Contents ----
    std::string id;
    std::string scenarioPath; // relative to "data/"
    int32_t challengerSideIndex = 0;
    int32_t phasingSideIndex = 0;
    int32_t sideCount = 0;
    ServerChallengeStage stage = ServerChallengeStage::Pregame;
    int32_t turnNumber = 0;
    int32_t winnerSideIndex = -1;
    bool draw = false;
    std::time_t lastUpdate = 0;
    bool hasOldGameState = false;
    int32_t oldGameStateStepIndex = -1;
    bool hasGameState = false;
    int32_t gameStateStepIndex = -1;
    std::vector<Participant> participants; // indexed by side index
    std::optional<vdl::utils::VersionNumber> version;
    bool forceBuilderChallenge = false;
    std::unique_ptr<ForceBuilderChallenge> forceBuilder;

private:
    const Participant* participantAt(int32_t sideIndex) const;
};

} // namespace net
