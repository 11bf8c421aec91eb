// What the launcher handler asks when a launch names a local scenario: start it. The session
// answers; the composition hands it to the handler.
#pragma once

#include <functional>
#include <string>

namespace state {
struct StartOptions;
}

namespace net {

class GameStarter {
public:
    // Starts the scenario at `scenarioPath` (with the leading "data/"), of the campaign
    // `campaignId` when not empty; `callback` hears whether it started.
    virtual void startGame(const std::string& scenarioPath, const std::string& campaignId,
        const state::StartOptions& options, std::function<void(bool)> callback) = 0;

protected:
    ~GameStarter() = default;
};

} // namespace net
