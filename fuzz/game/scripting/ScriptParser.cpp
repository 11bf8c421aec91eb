// Fuzzes the trigger-script parser and command text: any bytes give triggers or an error, and
// the parsed triggers run on their events without crashing.
#include "../../QuietFuzzing.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/ScriptParser.h"
#include "scripting/TriggerRunner.h"
#include "state/EntityManager.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logger_setLevel(LOGGER_FATAL);
    const std::string text(reinterpret_cast<const char*>(data), size);
    state::EntityManager entities;
    entities.addComponent(std::make_unique<components::TurnCounterComponent>(), entities.createEntity(false));
    static core::Config config("/nonexistent/");
    scripting::QueryManager queries(entities, config);
    scripting::ScriptMethodFactory factory(queries);
    scripting::CommandManager commands(factory);
    int calls = 0;
    commands.registerCommand("a", [&calls] { ++calls; }, "", nullptr);
    commands.registerCommand("b", [&calls](uint32_t v) { calls += static_cast<int>(v & 1); }, "", nullptr);

    auto owned = std::make_unique<scripting::TriggerRunner>(commands, entities, "fuzz");
    scripting::TriggerRunner& runner = *owned;
    scripting::ScriptParser parser(runner, commands, queries, entities);
    if (parser.parseText(text) && parser.finish()) {
        scripting::EventManager events;
        events.setTriggerRunner(std::move(owned));
        for (size_t i = 0; i < scripting::kEventTypeCount; ++i) {
            if (!runner.triggersFor(static_cast<scripting::EventTypeId>(i)).empty() && events.eventType(static_cast<scripting::EventTypeId>(i)).code() == 0)
                events.fire(scripting::EventData(static_cast<scripting::EventTypeId>(i)));
        }
    }

    std::string error;
    commands.runText(text, error);
    return 0;
}
