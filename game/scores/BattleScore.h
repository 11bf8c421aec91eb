// What a finished battle leaves to the local player's scores: the score screen records it when it
// opens, and the headless program when its battle ends.
#pragma once

#include <string>

namespace scores {

class AchievementManager;
class BattleReport;
class LocalPlayerCollection;

// Against the computer only a victory becomes the local player's scenario score; between people
// every finished game does. After a game against the computer the hard completions are checked,
// the new score counted. Warns "Could not create local user score." when the local user played no
// side; without a current local player the score is dropped. True when the outcome asks for a score.
// A score that could not be written to the scores file leaves the reason in `unsaved` (when given).
bool recordBattleScore(const BattleReport& report, LocalPlayerCollection* player, AchievementManager& achievements,
    std::string* unsaved = nullptr);

} // namespace scores
