// The readable account of one resolved attack: text lines, some carrying the dice rolled for
// them. A rule builds it on its own stack while it rolls and hands it to the combat-report
// listeners (the event-log view among them), who copy what they keep.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace combat {

// The dice shown beside one report line.
struct DiceAnnotation {
    int32_t sides = 6;    // the die rolled (10 for a d10); pictures are "help/d{sides}r{roll}.png"
    int32_t modifier = 0; // shown before the dice as "{:+} "; 0 shows nothing
    std::vector<std::pair<int32_t, std::string>> rolls; // (roll, label such as "hit" or "miss")

    DiceAnnotation() = default;
    explicit DiceAnnotation(int32_t sides, int32_t modifier = 0) : sides(sides), modifier(modifier) {}

    void addRoll(int32_t roll, std::string label) { rolls.emplace_back(roll, std::move(label)); }
};

struct EventReport {
    std::vector<std::string> lines;
    std::map<std::size_t, DiceAnnotation> dice; // by index into `lines`

    void addLine(std::string text) { lines.push_back(std::move(text)); }
    // Attaches to the last line (replacing an earlier annotation of it); nothing without lines.
    void annotateLastLine(int32_t sides, int32_t roll, std::string label);
    void annotateLastLine(int32_t sides, int32_t modifier, int32_t roll, std::string label);
    void annotateLastLine(DiceAnnotation annotation);
};

} // namespace combat
