// A client logged in as "anna" with a challenge "c-1" of the sample two-side scenario active, the
// frame timers of its step exchange ticked once per pumped frame.
#pragma once

#include "ClientFixture.h"
#include "net/ChallengeCache.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Files.h"

#include <rapidjson/document.h>

namespace vdl::test {

// A challenge record of the sample two-side scenario.
inline std::string netChallengeRecord(const std::string& id, int32_t stage, const std::string& challenger = "anna",
    const std::string& other = "ben", int32_t phasingSideIndex = 0, const std::string& extra = "")
{
    return R"({"id":")" + id + R"(","stage":)" + std::to_string(stage) +
        R"(,"scenarioPath":"data-packs/core/scenarios/standard/quatre-bras/state.json","sideCount":2,
        "challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasingSideIndex) +
        R"(,"participants":[{"sideIndex":0,"userName":")" + challenger + R"("},{"sideIndex":1,"userName":")" + other +
        R"("}])" + extra + "}";
}

class NetOpsFixture : public ClientFixture {
protected:
    NetOpsFixture()
    {
        client = makeClient(vdl::utils::VersionNumber(1, 2, 3));
        pump.setPerFrame([this] { timer.tickFrameTimers(); });
        fake.putChallenge("c-1", netChallengeRecord("c-1", 1, "anna", "ben", 0, R"(,"oldGameStateStepIndex":7)"));
    }
    // The client's timers and cache are the fixture's: it goes first.
    ~NetOpsFixture() override
    {
        client.reset();
        pump.setPerFrame(nullptr);
    }
    std::unique_ptr<net::Client> makeClient(const vdl::utils::VersionNumber& version)
    {
        auto made = std::make_unique<net::Client>(kProduct, version, nullptr, &cache, &timer);
        made->setVersionsFolder(folder.path() + "versions/");
        made->setDataFolder(folder.path());
        made->setSavedGamesFolder(folder.path());
        return made;
    }
    // Logs anna in and makes "c-1" the active challenge.
    net::Challenge& openChallenge()
    {
        EXPECT_TRUE(logInAnna());
        net::Challenge* challenge = client->findChallenge("c-1");
        EXPECT_NE(challenge, nullptr);
        client->setActiveChallenge(challenge);
        return *challenge;
    }
    void writeFile(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(vdl::utils::replaceFileContents(folder.path() + name, bytes.data(), bytes.size()));
    }

    rapidjson::Document noCampaigns{rapidjson::kArrayType};
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns{noCampaigns, sides};
    net::ChallengeCache cache{campaigns};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
};

} // namespace vdl::test
