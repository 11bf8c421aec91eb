// Fuzzes a scenario's script as a whole battle plays it. Each input is appended to the sample
// battle's script (the text a mod's scenario could hold beside its own triggers); the battle
// starts from its state file, every side played by the computer, and plays a few hundred frames
// at four steps a frame. Whatever the triggers do to the units or to the session (remove the
// unit that is acting, close, restart, resume or load the game), the battle must play on, end or
// stop with a message, never crash.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "SampleBattleGame.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kFrames = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vdl::fuzz::ScriptedSampleBattle& battle = *new vdl::fuzz::ScriptedSampleBattle("scenario-script", "ScenarioScript");
    battle.play(std::string(reinterpret_cast<const char*>(data), size), kFrames);
    return 0;
}
