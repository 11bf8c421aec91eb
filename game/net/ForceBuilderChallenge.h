// The Force Builder part of a challenge: the points limit, the era and, for each of the two
// sides, the nation and the army chosen for it. The army text is parsed by the armies library
// above this one, through ArmyChoiceParser.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace armies {
class ArmySpecChoice;
}

namespace net {

// Turns a challenge's army text into an army choice; the army specification list answers.
class ArmyChoiceParser {
public:
    // The choice the text describes, or null when it is empty or invalid.
    virtual std::shared_ptr<armies::ArmySpecChoice> parseChoice(const std::string& text) = 0;

protected:
    ~ArmyChoiceParser() = default;
};

struct ForceBuilderSide {
    std::string nation;
    std::shared_ptr<armies::ArmySpecChoice> choice; // null when the side has no valid army yet
};

class ForceBuilderChallenge {
public:
    // Reads "points", "era" and side n's "side<n>Nation" and "side<n>ForceJSON" for n = 0, 1,
    // refreshing existing side records in place. False (with a warning) when "points" or "era"
    // is missing or a side has no nation; side 0 stays filled when side 1 fails.
    bool read(const rapidjson::Value& record, ArmyChoiceParser& choices);
    // The side record, or null for an index out of range.
    const ForceBuilderSide* getSide(int32_t index) const;

    int32_t points = 0;
    std::string era;
    std::vector<std::unique_ptr<ForceBuilderSide>> sides;
};

} // namespace net
