// Every challenge the client has seen, one object per challenge identifier, so that the client's
// lists, the active challenge, the network session, the army session and the screens all refer
// to the same objects. A challenge keeps its address until the cache is cleared (log-out); later
// records with the same identifier update it in place.
#pragma once

#include "net/Challenge.h"
#include "staticmodel/Forward.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace net {

class ChallengeCache {
public:
    explicit ChallengeCache(const staticmodel::CampaignList& campaigns) : m_campaigns(campaigns) {}
    ChallengeCache(const ChallengeCache&) = delete;
    ChallengeCache& operator=(const ChallengeCache&) = delete;

    // The army texts of Force Builder records are parsed through `choices` (null: none yet, and
    // Force Builder records are not attached).
    void setArmySpecList(ArmyChoiceParser* choices) { m_choices = choices; }

    // ---- Storing records ----
    // Stores every object of the array that reads successfully and appends it to the list of
    // its stage (Pregame, Complete, anything else Playing); other elements are skipped.
    void storeAll(const rapidjson::Value& records, std::vector<Challenge*>& pregame, std::vector<Challenge*>& playing,
        std::vector<Challenge*>& complete);
    // Stores and appends each record of `requestedStage`; a record of another stage is left out
    // with "Received a challenge at stage '%s' after requesting stage '%s'".
    void storeStage(const rapidjson::Value& records, int32_t requestedStage, std::vector<Challenge*>& list);
    // Attaches a Force Builder record ("fbChallenge") to the cached challenge its "challengeId" names.
    bool storeForceBuilderChallenge(const rapidjson::Value& record);
    // Gives the cached challenge a version; false when the identifier is not cached.
    bool setVersion(const std::string& id, const vdl::utils::VersionNumber& version);

    // ---- Lookup and lifetime ----
    // The cached challenge, or null.
    Challenge* findChallenge(const std::string& id) const;
    size_t size() const { return m_challenges.size(); }
    // Deletes every cached challenge: no pointer taken before may be used afterwards.
    void clear() { m_challenges.clear(); }

private:
    // The cached object of `record`'s identifier, updated from it or made from it.
    Challenge* store(const Challenge& record);

    const staticmodel::CampaignList& m_campaigns;
    ArmyChoiceParser* m_choices = nullptr;
    // Looked up by identifier only; lists keep the service's order.
    std::unordered_map<std::string, std::unique_ptr<Challenge>> m_challenges;
};

} // namespace net
