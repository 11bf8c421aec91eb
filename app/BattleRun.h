// The program's main job without a screen: one scenario of the bundled mod played from its start
// to its end, every side by the computer when asked, as fast as the machine allows, and the figures
// of the battle.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/view/Screen.h"

struct BattleOptions {
    std::string scenario;               // as given on the command line ("scenarios/NAME" or a data/ path)
    std::optional<uint64_t> seed;       // the die's and the computer players' seed; none: from the clock
    int32_t allComputerDifficulty = -1; // 0 Casual, 1 Standard, 2 Hard: every side to the computer; -1: no
    std::vector<int32_t> sideLevels;    // with it, one level per side in side order instead
    std::vector<bool> earlierApproach;  // measurement only: the sides, in side order, whose computer plays
                                        // the earlier version's approach (--computer-version); one entry
                                        // for every side
    uint64_t maxSteps = 2000000;        // a battle that has not ended by then stops with an error
    std::string loadName;               // when set, this saved game is loaded and played on instead of
                                        // starting the scenario
    std::string saveName;               // when set, the game is saved under this name ...
    std::vector<uint64_t> saveAtSteps;  // ... at the first quiet moment from each of these steps,
                                        // then closed, loaded again and played on
    bool loadOverRunningGame = false;   // load each save over the running game instead of closing it first
    std::string screenshotPath;         // where to write the view as PNG when the battle ends or stops; empty: none
    ax::Screen::Options screen;         // the device's screen, the picture's size
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// A side's orders by kind; `other` holds every kind not named (end turn, morph, face, ...).
struct OrderKinds {
    uint32_t moves = 0;
    uint32_t rangedAttacks = 0;
    uint32_t melees = 0;
    uint32_t charges = 0;
    uint32_t other = 0;
    bool operator==(const OrderKinds&) const = default;
};

struct BattleResult {
    int status = 0;                     // 0: the battle ended; 1: it could not start (broken data) or the
                                        // picture could not be written; 2: it cannot be played headless
                                        // (a side nobody plays); 3: step limit; 4: the scenario's script
                                        // closed the battle before it ended
    std::string message;                // why it did not end, for the user
    std::string scenario;
    uint64_t seed = 0;                  // the seed the battle was played with ...
    bool seedDrawn = false;             // ... drawn from the clock, for none was given
    std::string outcome;                // "<side> wins" or "draw"
    std::string reason;                 // what the scenario said when it ended the battle
    int32_t gameTurns = 0;
    std::map<uint32_t, std::string> sideNames;
    std::map<uint32_t, uint32_t> ordersBySide;
    std::map<uint32_t, OrderKinds> ordersByKind;
    std::map<uint32_t, int32_t> computerLevels; // the level of every side the computer played
    uint64_t steps = 0;
    double wallSeconds = 0.0;           // the whole run: composing, starting, playing, closing
    double battleSeconds = 0.0;         // from the first simulation step to the battle's end
    double secondsToFirstStep = 0.0;
    struct Thinking {
        double meanMs = 0.0;            // per side-turn
        double worstMs = 0.0;
    };
    std::map<uint32_t, Thinking> thinking; // per side of the battle the computer played
    uint64_t stateHash = 0;
    std::vector<uint64_t> savedAtSteps; // the steps at which the saves were written,
    std::vector<uint64_t> hashAtSave;   // the state hash then ...
    std::vector<uint64_t> hashAfterLoad; // ... and right after that save was loaded again
    std::string battleLogPath;
    long peakMemoryKiB = 0;
};

// Turns "scenarios/NAME", "NAME" or a path under data/ into the scenario's state file under data/;
// empty when nothing matches.
std::string resolveScenario(const std::string& argument);

// Plays the battle; `onStep` hears the state hash after every simulation step.
BattleResult runBattle(const BattleOptions& options, const std::function<void(uint64_t step, uint64_t hash)>& onStep = {});

// The figures, one per line, for the user.
std::string describeBattle(const BattleResult& result);

// What `vandrel --check-mod` found: the mod built, every blueprint file read and every scenario
// started and closed again, counting the warnings and errors logged on the way and the unknown
// keys of every file (data/mod.json's too).
struct ModCheckResult {
    int status = 0;                  // 0: nothing to warn of; 1: a warning, or something does not load
    std::string message;             // one line: what was checked and what was found
    size_t blueprints = 0;
    size_t scenarios = 0;
    size_t warnings = 0;
    std::vector<std::string> broken; // the files that did not load
};

ModCheckResult checkMod();
