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

    const std::string& modPath() const { return m_modPath; }
    ax::Vec2 qualityOffset() const { return m_qualityOffset; }
    ax::Vec2 hitPointsFontOffset() const { return m_hitPointsFontOffset; }
    ax::Vec2 hitPointsFontOffsetLarge() const { return m_hitPointsFontOffsetLarge; }
    ax::Vec2 lowAmmoOffset() const { return m_lowAmmoOffset; }
    // The fixed position of buff `type`, if it has one.
    std::optional<ax::Vec2> fixedBuffPosition(BuffType type) const;
    ax::Vec2 designationOffset() const { return m_designationOffset; }
    ax::Vec2 sizeOffset() const { return m_sizeOffset; }
    ax::Vec2 coreEquipmentOffset() const { return m_coreEquipmentOffset; }
    const std::string& designationFont() const { return m_designationFont; }
    int designationFontSize() const { return m_designationFontSize; }
    ax::Color3B designationFontColour() const { return m_designationFontColour; }
    bool hasHitPointsBorder() const { return m_hitPointsBorder; }
    bool showsAverageQuality() const { return m_showAverageQuality; }
    bool showsCanMount() const { return m_showCanMount; }

private:
    std::string m_modPath;
    ax::Vec2 m_qualityOffset;
    ax::Vec2 m_hitPointsFontOffset;
    ax::Vec2 m_hitPointsFontOffsetLarge;
    ax::Vec2 m_lowAmmoOffset;
    std::array<std::optional<ax::Vec2>, 7> m_fixedBuffPositions;
    ax::Vec2 m_designationOffset;
    ax::Vec2 m_sizeOffset;
    ax::Vec2 m_coreEquipmentOffset;
    std::string m_designationFont;
    int m_designationFontSize = 32;
    ax::Color3B m_designationFontColour;
    bool m_hitPointsBorder = true;
    bool m_showAverageQuality = false;
    bool m_showCanMount = true;
};

} // namespace staticmodel
