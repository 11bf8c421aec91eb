// Fuzz target: an entity-group file ("data/entitygroups/<name>.json") over arbitrary bytes. Any
// input must give a group with its totals or a logged failure, never a crash or a leak, and the
// shared reader must be whole again for the next file.
#include "../../QuietFuzzing.h"
#include "ArmyFuzzSetup.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vdl::fuzz::ArmyFuzzSetup setup("entitygroups");
    static const bool made = [] {
        std::filesystem::create_directories(setup.folder + "data/entitygroups");
        return true;
    }();
    (void)made;
    vdl::fuzz::writeWholeFile(setup.folder + "data/entitygroups/fuzz.json", data, size);
    armies::EntityGroupList groups(setup.blueprints, setup.builder, setup.folder);
    if (const armies::EntityGroup* group = groups.get("fuzz")) {
        for (int32_t i = -1; i <= group->unitCount(); ++i)
            (void)group->unitAt(i);
        for (int32_t i = -1; i <= group->entryCount(); ++i)
            (void)group->countAt(i);
    }
    // The reader is left as a later file needs it.
    vdl::fuzz::writeWholeFile(setup.folder + "data/entitygroups/next.json", reinterpret_cast<const uint8_t*>("{\"entities\":[]}"), 15);
    if (groups.get("next") == nullptr)
        std::abort();
    return 0;
}
