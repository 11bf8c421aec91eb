/*
 * Attaches dice to the newest report line; the shorter overloads end in the last one, which alone
 * writes the map.
 */
#include "combat/EventReport.h"

namespace combat {

void EventReport::annotateLastLine(int32_t sides, int32_t roll, std::string label)
{
    annotateLastLine(sides, 0, roll, std::move(label));
}

void EventReport::annotateLastLine(int32_t sides, int32_t modifier, int32_t roll, std::string label)
{
    DiceAnnotation annotation(sides, modifier);
    annotation.addRoll(roll, std::move(label));
    annotateLastLine(std::move(annotation));
}

void EventReport::annotateLastLine(DiceAnnotation annotation)
{
    if (lines.empty())
        return;
    // The index is the key, so annotated lines must keep their positions.
    dice[lines.size() - 1] = std::move(annotation);
}

} // namespace combat
