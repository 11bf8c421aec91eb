// The definition of a scenery item placed on maps ("data/static-item-specs/<name>.json").
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <cstdint>
#include <string>

namespace staticmodel {

// Collects the fields while a definition is being read, before StaticItemSpec takes them over.
// Each default is what an absent key leaves behind: not animated, delay 0, an empty tile name and
// no secondary terrain.
struct StaticItemSpecValues {
    bool topAnimated = false;
    bool midAnimated = false;
    bool baseAnimated = false;
    int32_t topAnimationDelay = 0;
    int32_t midAnimationDelay = 0;
    int32_t baseAnimationDelay = 0;
    std::string topTileName;
    std::string midTileName;
    std::string baseTileName;
    SecondaryHexTerrainType secondaryTerrain = SecondaryHexTerrainType::None;
};

// Read-only once built: there are no setters, so a spec can be shared by many placed items.
// StaticItem holds a bare pointer to its spec, so the spec must outlive the items that refer to
// it.
class StaticItemSpec {
public:
    // Both arguments are taken by value and moved into place, so a caller that passes temporaries
    // or moved values avoids copying the strings.
    StaticItemSpec(std::string name, StaticItemSpecValues values) : m_name(std::move(name)), m_values(std::move(values)) {}

    const std::string& name() const { return m_name; }
    bool isTopAnimated() const { return m_values.topAnimated; }
    bool isMidAnimated() const { return m_values.midAnimated; }
    bool isBaseAnimated() const { return m_values.baseAnimated; }
    int32_t topAnimationDelay() const { return m_values.topAnimationDelay; }
    int32_t midAnimationDelay() const { return m_values.midAnimationDelay; }
    int32_t baseAnimationDelay() const { return m_values.baseAnimationDelay; }
    const std::string& topTileName() const { return m_values.topTileName; }
    const std::string& midTileName() const { return m_values.midTileName; }
    const std::string& baseTileName() const { return m_values.baseTileName; }
    // The secondary terrain the item gives its hex; None for none.
    SecondaryHexTerrainType secondaryTerrain() const { return m_values.secondaryTerrain; }

private:
    std::string m_name;
    StaticItemSpecValues m_values;
};

} // namespace staticmodel
