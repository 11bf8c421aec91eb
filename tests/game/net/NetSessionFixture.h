// A network session over a client that talks to a fresh fake service, with the sample mod (its
// multiplayer version 1.0.0), an in-memory password store and windows that only note what they
// were asked. The launch parameters are restored afterwards.
#pragma once

#include "NetOpsFixture.h"
#include "core/Config.h"
#include "core/LaunchParameters.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "net/ContentHash.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vdl::test {

class NotedWindows final : public net::SessionWindows {
public:
    void showWindow(const std::string& name) override { shown.push_back(name); }
    void showMessage(const std::string& text, const std::string& followUp) override { messages.emplace_back(text, followUp); }
    void setArmiesListForceBuilderMode(bool on) override { forceBuilderMode = on; }
    void clearChooseAIArmyChoices() override { ++choicesCleared; }

    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> messages; // text, follow-up command
    bool forceBuilderMode = false;
    int choicesCleared = 0;
};

// One listener call.
struct Heard {
    bool ok;
    std::string message;
    int result;
    bool operator==(const Heard&) const = default;
};

inline void PrintTo(const Heard& heard, std::ostream* out)
{
    *out << "(" << heard.ok << ", \"" << heard.message << "\", " << heard.result << ")";
}

class NetSessionFixture : public NetOpsFixture {
protected:
    NetSessionFixture()
    {
        client = makeClient(mod().getMultiplayerVersion());
        session = std::make_unique<net::NetSession>(*client, modFixture.config, passwords, modFixture.mod, contentInfo,
            client->players(), commands, windows);
        commands.registerCommand("exit", [this] { ++exits; }, "", this);
        session->addListener([this](bool ok, const std::string& message, int result) {
            heard.push_back({ok, message, result});
        }, this);
    }
    ~NetSessionFixture() override
    {
        session.reset();
        core::launchParameters() = savedLaunch;
    }

    const staticmodel::Mod& mod() const { return modFixture.mod; }
    // The list of the sample data (this build's version).
    net::ContentHash::Packed localVersion() { return contentInfo.getLocalContentHash().pack(); }
    // Stores `packed` as the list of `version` in the versions folder and tells the fake its checksum.
    void storeVersionFile(const std::string& version, const net::ContentHash::Packed& packed, bool serviceKnows = true)
    {
        folder.write("versions/v" + version + ".bin", std::string(reinterpret_cast<const char*>(packed.bytes), packed.length));
        if (serviceKnows)
            fake.setVersionChecksum(version, packed.checksum);
    }
    // Logs anna in through the session and pumps until the listeners heard or `done` holds.
    void logIn(const std::function<bool()>& done = nullptr)
    {
        modFixture.config.setString("username", "anna");
        passwords.setPassword("anna", "secret");
        session->start();
        ASSERT_TRUE(pump.runUntil(done ? done : std::function<bool()>([this] { return !heard.empty(); })));
    }

    core::LaunchParameters savedLaunch = core::launchParameters();
    ModFixture modFixture;
    vdl::utils::PasswordStore passwords{modFixture.config, std::make_unique<vdl::utils::MemoryPasswordBackend>()};
    net::ContentInfo contentInfo{modFixture.mod, modFixture.sides, folder.path()};
    NotedWindows windows;
    std::unique_ptr<net::NetSession> session;
    std::vector<Heard> heard;
    int exits = 0;
};

} // namespace vdl::test
