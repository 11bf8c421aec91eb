// The local player's stored results ("local-scores.json" in the library folder) and lifetime
// statistics. Loaded once when the local player is set; every added score rewrites the file.
//
// The file is the player's history, so it is never lost silently: a file that cannot be read is
// kept aside under another name and reported, and a save goes to a temporary file that replaces
// the old one only once it is whole.
#pragma once

#include "components/Forward.h"
#include "scores/PlayerStats.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/Forward.h"
#include "utils/Files.h"

#include <map>
#include <memory>
#include <string>

namespace scores {

class AchievementManager;

struct LocalPlayerContext {
    const staticmodel::AchievementDefinitions& definitions;
    const state::EntityManager& entities;
    const core::PlayerRoster& players;
    scripting::EventManager& events;
    AchievementManager& achievements;
    const components::BlueprintManager& blueprints;
    const staticmodel::CampaignList& campaigns;
    // Where "local-scores.json" (and the older "local-scores.xml") live, ending in '/'.
    std::string folder;
    // The setting that holds the older file's key text; empty: the older file is not imported.
    std::string legacyKeyText;
};

class LocalPlayerCollection {
public:
    static constexpr const char* kFileName = "local-scores.json";
    static constexpr const char* kLegacyFileName = "local-scores.xml";
    // A file that could not be read is renamed to its name plus this suffix (and a number when
    // such a file exists already).
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    explicit LocalPlayerCollection(const LocalPlayerContext& context);

    // Merges the score in and saves the file; not written when the file could not be (the score
    // is kept in memory, and saved with the next score).
    vdl::utils::Written addScore(std::unique_ptr<ScenarioScore> score);
    // Writes the whole file; not written (with a warning) leaves the previous file as it was.
    vdl::utils::Written save() const;

    const ScenarioScoreCollection* find(const std::string& scenarioPath) const;
    // Stored AI-game results, over all scenarios and sides, at the difficulty or above.
    int32_t countAIGamesAtDifficulty(int32_t difficulty) const;

    const PlayerStats& stats() const { return *m_stats; }
    PlayerStats& stats() { return *m_stats; }
    const std::string& path() const { return m_path; }
    const std::map<std::string, std::unique_ptr<ScenarioScoreCollection>>& collections() const { return m_collections; }

    // Reads the older encrypted scores file and adds each of its results as an AI-game score.
    void importLegacyScores(const components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns);

private:
    bool load(const std::string& text, rapidjson::Document& document);
    void keepUnreadableFileAside() const;

    std::string m_folder;
    std::string m_path;
    std::string m_legacyKeyText;
    std::map<std::string, std::unique_ptr<ScenarioScoreCollection>> m_collections;
    std::unique_ptr<PlayerStats> m_stats;
};

} // namespace scores
