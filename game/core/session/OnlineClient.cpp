/*
 * Forwards the calls of the replay system and the autosave to one net::Client, turning steps into
 * their encoded form on the way. It keeps no state but the reference, so questions about the
 * challenge look up the active one afresh at each call. The client must outlive this object, whose
 * destructor still calls it.
 */
#include "core/session/OnlineClient.h"

#include "net/Client.h"
#include "replay/RemoteStep.h"
#include "utils/Log.h"

namespace core {

OnlineClient::~OnlineClient()
{
    m_client.setStepRefusalListener(nullptr);
}

bool OnlineClient::hasActiveChallenge() const
{
    return m_client.getActiveChallenge() != nullptr;
}

int32_t OnlineClient::gameStateStepIndex() const
{
    const net::Challenge* challenge = m_client.getActiveChallenge();
    // 0 also stands for "no challenge"; hasActiveChallenge() tells the two apart.
    return challenge != nullptr ? challenge->getGameStateStepIndex() : 0;
}

bool OnlineClient::hasOldGameState() const
{
    const net::Challenge* challenge = m_client.getActiveChallenge();
    return challenge != nullptr && challenge->hasOldGameStateFlag();
}

void OnlineClient::queueStep(const replay::RemoteStep& step, int32_t stepIndex)
{
    m_client.queueStep(replay::encodeStep(step), stepIndex);
}

bool OnlineClient::hasPendingSteps() const
{
    return m_client.hasPendingSteps();
}

void OnlineClient::checkMessages(int32_t stepIndex, MessagesCallback callback)
{
    m_client.checkMessages(stepIndex, std::move(callback));
}

void OnlineClient::setStepRefusalListener(RefusalCallback listener)
{
    m_client.setStepRefusalListener(std::move(listener));
}

// The client's answer codes reach the replay system as they are.
static_assert(net::Client::kResyncFailed == systems::kResyncFailed);

void OnlineClient::requestResync(int32_t stepIndex, ResyncCallback callback)
{
    m_client.requestResync(stepIndex, std::move(callback));
}

void OnlineClient::downloadOldState(DownloadCallback callback)
{
    net::Challenge* challenge = m_client.getActiveChallenge();
    // The callback is dropped here without being run, so a caller that waits for it needs an
    // active challenge first.
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "OnlineClient: no loaded challenge to download the old state of");
        return;
    }
    m_client.downloadState(*challenge, std::move(callback), -1);
}

// The challenge passed in is not read: the answer is the client's own hasServerState().
bool OnlineClient::hasSentTurn(const net::Challenge&) const
{
    return m_client.hasServerState();
}

std::string OnlineClient::userName() const
{
    return m_client.getUserName();
}

void OnlineClient::sendTurn(const NetworkTurn& turn, std::function<void(const std::string&)> uploaded)
{
    // The turn is unpacked into positional arguments, several of them neighbouring integers, so
    // their order must match the client's declaration; the compiler would not notice a swap.
    m_client.sendTurn(turn.outboundFile, turn.instanceId, turn.phasingIndex, turn.turnNumber, turn.winnerIndex, turn.draw,
        turn.stepIndex, turn.scores, turn.resigned, std::move(uploaded));
}

} // namespace core
