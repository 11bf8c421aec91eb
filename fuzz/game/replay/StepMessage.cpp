// Fuzz target: one step message as the opponent's client could send it (8-byte state hash and
// an order buffer). Any bytes must decode to a step or a logged refusal; a step that decodes must
// survive its own encoding unchanged, and the queue must keep or drop it without a crash.
#include "../../QuietFuzzing.h"
#include "orders/Order.h"
#include "orders/StepDecoding.h"
#include "replay/RemoteStep.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct FuzzWeapons final : orders::WeaponLookup {
    FuzzWeapons()
    {
        musket.name = "musket";
        mortar.name = "mortar";
        logger_setLevel(LOGGER_FATAL + 1);
    }
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override
    {
        if (name == "musket")
            return &musket;
        return name == "mortar" ? &mortar : nullptr;
    }
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec mortar;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzWeapons weapons;
    static replay::RemoteStepQueue queue(weapons);
    bool ok = false;
    const replay::RemoteStep step = replay::decodeStep(data, size, weapons, ok);
    if (ok != static_cast<bool>(step.order))
        std::abort();
    if (ok) {
        (void)step.order->describe();
        const std::vector<uint8_t> again = replay::encodeStep(step);
        bool twice = false;
        const replay::RemoteStep back = replay::decodeStep(again.data(), again.size(), weapons, twice);
        // Bytes, not order equality: a facing may be NaN, which equals nothing.
        if (!twice || back.stateHash != step.stateHash || replay::encodeStep(back) != again)
            std::abort();
    }
    net::StepMessage message;
    message.stepIndex = size > 0 ? data[0] : 0;
    message.bytes.assign(data, data + size);
    queue.storeSteps({message});
    if (queue.size() > 64)
        queue.clear();
    return 0;
}
