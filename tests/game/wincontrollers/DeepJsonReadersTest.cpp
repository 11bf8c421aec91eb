// The game's JSON readers, each fed a text nested a million levels deep (a hostile scenario, saved
// campaign, army or peer's answer): each refuses it without exhausting the stack, and a reader of a
// file names the file.
#include "armies/ArmyHistory.h"
#include "armies/ArmySpecChoice.h"
#include "core/session/Game.h"
#include "menuui/WindowController.h"
#include "net/Answers.h"
#include "net/ServiceResult.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "ControllerScene.h"
#include "support/LogCapture.h"
#include "support/NestedJson.h"

#include <functional>

namespace deepjsonreaderstest {

class DeepJsonReadersTest : public wincontrollerstest::ControllerScene {};

TEST_F(DeepJsonReadersTest, EveryReaderRefusesATextNestedPastTheBound)
{
    ax::FileUtils::getInstance()->addSearchPath(folder.path(), ax::FileUtils::SearchPathPosition::Front);
    const std::string deep = vdl::test::nestedJson(1000000, "[", "]");
    const std::string history = folder.write("deep-history.json", "{\"h\": {\"s\": " + deep + "}}");
    writeScenario("deep/state.json", "{\"entities\": " + deep + ", \"title\": \"Deep\"}");
    const struct {
        const char* reader;
        std::function<bool()> refused; // feeds the deep text; whether nothing of it was taken
        std::string logged;            // a warning that says why (and names the file), or nothing
    } rows[] = {
        {"the new game's scenario titles", [&] { return wincontrollers::scenarioTitle("data/deep/state.json").empty(); },
            "warning: Can't read the title of 'data/deep/state.json': Nested deeper than 512 levels"},
        {"a campaign's history",
            [&] { return armies::ArmyHistory(history, game->blueprints()).find("s") == nullptr; },
            "warning: ArmyHistory: Error parsing '" + history + "': 16 Nested deeper than 512 levels"},
        {"a peer's army choice",
            [&] { return armies::ArmySpecChoice::parseChoice(deep, game->armySpecs()) == nullptr; },
            "warning: ArmySpecChoice::parseChoice: Invalid choice. Nested deeper than 512 levels"},
        {"a window's actions",
            [&] {
                return wincontrollers::parseWindowActionSpec("{\"cancelAction\": \"x\", \"d\": " + deep + "}")
                    .cancelAction.empty();
            },
            ""},
        {"a service answer",
            [&] {
                const std::string body = "{\"result\": 0, \"d\": " + deep + "}";
                net::ServiceAnswer answer;
                net::parseServiceAnswer(reinterpret_cast<const uint8_t*>(body.data()), body.size(), "deep", answer);
                return answer.value == nullptr && answer.result == net::kNoResult;
            },
            "warning: Could not parse deep response: Nested deeper than 512 levels"},
    };
    for (const auto& row : rows) {
        vdl::test::LogCapture log;
        EXPECT_TRUE(row.refused()) << row.reader;
        if (row.logged.empty())
            EXPECT_EQ(log.warnings(), 0) << row.reader;
        else
            EXPECT_TRUE(log.has(row.logged)) << row.reader << ": " << testing::PrintToString(log.lines());
    }
}

} // namespace deepjsonreaderstest
