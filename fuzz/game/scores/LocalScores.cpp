// Fuzzes the local player's scores file (local-scores.json): any text, however damaged or deeply
// nested, must give the scores it holds or be set aside with none, never crash; a score added
// afterwards is saved as usual.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "../../../tests/game/scores/LocalScoresFixture.h"

#include "scores/ScenarioScore.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vdl::test::LocalScoresCollaborators& fixture = *[] {
        logger_setLevel(LOGGER_FATAL + 1);
        return new vdl::test::LocalScoresCollaborators(vdl::fuzz::privateFolder("local-scores"));
    }();
    vdl::fuzz::emptyFolder(fixture.scoresFolder);
    vdl::fuzz::writeWholeFile(fixture.scoresFolder + scores::LocalPlayerCollection::kFileName, data, size);
    scores::LocalPlayerCollection collection(fixture.context());
    (void)collection.countAIGamesAtDifficulty(1);
    auto score = std::make_unique<scores::ScenarioScore>();
    score->scenarioPath = "data/scenarios/fuzz/state.json";
    score->side = 1;
    score->score = 3;
    score->maxScore = 6;
    score->aiGame = true;
    collection.addScore(std::move(score));
    return 0;
}
