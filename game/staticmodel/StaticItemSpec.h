// The definition of a scenery item placed on maps ("data/static-item-specs/<name>.json").
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <cstdint>
#include <string>

namespace staticmodel {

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

class StaticItemSpec {
public:
    StaticItemSpec(std::string name, StaticItemSpecValues values) : name_(std::move(name)), values_(std::move(values)) {}

    const std::string& name() const { return name_; }
    bool isTopAnimated() const { return values_.topAnimated; }
    bool isMidAnimated() const { return values_.midAnimated; }
    bool isBaseAnimated() const { return values_.baseAnimated; }
    int32_t topAnimationDelay() const { return values_.topAnimationDelay; }
    int32_t midAnimationDelay() const { return values_.midAnimationDelay; }
    int32_t baseAnimationDelay() const { return values_.baseAnimationDelay; }
    const std::string& topTileName() const { return values_.topTileName; }
    const std::string& midTileName() const { return values_.midTileName; }
    const std::string& baseTileName() const { return values_.baseTileName; }
    // The secondary terrain the item gives its hex; None for none.
    SecondaryHexTerrainType secondaryTerrain() const { return values_.secondaryTerrain; }

private:
    std::string name_;
    StaticItemSpecValues values_;
};

} // namespace staticmodel
