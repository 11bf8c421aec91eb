// Speed of reading trigger scripts: a 1,000-line script of typical triggers.
#include "core/Config.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/ScriptParser.h"
#include "scripting/TriggerRunner.h"
#include "state/EntityManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 100 triggers of 10 lines each.
std::string thousandLineScript()
{
    std::string text;
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        // This comment line counts as one of the ten, so the parser also has comments to get past.
        text += "// Trigger " + n + ": reinforcements and scoring.\n";
        text += "trigger(\"T" + n + "\", StartTurn, EndTurn) {\n";
        // The number is written into the text: trigger T7 tests gameTurn() == 7.
        text += "    conditions = { return gameTurn() == " + n + " && phasingSide() == 1; }\n";
        text += "    actions = {\n";
        text += "        if (triggerVar(\"T" + n + "\", \"done\") != 1) {\n";
        text += "            setVar(\"done\", 1);\n";
        // The sum is left for the script to hold as an expression: T7 gets 7 * 2 + 1, not 15.
        text += "            scoreAdHocVPs(1, " + n + " * 2 + 1);\n";
        text += "        } else { victory(2); }\n";
        text += "    }\n";
        text += "}\n";
    }
    return text;
}

void BM_Parse1000LineTriggerScript(benchmark::State& state)
{
    const std::string text = thousandLineScript();
    state::EntityManager entities;
    core::Config config("/nonexistent/");
    scripting::QueryManager queries(entities, config);
    scripting::ScriptMethodFactory factory(queries);
    scripting::CommandManager commands(factory);
    for (auto _ : state) {
        // A new runner and parser in each iteration keep the triggers of earlier rounds out of the
        // count; building both is timed too. The command and query managers are shared by all
        // iterations.
        scripting::TriggerRunner runner(commands, entities, "bench");
        scripting::ScriptParser parser(runner, commands, queries, entities);
        // The checks run in order: finish() is called only once parseText has succeeded, and the
        // triggers are counted only after both.
        if (!parser.parseText(text) || !parser.finish() || runner.triggers().size() != 100)
            state.SkipWithError(parser.error().c_str());
        benchmark::DoNotOptimize(runner.triggers().data());
    }
}
BENCHMARK(BM_Parse1000LineTriggerScript)->Unit(benchmark::kMillisecond);

} // namespace
