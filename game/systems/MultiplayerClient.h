// What the replay system needs of the multiplayer service's client: queue the local side's steps,
// fetch the opponent's, ask for a resynchronised state and download an older one. The session's
// online client answers it over the web service; tests use an in-process fake peer.
//
// Every callback runs on the main thread, never from inside the call that asked for it unless
// the client says otherwise (a fake may answer at once; the replay system copes with both).
#pragma once

#include "net/StepMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace replay {
struct RemoteStep;
}

namespace systems {

// Answer codes of a resynchronisation request.
enum ResyncCode : int32_t {
    kResyncFailed = -1,        // no state came; the text says why
    kResyncStateFile = 0,      // the text names the saved state to load
    kResyncSuggestedStep = 25, // the text is a step index (decimal) to ask for instead
};

class MultiplayerClient {
public:
    using MessagesCallback = std::function<void(const std::vector<net::StepMessage>& messages, bool versionMismatch)>;
    using ResyncCallback = std::function<void(int32_t code, const std::string& text)>;
    using DownloadCallback = std::function<void(const std::string& path)>;
    using RefusalCallback = std::function<void(const std::string& reason)>;

    // ---- The active challenge ----
    // Whether a challenge is loaded.
    virtual bool hasActiveChallenge() const = 0;
    // The challenge's "gameStateStepIndex" (0 without a challenge).
    virtual int32_t gameStateStepIndex() const = 0;
    // Whether the challenge names an older game state ("oldGameStateId").
    virtual bool hasOldGameState() const = 0;

    // ---- Steps ----
    // Encodes and queues the local side's step under `stepIndex`.
    virtual void queueStep(const replay::RemoteStep& step, int32_t stepIndex) = 0;
    // Whether steps wait to be sent or sent batches wait for their acknowledgement.
    virtual bool hasPendingSteps() const = 0;
    // Asks for the step messages from `stepIndex` on.
    virtual void checkMessages(int32_t stepIndex, MessagesCallback callback) = 0;
    // `listener` hears when the service refuses the local side's steps for good (the reason):
    // neither they nor the turn behind them reach the opponent. Null: nobody listens.
    virtual void setStepRefusalListener(RefusalCallback listener) = 0;

    // ---- States ----
    // Asks for a resynchronised state at `stepIndex`; the callback hears one answer, a failure
    // included (nothing only when the challenge was closed meanwhile).
    virtual void requestResync(int32_t stepIndex, ResyncCallback callback) = 0;
    // Downloads the challenge's older game state; the callback gets the saved file's name.
    virtual void downloadOldState(DownloadCallback callback) = 0;

protected:
    ~MultiplayerClient() = default;
};

} // namespace systems
