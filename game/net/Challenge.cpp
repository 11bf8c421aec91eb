// Reading a challenge record: scalars first (each with its default when missing or of another
// JSON type), then the participants by side index, then the checks against the local scenario,
// whose side entities the participants take in order.
#include "net/Challenge.h"

#include "net/ScenarioSides.h"
#include "utils/Dates.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <set>

namespace net {

namespace challenge_record {

// Indexed directly by the stage number; the upper bound in stageName must change together with
// this list.
const char* const kStageNames[] = {"Pregame", "Playing", "Complete", "COUNT"};

// Whether a state identifier is set: an integer other than -1.
bool stateIdSet(const rapidjson::Value& record, const char* key)
{
    const auto it = record.FindMember(key);
    if (it == record.MemberEnd())
        return false;
    if (it->value.IsInt64())
        return it->value.GetInt64() != -1;
    // Reached by values that do not fit a signed 64-bit integer. Larger unsigned ones count as
    // set; null, strings and fractions do not.
    return it->value.IsUint64();
}

} // namespace challenge_record

const char* stageName(int32_t stage)
{
    if (stage < 0 || stage > 3)
        return "[Unknown ServerChallengeStage]";
    return challenge_record::kStageNames[stage];
}

// Goes through the assignment operator, so there is one list of copied fields to maintain.
Challenge::Challenge(const Challenge& other)
{
    *this = other;
}

// Copies field by field, so a new field must be added here by hand. `forceBuilder` is left out:
// the target keeps its own, and a copy can have `forceBuilderChallenge` set without the details
// behind it.
Challenge& Challenge::operator=(const Challenge& other)
{
    if (this == &other)
        return *this;
    id = other.id;
    scenarioPath = other.scenarioPath;
    challengerSideIndex = other.challengerSideIndex;
    phasingSideIndex = other.phasingSideIndex;
    sideCount = other.sideCount;
    stage = other.stage;
    turnNumber = other.turnNumber;
    winnerSideIndex = other.winnerSideIndex;
    draw = other.draw;
    lastUpdate = other.lastUpdate;
    hasOldGameState = other.hasOldGameState;
    oldGameStateStepIndex = other.oldGameStateStepIndex;
    hasGameState = other.hasGameState;
    gameStateStepIndex = other.gameStateStepIndex;
    participants = other.participants;
    version = other.version;
    forceBuilderChallenge = other.forceBuilderChallenge;
    return *this;
}

Challenge::~Challenge() = default;

// Fields are overwritten as they are read, so after a false return the object may hold a mix of
// new and old values and should not be used. The one exception is a record that is not an object,
// which changes nothing.
bool Challenge::read(const rapidjson::Value& record, ScenarioSides& scenarios)
{
    using vdl::utils::readJsonInt;
    if (!record.IsObject())
        return false;
    id = vdl::utils::readJsonString(record, "id");
    scenarioPath = vdl::utils::readJsonString(record, "scenarioPath");
    challengerSideIndex = readJsonInt(record, "challengerSideIndex", 0);
    phasingSideIndex = readJsonInt(record, "phasingSideIndex", 0);
    sideCount = readJsonInt(record, "sideCount", 0);
    stage = static_cast<ServerChallengeStage>(readJsonInt(record, "stage", 0));
    turnNumber = readJsonInt(record, "turnNumber", 0);
    winnerSideIndex = readJsonInt(record, "winnerSideIndex", -1);
    draw = vdl::utils::readJsonBool(record, "draw", false);
    lastUpdate = vdl::utils::parseIso8601(vdl::utils::readJsonString(record, "lastUpdate"));
    hasOldGameState = challenge_record::stateIdSet(record, "oldGameStateId");
    oldGameStateStepIndex = readJsonInt(record, "oldGameStateStepIndex", -1);
    hasGameState = challenge_record::stateIdSet(record, "gameStateId");
    gameStateStepIndex = readJsonInt(record, "gameStateStepIndex", -1);
    version = vdl::utils::VersionNumber(vdl::utils::readJsonString(record, "version"));
    const auto forceBuilderMember = record.FindMember("forceBuilderChallenge");
    // Records only that the member is present and not null; its contents are read separately by
    // readForceBuilder.
    forceBuilderChallenge = forceBuilderMember != record.MemberEnd() && !forceBuilderMember->value.IsNull();

    // The side count sizes the participants: a value no scenario has is refused before that.
    if (sideCount < 0 || sideCount > kMaxChallengeSides) {
        logger_log(LOGGER_WARNING, "Challenge: side count %d out of range", sideCount);
        participants.clear();
        return false;
    }
    // Starting from blank participants drops names, resignations and side entities left by an
    // earlier read.
    participants.assign(static_cast<size_t>(sideCount), Participant{});

    std::set<int32_t> seen;
    const auto listed = record.FindMember("participants");
    if (listed != record.MemberEnd() && listed->value.IsArray()) {
        for (const rapidjson::Value& element : listed->value.GetArray()) {
            if (!element.IsObject())
                continue;
            // An element without a `sideIndex` counts as side 0.
            const int32_t sideIndex = readJsonInt(element, "sideIndex", 0);
            if (sideIndex < 0 || sideIndex >= sideCount) {
                logger_log(LOGGER_WARNING, "Participant with invalid side index");
                return false;
            }
            seen.insert(sideIndex);
            Participant& participant = participants[static_cast<size_t>(sideIndex)];
            participant.userName = vdl::utils::readJsonString(element, "userName");
            participant.resigned = vdl::utils::readJsonTrue(element, "resigned");
        }
    }
    // Every side from 0 to `sideCount` - 1 must have been listed. With two sides, indexes 0 and 0
    // leave one entry in `seen` and the record is refused; a missing participants array fails the
    // same way unless the count is 0.
    if (seen.size() < static_cast<size_t>(sideCount)) {
        logger_log(LOGGER_WARNING, "Participants had duplicate side indexes");
        return false;
    }

    // Static so that the pointer below has something lasting to refer to when there is no scenario
    // path. An empty path then matches only a side count of 0, which the challenger check further
    // down refuses.
    static const std::vector<uint32_t> kNoSides;
    const std::vector<uint32_t>* sideEntities = scenarioPath.empty() ? &kNoSides : scenarios.find(scenarioPath);
    if (sideEntities == nullptr)
        return false;
    if (sideEntities->size() != static_cast<size_t>(sideCount)) {
        logger_log(LOGGER_WARNING, "Side entity count/side count mismatch");
        return false;
    }
    // Pairs by position: the scenario's side i belongs to the participant with side index i. The
    // size check above keeps both accesses in range.
    for (size_t i = 0; i < sideEntities->size(); ++i)
        participants[i].sideEntity = (*sideEntities)[i];

    // The challenger and phasing sides must exist, but `winnerSideIndex` is not checked, as -1 is
    // its normal value without a winner; participantAt handles it.
    if (challengerSideIndex < 0 || challengerSideIndex >= sideCount) {
        logger_log(LOGGER_WARNING, "Challenger side index out of range");
        return false;
    }
    if (phasingSideIndex < 0 || phasingSideIndex >= sideCount) {
        logger_log(LOGGER_WARNING, "Phasing side index out of range");
        return false;
    }
    return true;
}

// Existing details are read into in place, so a failed reread leaves whatever that read left
// behind. New details are attached only once they have been read successfully, so a failed first
// read leaves `forceBuilder` unset.
bool Challenge::readForceBuilder(const rapidjson::Value& record, ArmyChoiceParser& choices)
{
    if (forceBuilder)
        return forceBuilder->read(record, choices);
    auto made = std::make_unique<ForceBuilderChallenge>();
    if (!made->read(record, choices))
        return false;
    forceBuilder = std::move(made);
    return true;
}

const Participant* Challenge::participantAt(int32_t sideIndex) const
{
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. The
    // getters below rely on the null result instead of checking indexes themselves.
    if (sideIndex < 0 || static_cast<size_t>(sideIndex) >= participants.size())
        return nullptr;
    return &participants[static_cast<size_t>(sideIndex)];
}

std::string Challenge::getChallengerUserName() const
{
    const Participant* participant = participantAt(challengerSideIndex);
    return participant ? participant->userName : std::string();
}

std::string Challenge::getPhasingUserName() const
{
    const Participant* participant = participantAt(phasingSideIndex);
    return participant ? participant->userName : std::string();
}

std::string Challenge::getWinnerUserName() const
{
    // Without a winner the index is -1, participantAt returns null and the name comes back empty.
    const Participant* participant = participantAt(winnerSideIndex);
    return participant ? participant->userName : std::string();
}

uint32_t Challenge::getChallengerSideEntity() const
{
    const Participant* participant = participantAt(challengerSideIndex);
    return participant ? participant->sideEntity : kNoSideEntity;
}

uint32_t Challenge::getPhasingSideEntity() const
{
    const Participant* participant = participantAt(phasingSideIndex);
    return participant ? participant->sideEntity : kNoSideEntity;
}

std::string Challenge::getParticipantUserName(uint32_t sideEntity) const
{
    // A side entity nobody has turns into index -1 and then null, so the lookup needs no separate
    // failure test.
    const Participant* participant = participantAt(findParticipantBySideEntity(sideEntity));
    return participant ? participant->userName : std::string();
}

// Ordered by side entity, not by side index, and participants without a user name are included
// with an empty string.
std::map<uint32_t, std::string> Challenge::userNamesBySide() const
{
    std::map<uint32_t, std::string> names;
    for (const Participant& participant : participants)
        names[participant.sideEntity] = participant.userName;
    return names;
}

bool Challenge::isResigned(uint32_t sideEntity) const
{
    const Participant* participant = participantAt(findParticipantBySideEntity(sideEntity));
    // An unknown side entity reads as not resigned.
    return participant && participant->resigned;
}

// The returned position is also the side index, since read places each participant at its own
// index.
int32_t Challenge::findParticipantBySideEntity(uint32_t sideEntity) const
{
    for (size_t i = 0; i < participants.size(); ++i) {
        if (participants[i].sideEntity == sideEntity)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Takes the first match by exact comparison; an empty `userName` finds the first participant who
// has no name.
int32_t Challenge::findParticipantByUserName(const std::string& userName) const
{
    for (size_t i = 0; i < participants.size(); ++i) {
        if (participants[i].userName == userName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Skips unnamed participants and keeps the last other name. With users "A", "" and "B" and "A"
// local, the answer is "B"; with only "A" and "" it is empty.
std::string Challenge::getOpponentUserName(const std::string& localUserName) const
{
    std::string opponent;
    for (const Participant& participant : participants) {
        if (!participant.userName.empty() && participant.userName != localUserName)
            opponent = participant.userName;
    }
    return opponent;
}

// Unlike getOpponentUserName, this stops at the first other participant and accepts one without a
// name. For users "A", "" and "B" with "A" local, it returns the side of the unnamed one.
uint32_t Challenge::getOpponentSideEntity(const std::string& localUserName) const
{
    for (const Participant& participant : participants) {
        if (participant.userName != localUserName)
            return participant.sideEntity;
    }
    return kNoSideEntity;
}

// Adds in side index order and does not clear `out`, so several challenges can be collected into
// one list.
void Challenge::appendSideEntities(std::vector<uint32_t>& out) const
{
    for (const Participant& participant : participants)
        out.push_back(participant.sideEntity);
}

void Challenge::setVersion(const vdl::utils::VersionNumber& newVersion)
{
    // Setting the same version again must not drop the old game state. A first or different
    // version clears the flag below, while `oldGameStateStepIndex` keeps its value, so test
    // `hasOldGameState` before using it.
    if (version && *version == newVersion)
        return;
    version = newVersion;
    hasOldGameState = false;
}

} // namespace net
