// A named set of hexes of a world (scripting areas, AI goals, deployment zones).
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace staticmodel {

class Area {
public:
    Area(std::set<int32_t> hexes, std::string name, int32_t index)
        : hexes_(std::move(hexes)), index_(index), name_(std::move(name))
    {
    }

    // Hex indices, ascending.
    const std::set<int32_t>& hexes() const { return hexes_; }
    bool contains(int32_t hexIndex) const { return hexes_.count(hexIndex) != 0; }
    // Position of the area in its world file, from 0.
    int32_t index() const { return index_; }
    const std::string& name() const { return name_; }

private:
    std::set<int32_t> hexes_;
    int32_t index_;
    std::string name_;
};

} // namespace staticmodel
