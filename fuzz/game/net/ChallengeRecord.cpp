// Fuzz target: a service answer holding challenge records, read as the log-in answer, a list
// answer and a Force Builder answer read them. Any text must give stored challenges or logged
// refusals; every question the game asks of a stored challenge must answer within its lists.
#include "../../QuietFuzzing.h"
#include "base/JsonReader.h"
#include "net/ChallengeCache.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Answers every army text with null, so challenges are stored here without any parsed army choice.
struct NoArmies final : net::ArmyChoiceParser {
    std::shared_ptr<armies::ArmySpecChoice> parseChoice(const std::string&) override { return nullptr; }
};

// Member order matters: campaigns is built from noCampaigns and sides, and cache from campaigns,
// so each must be declared after what it takes. The cache is also handed a pointer to armies.
struct Fuzzing {
    Fuzzing()
    {
        // The final 0 keeps a value already set in the environment.
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        logger_setLevel(LOGGER_FATAL + 1);
        cache.setArmySpecList(&armies);
    }
    rapidjson::Document noCampaigns{rapidjson::kArrayType};
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns{noCampaigns, sides};
    NoArmies armies;
    net::ChallengeCache cache{campaigns};
};

void ask(const net::Challenge& challenge)
{
    (void)challenge.getChallengerUserName();
    (void)challenge.getPhasingUserName();
    (void)challenge.getWinnerUserName();
    (void)challenge.getChallengerSideEntity();
    (void)challenge.getPhasingSideEntity();
    (void)challenge.getOpponentUserName("anna");
    (void)challenge.getOpponentSideEntity("anna");
    for (const net::Participant& participant : challenge.participants) {
        (void)challenge.isResigned(participant.sideEntity);
        (void)challenge.getParticipantUserName(participant.sideEntity);
    }
    if (challenge.forceBuilder) {
        // Starts at -1 so that getSide also meets a negative index.
        for (int32_t side = -1; side <= 2; ++side)
            (void)challenge.forceBuilder->getSide(side);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzzing fuzzing;
    rapidjson::Document document;
    // Parsing stops after the first complete JSON value, so trailing bytes are no error: "[] x"
    // reads as an empty array.
    if (!ax::json::parseDocument<rapidjson::kParseStopWhenDoneFlag>(document, reinterpret_cast<const char*>(data), size))
        return 0;
    std::vector<net::Challenge*> pregame, playing, complete;
    // A bare array, or an object without "challenges", is passed on whole.
    const rapidjson::Value* records = &document;
    if (document.IsObject()) {
        const auto listed = document.FindMember("challenges");
        if (listed != document.MemberEnd())
            records = &listed->value;
    }
    fuzzing.cache.storeAll(*records, pregame, playing, complete);
    // The same records go in again for stages 0, 1 and 2, so the cache meets challenges it may
    // already hold.
    for (int32_t stage = 0; stage < 3; ++stage) {
        std::vector<net::Challenge*> list;
        fuzzing.cache.storeStage(*records, stage, list);
    }
    if (document.IsObject()) {
        const auto fb = document.FindMember("fbChallenge");
        if (fb != document.MemberEnd())
            (void)fuzzing.cache.storeForceBuilderChallenge(fb->value);
    }
    // These pointers date from storeAll, so the challenges must outlive the later stores.
    for (const auto* list : {&pregame, &playing, &complete})
        for (const net::Challenge* challenge : *list)
            ask(*challenge);
    // Must follow the questions above; the static cache would otherwise carry challenges into the
    // next input.
    fuzzing.cache.clear();
    return 0;
}
