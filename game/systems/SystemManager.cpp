#include "systems/SystemManager.h"

#include "systems/PresentationSystems.h"
#include "state/EntityManager.h"

namespace systems {

namespace {

// Index-based walk: a nested notification (an entity removed from inside an update) walks the
// same list in full before the outer walk goes on with its next system.
template <typename Call>
void walk(const std::vector<System*>& systems, Call call)
{
    for (size_t i = 0; i < systems.size(); ++i)
        call(*systems[i]);
}

} // namespace

void SystemManager::addSystem(System& system)
{
    m_systems.push_back(&system);
    if (auto* staticDraw = dynamic_cast<StaticDrawSystem*>(&system))
        m_staticDraw = staticDraw;
}

void SystemManager::update(bool moreStepsThisFrame, float dt)
{
    // A system walking its entities, or an action that fired an event, may still hold components
    // of an entity a trigger removed meanwhile: they are deleted when the step is over.
    if (m_entities != nullptr)
        m_entities->holdRemovedComponents();
    m_updating = true;
    walk(m_systems, [&](System& s) { s.update(moreStepsThisFrame, dt); });
    m_updating = false;
    if (m_entities != nullptr)
        m_entities->releaseRemovedComponents();
}

void SystemManager::clear()
{
    walk(m_systems, [](System& s) { s.clear(); });
}

void SystemManager::entityWillBeRemoved(uint32_t entity, int reason)
{
    walk(m_systems, [&](System& s) { s.entityWillBeRemoved(entity, reason); });
}

void SystemManager::entityRemoved(uint32_t entity)
{
    walk(m_systems, [&](System& s) { s.entityRemoved(entity); });
}

void SystemManager::scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation* representation)
{
    walk(m_systems, [&](System& s) { s.scenarioLoaded(world); });
    if (m_staticDraw != nullptr)
        m_staticDraw->setWorldRepresentation(representation);
}

void SystemManager::savedGameLoaded(const staticmodel::World& world)
{
    walk(m_systems, [&](System& s) { s.savedGameLoaded(world); });
}

void SystemManager::stateOnlyLoaded()
{
    walk(m_systems, [](System& s) { s.stateOnlyLoaded(); });
}

void SystemManager::scenarioClosed()
{
    walk(m_systems, [](System& s) { s.scenarioClosed(); });
}

void SystemManager::addRequiredResources(std::set<std::string>& names)
{
    walk(m_systems, [&](System& s) { s.addRequiredResources(names); });
}

void SystemManager::entityMorphed(uint32_t entity)
{
    walk(m_systems, [&](System& s) { s.entityMorphed(entity); });
}


} // namespace systems
