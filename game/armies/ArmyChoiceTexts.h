// The army texts of a challenge's Force Builder record, read against the army specifications:
// what the challenge cache, below the armies, asks through net::ArmyChoiceParser.
#pragma once

#include "net/ForceBuilderChallenge.h"

namespace armies {

class ArmySpecList;

class ArmyChoiceTexts final : public net::ArmyChoiceParser {
public:
    explicit ArmyChoiceTexts(ArmySpecList& specs) : m_specs(specs) {}
    // The choice of an army text (ArmySpecChoice::parseChoice), or null.
    std::shared_ptr<ArmySpecChoice> parseChoice(const std::string& text) override;

private:
    ArmySpecList& m_specs;
};

} // namespace armies
