// The result of a finished battle: every side scored with the mod's scoring, the local user's
// outcome, and from it the local scenario score. Built by the score screen (or the headless
// battle runner) once the turn counter's stage is Over.
#pragma once

#include "components/SideComponent.h"
#include "core/Forward.h"
#include "scores/ScenarioScore.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace scores {

enum class ScoringType : int32_t { Standard = 0, VP = 1, Manual = 2 };
enum class GameOutcome : int32_t { Victory = 0, Draw = 1, Defeat = 2 };

const char* scoringTypeName(ScoringType type);
const char* gameOutcomeName(GameOutcome outcome);
const char* aiDifficultyName(int32_t difficulty);

class SideReport {
public:
    SideReport(const state::EntityManager& entities, uint32_t sideEntity, const components::SideComponent& side,
        ScoringType scoring, std::string networkUserName);

    const components::SideComponent& side() const { return *m_side; }
    uint32_t sideIndex() const { return m_sideIndex; }
    float score() const { return m_score; }
    ScoringType scoringType() const { return m_scoringType; }
    const std::string& networkUserName() const { return m_networkUserName; }
    int32_t controlPointVictoryPoints() const { return m_controlPointVictoryPoints; }

private:
    std::unique_ptr<components::SideComponent> m_side;
    uint32_t m_sideIndex;
    float m_score = 0.0f;
    ScoringType m_scoringType;
    std::string m_networkUserName;
    int32_t m_controlPointVictoryPoints = 0;
};

class BattleReport {
public:
    BattleReport(const state::EntityManager& entities, const core::PlayerRoster& players, std::string scenarioPath,
        const staticmodel::Mod& mod);
    // The same with the rules module's scoring type given.
    BattleReport(const state::EntityManager& entities, const core::PlayerRoster& players, std::string scenarioPath,
        ScoringType modScoring);

    // The local user's scenario score, or null when the local user played no side.
    std::unique_ptr<ScenarioScore> localScenarioScore() const;

    const SideReport* localSideReport() const { return sideReport(m_localIndex); }
    const SideReport* sideReport(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(m_sides.size()); }
    int32_t localIndex() const { return m_localIndex; }
    GameOutcome localOutcome() const { return m_localOutcome; }
    bool isAIGame() const { return m_aiGame; }
    bool isNetworkGame() const { return m_networkGame; }
    float totalScore() const { return m_totalScore; }
    ScoringType scoringType() const { return m_scoringType; }
    int32_t aiDifficulty() const { return m_aiDifficulty; }
    // The level the computer played side report `index` at, -1 when a person played it.
    int32_t computerLevel(int32_t index) const
    {
        return index >= 0 && index < count() ? m_computerLevels[static_cast<size_t>(index)] : -1;
    }
    const std::string& scenarioPath() const { return m_scenarioPath; }

    // The text form written into the program log.
    friend std::ostream& operator<<(std::ostream& out, const BattleReport& report);

private:
    std::string m_scenarioPath;
    GameOutcome m_localOutcome = GameOutcome::Draw;
    int32_t m_localIndex = -1;
    bool m_aiGame = false;
    bool m_networkGame = false;
    float m_totalScore = 0.0f;
    ScoringType m_scoringType = ScoringType::Standard;
    std::vector<std::unique_ptr<SideReport>> m_sides;
    std::vector<int32_t> m_computerLevels; // per side: the computer's level, -1 when a person plays it
    int32_t m_aiDifficulty = 1;
};

} // namespace scores
