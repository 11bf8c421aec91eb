/*
 * Copies a challenge's JSON record into the points, the era and two side records, handing army
 * texts to the parser it is given. Reading stops at the first missing or wrongly typed required
 * value. What was stored before that point stays, so a caller must check the result of read before
 * using the fields.
 */
#include "net/ForceBuilderChallenge.h"

#include "utils/JsonValueReaders.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace net {

namespace force_builder {

// The member `key`, or null after "ForceBuilderChallenge: '<key>' not found.".
const rapidjson::Value* required(const rapidjson::Value& record, const char* key)
{
    const auto it = record.FindMember(key);
    if (it != record.MemberEnd())
        return &it->value;
    logger_log(LOGGER_WARNING, "ForceBuilderChallenge: '%s' not found.", key);
    return nullptr;
}

} // namespace force_builder

bool ForceBuilderChallenge::read(const rapidjson::Value& record, ArmyChoiceParser& choices)
{
    if (!record.IsObject())
        return false;
    const rapidjson::Value* pointsValue = force_builder::required(record, "points");
    // Looked up only when "points" was found, so a record lacking both gives one warning.
    const rapidjson::Value* eraValue = pointsValue ? force_builder::required(record, "era") : nullptr;
    if (eraValue == nullptr)
        return false;
    // Values of another type are outside the record format: refused, not guessed.
    if (!pointsValue->IsInt() || !eraValue->IsString()) {
        logger_log(LOGGER_WARNING, "ForceBuilderChallenge: 'points' is not an integer or 'era' not a string.");
        return false;
    }
    // Stored after both type checks, so a failure above leaves the earlier values untouched.
    points = pointsValue->GetInt();
    era = eraValue->GetString();

    for (int32_t n = 0; n < 2; ++n) {
        if (sides.size() <= static_cast<size_t>(n))
            sides.resize(static_cast<size_t>(n) + 1);
        // An existing record is reused, so pointers from getSide stay valid when read is called
        // again.
        if (!sides[static_cast<size_t>(n)])
            sides[static_cast<size_t>(n)] = std::make_unique<ForceBuilderSide>();
        ForceBuilderSide& side = *sides[static_cast<size_t>(n)];
        const std::string prefix = "side" + std::to_string(n);
        side.nation = vdl::utils::readJsonString(record, (prefix + "Nation").c_str());
        const std::string armyText = vdl::utils::readJsonString(record, (prefix + "ForceJSON").c_str());
        // An empty or missing text clears the choice of an earlier read and isn't an error.
        side.choice = armyText.empty() ? nullptr : choices.parseChoice(armyText);
        if (side.nation.empty()) {
            logger_log(LOGGER_WARNING, "ForceBuilderChallenge: no 'nation' for side %d", n);
            return false;
        }
    }
    return true;
}

const ForceBuilderSide* ForceBuilderChallenge::getSide(int32_t index) const
{
    // The negative test must come first, as the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= sides.size())
        return nullptr;
    return sides[static_cast<size_t>(index)].get();
}

} // namespace net
