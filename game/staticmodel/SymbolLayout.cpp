#include "staticmodel/SymbolLayout.h"

#include "utils/JsonValueReaders.h"

#include <rapidjson/document.h>

#include <cmath>

namespace staticmodel {

SymbolLayout::SymbolLayout(const rapidjson::Value& root, float hitPointsFontScale, std::string modPath)
    : modPath_(std::move(modPath))
{
    using namespace vdl::utils;
    qualityOffset_ = readJsonVec2(root, "qualityoffset");
    hitPointsFontOffset_ = readJsonVec2(root, "hitpointsfontoffset");
    hitPointsFontOffsetLarge_ = root.HasMember("hitpointsfontoffsetlarge") ? readJsonVec2(root, "hitpointsfontoffsetlarge")
                                                                          : hitPointsFontOffset_;
    lowAmmoOffset_ = readJsonVec2(root, "lowammooffset");

    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    auto layoutMember = root.FindMember("statslayout");
    const bool present = layoutMember != root.MemberEnd() && layoutMember->value.IsObject();
    const rapidjson::Value& layout = present ? layoutMember->value : emptyObject;

    auto positions = layout.FindMember("fixedbuffpositions");
    if (positions != layout.MemberEnd() && positions->value.IsObject()) {
        for (std::size_t i = 0; i < buffTypeNames.size(); ++i)
            if (positions->value.HasMember(buffTypeNames.names[i]))
                fixedBuffPositions_[i] = readJsonVec2(positions->value, buffTypeNames.names[i]);
    }
    designationOffset_ = readJsonVec2(layout, "designationoffset");
    sizeOffset_ = readJsonVec2(layout, "sizeoffset");
    coreEquipmentOffset_ = readJsonVec2(layout, "coreequipmentoffset");
    if (present)
        designationFont_ = "fonts/" + readJsonString(layout, "designationfont");
    designationFontSize_ = static_cast<int>(
        std::nearbyint(static_cast<float>(readJsonInt(layout, "designationfontsize", 32)) * hitPointsFontScale));
    designationFontColour_ = readJsonColor3B(layout, "designationfontcolour", ax::Color3B(0, 0, 0));
    hitPointsBorder_ = readJsonInt(layout, "hitpointsborder", 1) == 1;
    showAverageQuality_ = readJsonInt(layout, "showaveragequality", 0) == 1;
    showCanMount_ = readJsonInt(layout, "showcanmount", 1) == 1;
}

std::optional<ax::Vec2> SymbolLayout::fixedBuffPosition(BuffType type) const
{
    auto index = static_cast<std::size_t>(type);
    return index < fixedBuffPositions_.size() ? fixedBuffPositions_[index] : std::nullopt;
}

} // namespace staticmodel
