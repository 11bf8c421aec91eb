/*
 * Reads formation layouts from JSON and hands out cached records. layoutByName goes through
 * DefinitionCache::get, which calls readLayout only when the name isn't cached and its file has
 * loaded. Any InvalidDefinition raised while reading rejects the whole layout; the resulting null
 * isn't cached, so asking again reads the file and logs again.
 */
#include "staticmodel/FormationLayoutManager.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Log.h"

#include <cmath>

namespace staticmodel {

namespace {

// Matches the default facing of FormationSlot; the two must agree, or figures without a "facing"
// would count as custom.
constexpr float kUpright = 1.5707964f;

std::unique_ptr<FormationLayout> readLayout(const rapidjson::Document& document, const std::string& name)
{
    std::unique_ptr<FormationLayout> layout;
    if (!document.IsObject() || !document.HasMember("figures")) {
        logger_log(LOGGER_WARNING, "FormationLayoutManager: cannot find 'figures' in %s",
            ("data/formations/" + name + ".json").c_str());
        return layout;
    }
    try {
        layout = std::make_unique<FormationLayout>();
        layout->name = name;
        for (const auto& element : requireArray(document, "figures").GetArray()) {
            requireObject(element, "a figure");
            const auto& pos = requireArray(element, "pos");
            // The size is tested first because indexing past the end of a RapidJSON array asserts.
            // Values beyond the third are ignored.
            if (pos.Size() < 3 || !pos[0].IsNumber() || !pos[1].IsNumber() || !pos[2].IsNumber())
                throw InvalidDefinition("'pos' is not an array of three numbers", &pos);
            const auto coordinate = [](const rapidjson::Value& number) {
                return requireNumberWithin(number, "pos", vdl::utils::ranges::kWorldCoordinate);
            };
            const FormationSlot figure(ax::Vec3(coordinate(pos[0]), coordinate(pos[1]), coordinate(pos[2])),
                optionalBool(element, "rangedcombat", false), optionalBool(element, "closecombat", false),
                element.HasMember("facing") ? requireNumber(element, "facing") : kUpright);
            // The tolerance is tiny: a file that rounds the angle to 1.5708 is off by about
            // 0.0000036 and already marks the layout as custom.
            if (std::fabs(figure.facing - kUpright) > 1.1920929e-7f)
                layout->customFacings = true;
            layout->figures.push_back(figure);
        }
        layout->baseName = optionalString(document, "basename", "");
        // A missing or empty "basename" makes the layout its own base.
        if (layout->baseName.empty())
            layout->baseName = name;
    } catch (const InvalidDefinition& fault) {
        logger_log(LOGGER_WARNING, "FormationLayoutManager: Invalid data in '%s': %s", name.c_str(), fault.what());
        // Discards the figures read before the fault, so callers see a complete layout or none.
        layout.reset();
    }
    return layout;
}

} // namespace

FormationLayoutManager::FormationLayoutManager() : m_layouts("data/formations/", "FormationLayoutManager") {}

const FormationLayout* FormationLayoutManager::layoutByName(const std::string& name)
{
    return m_layouts.get(name, readLayout);
}

} // namespace staticmodel
