// Fuzzes a scenario's triggers built from the events and commands the scripting knows, so that
// every input is a script that parses: each input is read as a list of choices (an event, a
// condition, a few commands with their arguments), written out as triggers, appended to the
// sample battle's script and played as the ScenarioScript target plays its inputs. The arguments
// include the extremes (the largest and smallest whole numbers, huge and not-a-number floats), the
// event's own parameters (so a trigger can act on the entity that fired it, and fire its own event
// again), the battle's turn counter, sides and action points, and texts that grow. Whatever the
// triggers do, the battle must play on, end or stop with a message, never crash or hang.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "SampleBattleGame.h"

#include "scripting/EventType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kFrames = 150;
constexpr size_t kMaxTriggers = 6;
constexpr size_t kMaxActions = 4;

// The commands a trigger may call, with their parameter kinds: u unsigned, i signed, f float,
// s text. setVar is the trigger-variable statement.
struct CommandSpec {
    const char* name;
    const char* kinds;
};
constexpr std::array<CommandSpec, 38> kCommands{{
    {"victory", "u"}, {"draw", ""}, {"gameOver", ""}, {"setObjectiveState", "uu"}, {"spawn", "isu"},
    {"setTriggerVar", "sss"}, {"removeEntity", "u"}, {"moveCamera", "uff"}, {"moveCameraToUnit", "uu"},
    {"inflictStrengthLoss", "ui"}, {"setControl", "uu"}, {"setAiStance", "uu"}, {"setAiDestinationArea", "us"},
    {"setAiAvoidArea", "us"}, {"setLossesLimitLine", "uf"}, {"setSide", "uu"}, {"setFogOfWarSightRange", "u"},
    {"setActionPoints", "uu"}, {"setRandomActionPoints", "uu"}, {"morph", "us"}, {"setScenarioPoints", "uu"},
    {"spawnInArea", "isus"}, {"setCeasefire", "u"}, {"setAiDestinationPriority", "uu"}, {"addReserves", "uu"},
    {"setReservesPercentage", "f"}, {"setQuality", "uu"}, {"spawnAtIDLocation", "isu"}, {"scoreAdHocVPs", "ui"},
    {"iterateUnits", ""}, {"setScore", "uf"}, {"setVar", "ss"}, {"log", "s"}, {"toggleAITest", ""},
    {"autosave", ""}, {"closeGame", ""}, {"loadGame", "s"}, {"resumeGame", ""},
}};

// Numbers at and past the ends of the ranges the commands convert to (the script language writes
// no exponents): 2^31 - 1, -2^31, 2^32 - 1, 2^31, about 1e45 (beyond a float) and its negative,
// not-a-number, 1e39, -1, a half, 2^32 and 1e20.
#define VANDREL_HUGE "999999999999999999999999999999999999999999999"
constexpr std::array<const char*, 12> kExtremes{{"2147483647", "-2147483648", "4294967295", "2147483648", VANDREL_HUGE,
    "(0 - " VANDREL_HUGE ")", "(0 / 0)", "1000000000000000000000000000000000000000", "-1", "0.5", "4294967296",
    "100000000000000000000"}};
// The sample battle's own entities: a unit, the turn counter, the action points, the sides.
constexpr std::array<const char*, 8> kEntities{{"10", "2147483648", "2147483650", "2147483651", "1", "2", "11", "3"}};
// Event parameters that name an entity, a side or a hex; an event without one gives 0.
constexpr std::array<const char*, 8> kParameters{{"entityID", "unitID", "attackerID", "defenderID",
    "capturedControlPoint", "sideID", "newHex", "hitEntity"}};
constexpr std::array<const char*, 8> kTexts{{"\"s\"", "s + \"\" + s", "\"picton-brigade\"", "\"\"", "\"autosave\"",
    "\"x\" + s", "\"line-infantry\"", "\"french-line\""}};
constexpr std::array<const char*, 6> kQueries{{"allegiance(entityID)", "score(" VANDREL_HUGE ")", "score(0 / 0)",
    "gameTurn()", "random() * 4294967296", "adHocVPs(1)"}};
#undef VANDREL_HUGE

// Reads the input a byte at a time; past its end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_next >= m_size; }
    size_t pick(size_t count) { return m_next < m_size ? m_data[m_next++] % count : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};

std::string argument(Choices& choices, char kind)
{
    if (kind == 's')
        return kTexts[choices.pick(kTexts.size())];
    switch (choices.pick(5)) {
    case 0:
        return std::to_string(choices.pick(256));
    case 1:
        return kExtremes[choices.pick(kExtremes.size())];
    case 2:
        return kEntities[choices.pick(kEntities.size())];
    case 3:
        return kParameters[choices.pick(kParameters.size())];
    default:
        return kQueries[choices.pick(kQueries.size())];
    }
}

std::string condition(Choices& choices)
{
    switch (choices.pick(4)) {
    case 0:
        return "";
    case 1:
        return "    conditions = { return gameTurn() == " + std::to_string(1 + choices.pick(2)) + "; }\n";
    case 2:
        return "    conditions = { return phasingSide() == " + std::to_string(1 + choices.pick(2)) + "; }\n";
    default:
        return "    conditions = { return random() < 0.5; }\n";
    }
}

std::string triggers(Choices& choices)
{
    std::string text;
    for (size_t count = 0; count < kMaxTriggers && !choices.empty(); ++count) {
        const auto event = static_cast<size_t>(choices.pick(scripting::kEventTypeCount));
        text += "trigger(\"Fuzz" + std::to_string(count) + "\", " + scripting::kEventNames[event] + ") {\n";
        text += condition(choices);
        text += "    actions = {\n";
        const size_t actions = 1 + choices.pick(kMaxActions);
        for (size_t action = 0; action < actions; ++action) {
            const CommandSpec& command = kCommands[choices.pick(kCommands.size())];
            text += std::string("        ") + command.name + "(";
            for (const char* kind = command.kinds; *kind; ++kind)
                text += (kind == command.kinds ? "" : ", ") + argument(choices, *kind);
            text += ");\n";
        }
        text += "    }\n}\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vdl::fuzz::ScriptedSampleBattle& battle = *new vdl::fuzz::ScriptedSampleBattle("scripted-triggers", "ScriptedTriggers");
    Choices choices(data, size);
    battle.play(triggers(choices), kFrames);
    return 0;
}
