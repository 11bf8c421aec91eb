#include "armies/ArmySession.h"

#include "utils/Log.h"

namespace armies {

void ArmySession::validateParticipants(const std::map<uint32_t, components::AIDifficulty>& participants)
{
    ++m_validatedStarts;
    logger_log(LOGGER_DEBUG, "ArmySession: starting with %zu participants", participants.size());
}

} // namespace armies
