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
        : m_relations(std::move(relations)), m_moveCosts(std::move(moveCosts)), m_index(index),
          m_morphIcon(std::move(morphIcon)), m_description(std::move(description))
    {
    }

    // How a mover of this type relates to a hex holding the type of index `other` (0 to 3).
    uint8_t relationTo(int32_t other) const { return inRange(other) ? m_relations[other] : NotListed; }
    // Extra movement cost of entering a hex holding the type of index `other`.
    float moveCostInto(int32_t other) const { return inRange(other) ? m_moveCosts[other] : 0.0f; }
    // Position of this type in its list.
    int32_t index() const { return m_index; }
    const std::string& morphIcon() const { return m_morphIcon; }
    const std::string& description() const { return m_description; }

private:
    bool inRange(int32_t other) const { return other >= 0 && static_cast<std::size_t>(other) < m_relations.size(); }

    std::vector<uint8_t> m_relations;
    std::vector<float> m_moveCosts;
    int32_t m_index;
    std::string m_morphIcon;
    std::string m_description;
};

} // namespace staticmodel
