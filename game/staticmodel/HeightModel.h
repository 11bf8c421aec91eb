// The ground height under any point of the map, from the hexes' height levels.
//
// A hex whose neighbours all lie at its level or higher is flat; towards a lower neighbour the
// ground falls by one level along a sine-eased slope that ends 1/sqrt(3) from the centre.
#pragma once

#include <cstdint>

namespace staticmodel {

class Mod;
class World;

// Units of a ground height: height levels, or map units (levels times the mod's hill height).
enum class HeightScale : int32_t { Levels = 0, MapUnits = 1 };

class HeightModel {
public:
    HeightModel(const Mod& mod, const World& world);

    // Ground height at map point (x, y); 0 off the map. Allocates nothing and looks only at the
    // hex under the point and its neighbours.
    float groundHeightAt(HeightScale scale, float x, float y) const;

    float hillHeight() const { return m_hillHeight; }

private:
    const World& m_world;
    float m_hillHeight;
};

} // namespace staticmodel
