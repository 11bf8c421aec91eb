// Fuzzes the scores file of an earlier release (local-scores.xml), read once when no current
// scores file exists. An input whose first byte is even is the decrypted XML, encrypted with the
// configured key before it is written, so the XML reader and the import behind it see it whole;
// an odd first byte writes the rest as it stands, for the decryption and its padding checks.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "../../../tests/game/scores/LocalScoresFixture.h"

#include "scores/LegacyScores.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kKeyText = "a-key-text-for-fuzzing";
    static vdl::test::LocalScoresCollaborators& fixture = *[] {
        logger_setLevel(LOGGER_FATAL + 1);
        return new vdl::test::LocalScoresCollaborators(vdl::fuzz::privateFolder("legacy-scores"));
    }();
    if (size == 0)
        return 0;
    const bool plainText = data[0] % 2 == 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<uint8_t> file(rest.begin(), rest.end());
    if (plainText) {
        (void)scores::parseLegacyScores(rest);
        file = scores::encryptLegacyScores(rest, scores::legacyKeyBytes(kKeyText));
    }
    vdl::fuzz::emptyFolder(fixture.scoresFolder);
    vdl::fuzz::writeWholeFile(fixture.scoresFolder + scores::LocalPlayerCollection::kLegacyFileName, file.data(), file.size());
    scores::LocalPlayerCollection collection(fixture.context(kKeyText));
    (void)collection.countAIGamesAtDifficulty(0);
    return 0;
}
