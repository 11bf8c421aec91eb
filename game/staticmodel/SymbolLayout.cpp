/*
 * Reads the placement of a unit symbol's parts once, in the constructor, and afterwards only hands
 * the values out. Some offsets come from the top level of the mod object and the rest from its
 * nested layout object. Buff positions are stored by enum value, which is how fixedBuffPosition
 * finds them again.
 */
#include "staticmodel/SymbolLayout.h"

#include "staticmodel/JsonRequire.h"
#include "utils/JsonValueReaders.h"

#include <rapidjson/document.h>

#include <cmath>

namespace staticmodel {

SymbolLayout::SymbolLayout(const rapidjson::Value& root, float hitPointsFontScale, std::string modPath)
    : m_modPath(std::move(modPath))
{
    using namespace vdl::utils;
    // Places on the symbol, in points.
    const auto offset = [](const rapidjson::Value& object, const char* key) {
        return optionalPairWithin(object, key, ranges::kDrawnSize);
    };
    m_qualityOffset = offset(root, "qualityoffset");
    m_hitPointsFontOffset = offset(root, "hitpointsfontoffset");
    // Without its own key the large font shares the normal offset, so that one must be read first.
    m_hitPointsFontOffsetLarge = root.HasMember("hitpointsfontoffsetlarge") ? offset(root, "hitpointsfontoffsetlarge")
                                                                          : m_hitPointsFontOffset;
    m_lowAmmoOffset = offset(root, "lowammooffset");

    // Stands in for a missing or wrongly typed layout object, so the reads below need no separate
    // branch. It is static because `layout` is a reference to it.
    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    auto layoutMember = root.FindMember("statslayout");
    const bool present = layoutMember != root.MemberEnd() && layoutMember->value.IsObject();
    const rapidjson::Value& layout = present ? layoutMember->value : emptyObject;

    auto positions = layout.FindMember("fixedbuffpositions");
    if (positions != layout.MemberEnd() && positions->value.IsObject()) {
        // The name at i belongs to the enumerator with value i, so names and enum must keep the
        // same order. Buffs without a key stay empty.
        for (std::size_t i = 0; i < buffTypeNames.size(); ++i)
            if (positions->value.HasMember(buffTypeNames.names[i]))
                m_fixedBuffPositions[i] = offset(positions->value, buffTypeNames.names[i]);
    }
    m_designationOffset = offset(layout, "designationoffset");
    m_sizeOffset = offset(layout, "sizeoffset");
    m_coreEquipmentOffset = offset(layout, "coreequipmentoffset");
    // With no layout object the font stays empty instead of becoming the bare folder "fonts/".
    if (present)
        m_designationFont = "fonts/" + readJsonString(layout, "designationfont");
    // Scaled, then rounded to a whole size; in the default rounding mode ties go to the even
    // number, so 25 at scale 0.5 is 12.5 and becomes 12.
    m_designationFontSize = static_cast<int>(
        std::nearbyint(static_cast<float>(optionalIntValueWithin(layout, "designationfontsize", 32, ranges::kDrawnSize)) * hitPointsFontScale));
    m_designationFontColour = readJsonColor3B(layout, "designationfontcolour", ax::Color3B(0, 0, 0));
    // These flags are integers in the file, and only exactly 1 switches them on.
    m_hitPointsBorder = readJsonInt(layout, "hitpointsborder", 1) == 1;
    m_showAverageQuality = readJsonInt(layout, "showaveragequality", 0) == 1;
    m_showCanMount = readJsonInt(layout, "showcanmount", 1) == 1;
}

std::optional<ax::Vec2> SymbolLayout::fixedBuffPosition(BuffType type) const
{
    auto index = static_cast<std::size_t>(type);
    // A negative enum value becomes a huge index in the cast and so also fails this bounds test.
    return index < m_fixedBuffPositions.size() ? m_fixedBuffPositions[index] : std::nullopt;
}

} // namespace staticmodel
