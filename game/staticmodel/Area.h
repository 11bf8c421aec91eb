// A named set of hexes of a world (scripting areas, AI goals, deployment zones).
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace staticmodel {

class Area {
public:
    Area(std::set<int32_t> hexes, std::string name, int32_t index)
        : m_hexes(std::move(hexes)), m_index(index), m_name(std::move(name))
    {
    }

    // Hex indices, ascending.
    const std::set<int32_t>& hexes() const { return m_hexes; }
    bool contains(int32_t hexIndex) const { return m_hexes.count(hexIndex) != 0; }
    // Position of the area in its world file, from 0.
    int32_t index() const { return m_index; }
    const std::string& name() const { return m_name; }

private:
    std::set<int32_t> m_hexes;
    int32_t m_index;
    std::string m_name;
};

} // namespace staticmodel
