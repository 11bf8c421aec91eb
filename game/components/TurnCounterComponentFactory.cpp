#include "components/TurnCounterComponentFactory.h"

#include "components/ActiveChallenge.h"
#include "components/EntityAccess.h"
#include "utils/Log.h"

namespace components {

TurnCounterComponentFactory::TurnCounterComponentFactory(const ActiveChallenge* challenge)
    : m_challenge(challenge)
{
}

void TurnCounterComponentFactory::applyChallengeStage(TurnCounterComponent& counter) const
{
    if (counter.stage == TurnCounterStage::Over || m_challenge == nullptr || !m_challenge->hasActiveChallenge() ||
        !m_challenge->isActiveChallengeComplete())
        return;
    logger_log(LOGGER_INFO, "This game appears to have been externally resigned.");
    counter.stage = TurnCounterStage::Over;
}

bool TurnCounterComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (inObject())
        reader().begin(); // forget a key still waiting: this text is the next key
    return KeyedFactory::onString(chars, length, copy);
}

bool TurnCounterComponentFactory::validateAll(const EntityAccess& entities) const
{
    const uint32_t holder = entities.firstHolder(ComponentType::TurnCounter);
    const auto* counter = holder == EntityAccess::kNoEntity ? nullptr : entities.getComponent<TurnCounterComponent>(holder);
    if (counter == nullptr)
        return true; // the uniqueness check reports a missing turn counter
    if (entities.getComponent(counter->phasingSide, ComponentType::Side) == nullptr) {
        logger_log(LOGGER_WARNING, "Phasing side %u does not exist", counter->phasingSide);
        return false;
    }
    // The turns wrap round to the first side: one that is no side would never come round again.
    if (entities.getComponent(counter->firstSide, ComponentType::Side) == nullptr) {
        logger_log(LOGGER_WARNING, "First side 'fs' %u does not exist", counter->firstSide);
        return false;
    }
    return true;
}

} // namespace components
