/*
 * Turns the service's challenge records into long-lived objects, one per identifier. The array
 * readers parse a record into a temporary Challenge, and only one that reads successfully reaches
 * store(), which updates the cached object in place or creates it; the lists receive that object's
 * address. Force Builder records and versions go to a challenge that is already cached, so the
 * ordinary records have to be stored first.
 */
#include "net/ChallengeCache.h"

#include "net/ScenarioSides.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace net {

Challenge* ChallengeCache::store(const Challenge& record)
{
    // operator[] adds an empty slot for a new identifier, so a null pointer here means not seen
    // before. A known object is assigned to rather than replaced, which keeps pointers held
    // elsewhere valid.
    std::unique_ptr<Challenge>& cached = m_challenges[record.id];
    if (cached)
        *cached = record;
    else
        cached = std::make_unique<Challenge>(record);
    return cached.get();
}

void ChallengeCache::storeAll(const rapidjson::Value& records, std::vector<Challenge*>& pregame,
    std::vector<Challenge*>& playing, std::vector<Challenge*>& complete)
{
    if (!records.IsArray())
        return;
    ScenarioSides scenarios(m_campaigns);
    for (const rapidjson::Value& element : records.GetArray()) {
        if (!element.IsObject())
            continue;
        Challenge record;
        if (!record.read(element, scenarios))
            continue;
        Challenge* cached = store(record);
        switch (cached->stage) {
        case ServerChallengeStage::Pregame:
            pregame.push_back(cached);
            break;
        case ServerChallengeStage::Complete:
            complete.push_back(cached);
            break;
        default:
            playing.push_back(cached);
            break;
        }
    }
}

void ChallengeCache::storeStage(const rapidjson::Value& records, int32_t requestedStage, std::vector<Challenge*>& list)
{
    if (!records.IsArray())
        return;
    ScenarioSides scenarios(m_campaigns);
    for (const rapidjson::Value& element : records.GetArray()) {
        Challenge record;
        if (!record.read(element, scenarios))
            continue;
        // Checked before store(), so a record at the wrong stage leaves the cached object as it
        // was.
        const auto stage = static_cast<int32_t>(record.stage);
        if (stage != requestedStage) {
            logger_log(LOGGER_WARNING, "Received a challenge at stage '%s' after requesting stage '%s'", stageName(stage),
                stageName(requestedStage));
            continue;
        }
        list.push_back(store(record));
    }
}

bool ChallengeCache::storeForceBuilderChallenge(const rapidjson::Value& record)
{
    if (m_choices == nullptr || !record.IsObject())
        return false;
    const std::string id = vdl::utils::readJsonString(record, "challengeId");
    if (id.empty()) {
        logger_log(LOGGER_WARNING, "ChallengeCache: Have Force Builder challenge with no challengeId");
        return false;
    }
    Challenge* challenge = findChallenge(id);
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING,
            "ChallengeCache: Have Force Builder challenge with challengeId that does not match a known Challenge");
        return false;
    }
    // Later ordinary records don't remove what is attached here, because copying a Challenge
    // leaves the Force Builder record out.
    return challenge->readForceBuilder(record, *m_choices);
}

bool ChallengeCache::setVersion(const std::string& id, const vdl::utils::VersionNumber& version)
{
    Challenge* challenge = findChallenge(id);
    if (challenge == nullptr)
        return false;
    // A later store() of the same identifier replaces this version with the record's.
    challenge->setVersion(version);
    return true;
}

Challenge* ChallengeCache::findChallenge(const std::string& id) const
{
    const auto it = m_challenges.find(id);
    return it != m_challenges.end() ? it->second.get() : nullptr;
}

} // namespace net
