// The scores file of an earlier release: DES-encrypted XML with one element per result. Read once,
// when no current scores file exists yet.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scores {

struct ImportedScenarioScore {
    std::string scenarioPath;
    std::string sideCode;
    int32_t score = 0;
    int32_t maxScore = 0;
    int32_t medalCount = 0;
    int32_t greatestDifficulty = 0;
};

struct LegacyScoresFile {
    std::string alias;
    std::vector<ImportedScenarioScore> scores;
    std::map<std::string, int32_t> achievementValues;
};

// The 8 DES key bytes from the configured key text: character i raised by i. Empty when the text
// is shorter than 8 characters.
std::vector<uint8_t> legacyKeyBytes(const std::string& keyText);
// DES-CBC with a zero vector and PKCS#7 padding; false when the data or padding is not valid, or
// when libcrypto cannot be opened.
bool decryptLegacyScores(const std::vector<uint8_t>& cipher, const std::vector<uint8_t>& key, std::string& plain);
// The same, the other way (tests and tools make older files with it); empty when libcrypto cannot
// be opened.
std::vector<uint8_t> encryptLegacyScores(const std::string& plain, const std::vector<uint8_t>& key);
// Parses the decrypted XML; results read before an XML error are kept.
LegacyScoresFile parseLegacyScores(const std::string& xml);
// The current scenario path of an older one: "pack1/scenario12" becomes
// "data/scenarios/pack1/12/state.json"; a path without "/scenario" stays as it is.
std::string mapLegacyScenarioPath(const std::string& olderPath);

} // namespace scores
