// Fuzz target: an army file of the player's folder over arbitrary bytes, read as the armies list
// peeks at it, as the army session loads it and as a challenge's army text. Any input must give
// a choice or a logged refusal; a loaded choice must survive every toggle and the check of its
// army list's rules (points, alternatives, reserves) made when it is read and at Use, before
// and after the toggles.
#include "../../QuietFuzzing.h"
#include "ArmyFuzzSetup.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vdl::fuzz::ArmyFuzzSetup setup("armyfile");
    static armies::EntityGroupList groups(setup.blueprints, setup.builder, VANDREL_SOURCE_DIR);
    static armies::ArmySpecList specs(groups, setup.sides, &setup, VANDREL_SOURCE_DIR);
    static const bool made = [] {
        std::filesystem::create_directories(setup.folder + "armies");
        return true;
    }();
    (void)made;
    vdl::fuzz::writeWholeFile(setup.folder + "armies/fuzz.json", data, size);
    int32_t points = 0;
    int32_t limit = 0;
    (void)armies::ArmySpecChoice::peek("fuzz", points, limit, specs, &setup);
    if (auto choice = armies::ArmySpecChoice::load("fuzz", specs, &setup)) {
        (void)choice->points();
        (void)choice->brokenRule();
        for (int32_t i = -1; i <= choice->spec().groupCount(); ++i)
            (void)choice->toggle(i);
        (void)choice->reservePoints();
        (void)choice->brokenRule();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto remote = armies::ArmySpecChoice::parseChoice(text, specs)) {
        (void)remote->points();
        (void)remote->brokenRule();
    }
    return 0;
}
