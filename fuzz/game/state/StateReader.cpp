// Fuzzes the state reader: any document, however malformed, must end in a clean load or a logged
// failure, never a crash, a leak or a read out of bounds. The game's objects are built once; each
// input is read into an emptied entity store, in the mode its first byte picks.
#include "../../../tests/game/state/GameStateHarness.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

vdl::test::GameStateHarness& game()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/vandrel-fuzz-state-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
    }();
    static vdl::test::GameStateHarness harness(folder);
    return harness;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logger_setLevel(LOGGER_FATAL + 1);
    if (size == 0)
        return 0;
    vdl::test::GameStateHarness& harness = game();
    const auto mode = static_cast<state::StateLoadMode>(data[0] % 2);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    harness.entities.clear();
    harness.spawnables.clear();
    harness.builder.reset();
    harness.loadText(text, mode, "fuzz.json");
    harness.events.setTriggerRunner(nullptr);
    // The factories forget the World before it goes, as when a scenario closes.
    harness.entityFactory.clearContext();
    harness.builder.takeWorld();
    return 0;
}
