// Fuzzes the state reader: any document, however malformed, must end in a clean load or a logged
// failure, never a crash, a leak or a read out of bounds. The game's objects are built once, and
// so is the running scenario that state-only loads replace the state of; each input is read into
// an emptied entity store, in the mode its first byte picks.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "../../../tests/game/state/GameStateHarness.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The scenario of the seeds whose state-only loads the running world serves.
const char* const kRunningState = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

struct Fuzzing {
    Fuzzing()
        : folder(makeFolder())
        , harness(folder)
    {
        logger_setLevel(LOGGER_FATAL + 1);
        if (!harness.loadFile(std::string(VANDREL_SOURCE_DIR) + kRunningState)) {
            std::fprintf(stderr, "StateReader fuzz target: the running scenario did not load: %s\n", harness.lastError.c_str());
            std::abort();
        }
        running = harness.builder.takeWorld();
        harness.runningWorld = running.get();
        harness.runningStatePath = kRunningState;
        harness.events.setTriggerRunner(nullptr);
        harness.entityFactory.clearContext();
    }
    static std::string makeFolder()
    {
        // Outside the test run the sample mod comes from the source tree.
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        return vdl::fuzz::privateFolder("state");
    }

    std::string folder;
    vdl::test::GameStateHarness harness;
    std::unique_ptr<staticmodel::World> running;
};

Fuzzing& fuzzing()
{
    static Fuzzing instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Fuzzing& f = fuzzing();
    vdl::test::GameStateHarness& harness = f.harness;
    // 0: a scenario's own state, 1: a saved game (both read their world and script), 2: a saved
    // game of the running scenario, read over the world already loaded.
    const auto mode = static_cast<state::StateLoadMode>(data[0] % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    harness.entities.clear();
    harness.spawnables.clear();
    harness.builder.reset();
    if (mode == state::StateLoadMode::StateOnly) {
        harness.entityFactory.setContext(*f.running);
        harness.attachWorld(*f.running);
    }
    harness.loadText(text, mode, "fuzz.json");
    harness.events.setTriggerRunner(nullptr);
    // The factories forget the World before it goes, as when a scenario closes.
    harness.entityFactory.clearContext();
    harness.builder.takeWorld();
    return 0;
}
