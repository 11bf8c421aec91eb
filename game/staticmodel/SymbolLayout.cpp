#include "staticmodel/SymbolLayout.h"

#include "staticmodel/JsonRequire.h"
#include "utils/JsonValueReaders.h"

#include <rapidjson/document.h>

#include <cmath>

namespace staticmodel {

SymbolLayout::SymbolLayout(const rapidjson::Value& root, float hitPointsFontScale, std::string modPath)
    : modPath_(std::move(modPath))
{
    using namespace vdl::utils;
    // Places on the symbol, in points.
    const auto offset = [](const rapidjson::Value& object, const char* key) {
        return optionalPairWithin(object, key, ranges::kDrawnSize);
    };
    qualityOffset_ = offset(root, "qualityoffset");
    hitPointsFontOffset_ = offset(root, "hitpointsfontoffset");
    hitPointsFontOffsetLarge_ = root.HasMember("hitpointsfontoffsetlarge") ? offset(root, "hitpointsfontoffsetlarge")
                                                                          : hitPointsFontOffset_;
    lowAmmoOffset_ = offset(root, "lowammooffset");

    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    auto layoutMember = root.FindMember("statslayout");
    const bool present = layoutMember != root.MemberEnd() && layoutMember->value.IsObject();
    const rapidjson::Value& layout = present ? layoutMember->value : emptyObject;

    auto positions = layout.FindMember("fixedbuffpositions");
    if (positions != layout.MemberEnd() && positions->value.IsObject()) {
        for (std::size_t i = 0; i < buffTypeNames.size(); ++i)
            if (positions->value.HasMember(buffTypeNames.names[i]))
                fixedBuffPositions_[i] = offset(positions->value, buffTypeNames.names[i]);
    }
    designationOffset_ = offset(layout, "designationoffset");
    sizeOffset_ = offset(layout, "sizeoffset");
    coreEquipmentOffset_ = offset(layout, "coreequipmentoffset");
    if (present)
        designationFont_ = "fonts/" + readJsonString(layout, "designationfont");
    designationFontSize_ = static_cast<int>(
        std::nearbyint(static_cast<float>(optionalIntValueWithin(layout, "designationfontsize", 32, ranges::kDrawnSize)) * hitPointsFontScale));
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
