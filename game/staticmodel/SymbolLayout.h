// Where the parts of a unit symbol and its statistics overlay go (the top-level keys
// "qualityoffset", "hitpointsfontoffset", "hitpointsfontoffsetlarge", "lowammooffset" and the
// object "statslayout" of data/mod.json).
#pragma once

#include "base/Color3B.h"
#include "base/Vec2.h"
#include "staticmodel/NameTable.h"

#include <rapidjson/fwd.h>

#include <array>
#include <optional>
#include <string>

namespace staticmodel {

enum class BuffType : int { Immobilised, WeaponDestroyed, CrewStunned, Cautious, Suppressed, Alert, Encamped };
inline constexpr NameTable<BuffType, 7> buffTypeNames{"[Unknown BuffType]",
    {"Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious", "Suppressed", "Alert", "Encamped"}};

class SymbolLayout {
public:
    // Reads from the top-level object of the mod file (`modPath` is kept for reference).
    SymbolLayout(const rapidjson::Value& root, float hitPointsFontScale, std::string modPath);

    const std::string& modPath() const { return modPath_; }
    ax::Vec2 qualityOffset() const { return qualityOffset_; }
    ax::Vec2 hitPointsFontOffset() const { return hitPointsFontOffset_; }
    ax::Vec2 hitPointsFontOffsetLarge() const { return hitPointsFontOffsetLarge_; }
    ax::Vec2 lowAmmoOffset() const { return lowAmmoOffset_; }
    // The fixed position of buff `type`, if it has one.
    std::optional<ax::Vec2> fixedBuffPosition(BuffType type) const;
    ax::Vec2 designationOffset() const { return designationOffset_; }
    ax::Vec2 sizeOffset() const { return sizeOffset_; }
    ax::Vec2 coreEquipmentOffset() const { return coreEquipmentOffset_; }
    const std::string& designationFont() const { return designationFont_; }
    int designationFontSize() const { return designationFontSize_; }
    ax::Color3B designationFontColour() const { return designationFontColour_; }
    bool hasHitPointsBorder() const { return hitPointsBorder_; }
    bool showsAverageQuality() const { return showAverageQuality_; }
    bool showsCanMount() const { return showCanMount_; }

private:
    std::string modPath_;
    ax::Vec2 qualityOffset_;
    ax::Vec2 hitPointsFontOffset_;
    ax::Vec2 hitPointsFontOffsetLarge_;
    ax::Vec2 lowAmmoOffset_;
    std::array<std::optional<ax::Vec2>, 7> fixedBuffPositions_;
    ax::Vec2 designationOffset_;
    ax::Vec2 sizeOffset_;
    ax::Vec2 coreEquipmentOffset_;
    std::string designationFont_;
    int designationFontSize_ = 32;
    ax::Color3B designationFontColour_;
    bool hitPointsBorder_ = true;
    bool showAverageQuality_ = false;
    bool showCanMount_ = true;
};

} // namespace staticmodel
