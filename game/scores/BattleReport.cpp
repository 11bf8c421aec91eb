/*
 * Tallies a battle from the entity state: a score for each side, their total and the outcome for
 * the local player. The BattleReport constructor first settles one scoring type for the whole
 * battle, then builds the SideReports with it, adding up the total and noting the local side's
 * index on the way. Each SideReport works on its own clone of the side component. The finished
 * report can be reduced to a ScenarioScore for the local player or printed as text.
 */
#include "scores/BattleReport.h"

#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerRoster.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"
#include "utils/Saturating.h"

#include <cmath>

namespace scores {

namespace {
// Side scores no larger than this in magnitude count as zero when the constructor looks for manual
// scoring.
constexpr float kScoreEpsilon = 1.1920929e-7f;
}

const char* scoringTypeName(ScoringType type)
{
    switch (type) {
    case ScoringType::Standard: return "Standard";
    case ScoringType::VP: return "VP";
    case ScoringType::Manual: return "Manual";
    }
    // Reached only by a value outside the enumeration, such as one cast from a bad integer; the
    // switch has no default.
    return "[Unknown ScoringType]";
}

const char* gameOutcomeName(GameOutcome outcome)
{
    switch (outcome) {
    case GameOutcome::Victory: return "Victory";
    case GameOutcome::Draw: return "Draw";
    case GameOutcome::Defeat: return "Defeat";
    }
    return "[Unknown GameOutcome]";
}

const char* aiDifficultyName(int32_t difficulty)
{
    static const char* const kNames[] = {"Casual", "Standard", "Hard", "COUNT"};
    // The range test comes before the lookup, so -1 or 4 gives the fallback text instead of
    // reading outside the array.
    return difficulty >= 0 && difficulty <= 3 ? kNames[difficulty] : "[Unknown AIDifficulty]";
}

// The side is cloned so that the report keeps the figures as they stood when it was made. clone()
// returns an owning pointer to a base type, hence the release, the downcast and the new
// unique_ptr.
SideReport::SideReport(const state::EntityManager& entities, uint32_t sideEntity, const components::SideComponent& side,
    ScoringType scoring, std::string networkUserName)
    : m_side(std::unique_ptr<components::SideComponent>(static_cast<components::SideComponent*>(side.clone().release())))
    , m_sideIndex(sideEntity)
    , m_scoringType(scoring)
    , m_networkUserName(std::move(networkUserName))
{
    // Only control points that have both an allegiance and victory points, and are held by this
    // side, count. The sum is made whole again after each point, so fractions don't build up: two
    // points worth 1.5 give 1, then 2.
    for (const uint32_t point : entities.holdersInIdOrder(components::ComponentType::ControlPoint)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(point);
        const auto* points = entities.getComponent<components::VictoryPointsComponent>(point);
        if (allegiance && points && allegiance->side == sideEntity)
            m_controlPointVictoryPoints =
                vdl::utils::truncatedToInt32(static_cast<float>(m_controlPointVictoryPoints) + points->value);
    }
    // A manual score replaces the whole calculation below; the control point sum above is still
    // kept.
    if (scoring == ScoringType::Manual) {
        m_score = m_side->score;
        return;
    }
    // Added in 64 bits: each count is in range, their sum need not be.
    const int64_t base = scoring == ScoringType::VP
        ? int64_t{m_side->exitedUnitVictoryPoints}
        : int64_t{m_side->initialUnitVictoryPoints} + m_side->spawnedUnitVictoryPoints - m_side->lossesVictoryPoints;
    // Example for Standard: 100 initial + 20 spawned - 30 lost + 5 ad hoc = 95; enemy losses of 40
    // and control points worth 10 bring it to 145. With VP and 25 points exited, the same side
    // gets 25 + 5 + 40 + 10 = 80.
    float score = static_cast<float>(base) + static_cast<float>(m_side->adHocVPs);
    // Losses of every other side are credited, so with three sides one loss raises the score of
    // two.
    for (const uint32_t other : entities.holdersInIdOrder(components::ComponentType::Side)) {
        if (other == sideEntity)
            continue;
        score += static_cast<float>(entities.getComponent<components::SideComponent>(other)->lossesVictoryPoints);
    }
    m_score = score + static_cast<float>(m_controlPointVictoryPoints);
}

BattleReport::BattleReport(const state::EntityManager& entities, const core::PlayerRoster& players,
    std::string scenarioPath, const staticmodel::Mod& mod)
    // The mod's one scoring switch: VP-based tallies count the points of units that left the map.
    : BattleReport(entities, players, std::move(scenarioPath), mod.vpBasedScoreTally() ? ScoringType::VP : ScoringType::Standard)
{
}

BattleReport::BattleReport(const state::EntityManager& entities, const core::PlayerRoster& players,
    std::string scenarioPath, ScoringType modScoring)
    : m_scenarioPath(std::move(scenarioPath))
    , m_networkGame(players.isNetworkGame())
{
    const uint32_t local = players.getLocalPlayer();
    // Without a turn counter there is no winner to ask for, and the outcome keeps its initial
    // value.
    if (state::turnCounter(entities) != nullptr) {
        const uint32_t winner = state::battleWinner(entities);
        if (winner == state::kNoEntity)
            m_localOutcome = GameOutcome::Draw;
        else
            m_localOutcome = winner == local ? GameOutcome::Victory : GameOutcome::Defeat;
    }
    m_scoringType = modScoring;
    const std::vector<uint32_t> sides = entities.holdersInIdOrder(components::ComponentType::Side);
    // This pass must finish before any SideReport is built, because they all take the type it
    // settles. One side with a nonzero score switches the whole battle to Manual, and a side left
    // at 0 then scores 0.
    for (const uint32_t id : sides) {
        if (std::fabs(entities.getComponent<components::SideComponent>(id)->score) > kScoreEpsilon)
            m_scoringType = ScoringType::Manual;
    }
    for (const uint32_t id : sides) {
        const auto* side = entities.getComponent<components::SideComponent>(id);
        if (players.isAI(id)) {
            m_aiGame = true;
            m_aiDifficulty = static_cast<int32_t>(side->aiDifficulty);
        }
        m_sides.push_back(std::make_unique<SideReport>(entities, id, *side, m_scoringType,
            m_networkGame ? players.getUserName(id) : std::string()));
        // Kept parallel to m_sides, one entry per side, because the printing below uses the same
        // index for both. -1 marks a side the computer doesn't play, and its difficulty line is
        // left out.
        m_computerLevels.push_back(players.isComputerPlayed(id) ? static_cast<int32_t>(side->aiDifficulty) : -1);
        m_totalScore += m_sides.back()->score();
        // The side has just been appended, so its index is the size less one: the second side gets
        // 1.
        if (id == local)
            m_localIndex = static_cast<int32_t>(m_sides.size()) - 1;
    }
}

// The report keeps ownership. An index out of range, -1 included, gives null.
const SideReport* BattleReport::sideReport(int32_t index) const
{
    return index >= 0 && index < count() ? m_sides[static_cast<size_t>(index)].get() : nullptr;
}

std::unique_ptr<ScenarioScore> BattleReport::localScenarioScore() const
{
    // With no local side among the reports there is nothing to record, so callers must expect
    // null.
    const SideReport* local = localSideReport();
    if (!local)
        return nullptr;
    auto score = std::make_unique<ScenarioScore>();
    score->scenarioPath = m_scenarioPath;
    score->side = local->sideIndex();
    // nearbyint follows the current rounding mode, by default halves to even: 144.5 becomes 144
    // and 145.5 becomes 146. The medal count below is taken from the unrounded values.
    score->score = static_cast<int32_t>(std::nearbyint(local->score()));
    // The maximum is the sum of all sides' scores: 145 against 80 gives 225.
    score->maxScore = static_cast<int32_t>(std::nearbyint(m_totalScore));
    score->medalCount = medalCountFor(local->score(), m_totalScore);
    score->aiGame = m_aiGame;
    score->greatestDifficulty = m_aiDifficulty;
    return score;
}

std::ostream& operator<<(std::ostream& out, const BattleReport& report)
{
    out << "Battle Report\n";
    out << "Scoring type=" << scoringTypeName(report.m_scoringType) << ", AI=" << (report.m_aiGame ? 1 : 0)
        << ", localUserOutcome=" << gameOutcomeName(report.m_localOutcome) << ", totalScore=" << report.m_totalScore
        << ", difficulty=" << aiDifficultyName(report.m_aiDifficulty) << ", localUserIndex=" << report.m_localIndex << "\n";
    for (size_t i = 0; i < report.m_sides.size(); ++i) {
        const SideReport& side = *report.m_sides[i];
        const components::SideComponent& c = side.side();
        out << " Side index " << i << ":\n";
        // Names are filled in only for network games, so other reports skip this line.
        if (!side.networkUserName().empty())
            out << "  player=" << side.networkUserName() << "\n";
        if (report.m_computerLevels[i] >= 0)
            out << "  difficulty=" << aiDifficultyName(report.m_computerLevels[i]) << "\n";
        out << "  initialUnitCount=" << c.initialUnitCount << "\n";
        out << "  initialUnitVictoryPoints=" << c.initialUnitVictoryPoints << "\n";
        out << "  lossesCount=" << c.lossesCount << "\n";
        out << "  lossesVictoryPoints=" << c.lossesVictoryPoints << "\n";
        out << "  spawnedUnitCount=" << c.spawnedUnitCount << "\n";
        out << "  spawnedUnitVictoryPoints=" << c.spawnedUnitVictoryPoints << "\n";
        out << "  adHocVictoryPoints=" << c.adHocVPs << "\n";
        out << "  surrendered=" << (c.resigned ? "yes" : "no") << "\n";
        out << "  score=" << side.score() << "\n";
    }
    return out;
}

} // namespace scores
