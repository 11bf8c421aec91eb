// The multiplayer web-service client as the replay system and the session's autosave see it:
// net::Client sits below the game state (the state readers ask it about the challenge), so the
// two interfaces of the layers above are implemented here, over it. Steps are encoded here too,
// since the order tables belong to a layer above the client.
#pragma once

#include "core/session/NetworkTurns.h"
#include "systems/MultiplayerClient.h"

namespace net {
class Client;
}

namespace core {

class OnlineClient final : public systems::MultiplayerClient, public NetworkTurns {
public:
    explicit OnlineClient(net::Client& client) : m_client(client) {}
    // The listener given through this adapter goes with it: its owner may go first.
    ~OnlineClient();
    OnlineClient(const OnlineClient&) = delete;
    OnlineClient& operator=(const OnlineClient&) = delete;

    // ---- systems::MultiplayerClient ----
    bool hasActiveChallenge() const override;
    int32_t gameStateStepIndex() const override;
    bool hasOldGameState() const override;
    void queueStep(const replay::RemoteStep& step, int32_t stepIndex) override;
    bool hasPendingSteps() const override;
    void checkMessages(int32_t stepIndex, MessagesCallback callback) override;
    void setStepRefusalListener(RefusalCallback listener) override;
    void requestResync(int32_t stepIndex, ResyncCallback callback) override;
    void downloadOldState(DownloadCallback callback) override;

    // ---- core::NetworkTurns ----
    bool hasSentTurn(const net::Challenge& challenge) const override;
    std::string userName() const override;
    void sendTurn(const NetworkTurn& turn, std::function<void(const std::string&)> uploaded) override;

private:
    net::Client& m_client;
};

} // namespace core
