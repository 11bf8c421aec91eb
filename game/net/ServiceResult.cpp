/*
 * Turns result codes into text for messages, with a fallback for codes outside the table.
 */
#include "net/ServiceResult.h"

#include <array>
#include <string_view>

namespace net {

namespace service_result {

// The index is the code, so the order must match ServiceResult: index 12 is "VersionNotFound". A
// new code needs its name here and a larger array size; with too few names, the last entries would
// be empty without a compile error.
constexpr std::array<std::string_view, 26> kNames = {
    "OK", "ChallengeNotFound", "MissingState", "ChallengeAlreadyStarted", "NoSlotAvailable",
    "ChallengeHasEnded", "AnotherPlayerIsPhasing", "FileTooSmall", "FileTooLarge", "DuplicateStep",
    "TooManySteps", "TooManyChallenges", "VersionNotFound", "IdentityError", "NoContent",
    "InvalidDateTime", "FileNotFound", "TooManyFiles", "UnknownUsernameOrPassword", "UnknownException",
    "ChallengeAlreadyUpdated", "ChallengeOnNewerVersion", "WrongStepIndex", "BuildForces",
    "AwaitingResyncState", "SuggestDifferentStepIndex",
};

} // namespace service_result

namespace {

bool isKnown(int result)
{
    return result >= 0 && static_cast<size_t>(result) < service_result::kNames.size();
}

} // namespace

std::string_view serviceResultName(int result)
{
    return isKnown(result) ? service_result::kNames[static_cast<size_t>(result)] : "[Unknown ServiceResult]";
}

std::string resultName(int result)
{
    // The number is kept in both forms, so an unknown code can still be identified: -1 gives "-1
    // (unrecognised)".
    if (isKnown(result))
        return std::to_string(result) + " " + std::string(serviceResultName(result));
    return std::to_string(result) + " (unrecognised)";
}

} // namespace net
