#include "net/ForceBuilderChallenge.h"

#include "utils/JsonValueReaders.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace net {

bool ForceBuilderChallenge::read(const rapidjson::Value& record, ArmyChoiceParser& choices)
{
    if (!record.IsObject())
        return false;
    const auto pointsMember = record.FindMember("points");
    if (pointsMember == record.MemberEnd()) {
        logger_log(LOGGER_WARNING, "ForceBuilderChallenge: 'points' not found.");
        return false;
    }
    // A limit that is no 32-bit integer is outside the record format: refused, not guessed.
    if (!pointsMember->value.IsInt()) {
        logger_log(LOGGER_WARNING, "ForceBuilderChallenge: 'points' is not an integer.");
        return false;
    }
    points = pointsMember->value.GetInt();
    const auto eraMember = record.FindMember("era");
    if (eraMember == record.MemberEnd()) {
        logger_log(LOGGER_WARNING, "ForceBuilderChallenge: 'era' not found.");
        return false;
    }
    if (!eraMember->value.IsString()) {
        logger_log(LOGGER_WARNING, "ForceBuilderChallenge: 'era' is not a string.");
        return false;
    }
    era = eraMember->value.GetString();

    for (int32_t n = 0; n < 2; ++n) {
        if (sides.size() <= static_cast<size_t>(n))
            sides.resize(static_cast<size_t>(n) + 1);
        if (!sides[static_cast<size_t>(n)])
            sides[static_cast<size_t>(n)] = std::make_unique<ForceBuilderSide>();
        ForceBuilderSide& side = *sides[static_cast<size_t>(n)];
        const std::string prefix = "side" + std::to_string(n);
        side.nation = vdl::utils::readJsonString(record, (prefix + "Nation").c_str());
        const std::string armyText = vdl::utils::readJsonString(record, (prefix + "ForceJSON").c_str());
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
    if (index < 0 || static_cast<size_t>(index) >= sides.size())
        return nullptr;
    return sides[static_cast<size_t>(index)].get();
}

} // namespace net
