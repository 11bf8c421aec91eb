#include "systems/SystemManager.h"

namespace systems {

void SystemManager::clear()
{
    for (System* system : m_systems)
        system->clear();
}

void SystemManager::entityWillBeRemoved(uint32_t entity, int reason)
{
    for (System* system : m_systems)
        system->entityWillBeRemoved(entity, reason);
}

void SystemManager::entityRemoved(uint32_t entity)
{
    for (System* system : m_systems)
        system->entityRemoved(entity);
}

void SystemManager::entityMorphed(uint32_t entity)
{
    for (System* system : m_systems)
        system->entityMorphed(entity);
}

} // namespace systems
