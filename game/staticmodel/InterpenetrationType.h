// One interpenetration type: how a mover of this type relates to hexes holding each other type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel {

class InterpenetrationType {
public:
    // Relation codes, per other type.
    static constexpr uint8_t NotListed = 0;
    static constexpr uint8_t MovingNoStop = 1;
    static constexpr uint8_t Moving = 2;
    static constexpr uint8_t MovingCannotStop = 3;

    InterpenetrationType(int32_t index, std::vector<uint8_t> relations, std::vector<float> moveCosts,
        std::string morphIcon, std::string description)
        : relations_(std::move(relations)), moveCosts_(std::move(moveCosts)), index_(index),
          morphIcon_(std::move(morphIcon)), description_(std::move(description))
    {
    }

    // How a mover of this type relates to a hex holding the type of index `other` (0 to 3).
    uint8_t relationTo(int32_t other) const { return inRange(other) ? relations_[other] : NotListed; }
    // Extra movement cost of entering a hex holding the type of index `other`.
    float moveCostInto(int32_t other) const { return inRange(other) ? moveCosts_[other] : 0.0f; }
    // Position of this type in its list.
    int32_t index() const { return index_; }
    const std::string& morphIcon() const { return morphIcon_; }
    const std::string& description() const { return description_; }

private:
    bool inRange(int32_t other) const { return other >= 0 && static_cast<std::size_t>(other) < relations_.size(); }

    std::vector<uint8_t> relations_;
    std::vector<float> moveCosts_;
    int32_t index_;
    std::string morphIcon_;
    std::string description_;
};

} // namespace staticmodel
