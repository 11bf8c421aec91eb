// What a replay system is built over in tests and benchmarks that run no network game: a
// multiplayer service with no challenge and no step to send or fetch, and a step decoder that
// knows no ranged weapon.
#pragma once

#include "orders/StepDecoding.h"
#include "replay/RemoteStep.h"
#include "systems/MultiplayerClient.h"

#include <string>

namespace vdl::test {

class NoMultiplayerService final : public systems::MultiplayerClient {
public:
    bool hasActiveChallenge() const override { return false; }
    int32_t gameStateStepIndex() const override { return 0; }
    bool hasOldGameState() const override { return false; }
    void queueStep(const replay::RemoteStep&, int32_t) override {}
    bool hasPendingSteps() const override { return false; }
    void checkMessages(int32_t, MessagesCallback) override {}
    void setStepRefusalListener(RefusalCallback) override {}
    void requestResync(int32_t, ResyncCallback) override {}
    void downloadOldState(DownloadCallback) override {}
};

class NoWeaponLookup final : public orders::WeaponLookup {
public:
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string&) override { return nullptr; }
};

} // namespace vdl::test
