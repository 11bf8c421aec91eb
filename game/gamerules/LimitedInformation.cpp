/*
 * Caches who is looking and answers visibility queries from that cache. The viewing side and the
 * show-all flag are rewritten together from the turn counter and the local player, and queries
 * only read them, so an answer is as fresh as the last update.
 */
#include "gamerules/LimitedInformation.h"

#include "components/AllegianceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"

namespace gamerules {

using components::ComponentType;
using scripting::EventTypeId;

// The module's switches are read once, here; later changes to them go unnoticed.
LimitedInformation::LimitedInformation(const state::EntityManager& entities, scripting::EventManager& events,
    const core::PlayerRoster& players, const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_players(players)
    , m_events(events)
    , m_hideQuality(mod.hideEnemyQuality())
    , m_hideAmmo(mod.hideEnemyAmmo())
    , m_hideCautiousSuppressed(mod.hideEnemyCautiousSuppressed())
{
    events.subscribe(EventTypeId::StartTurn, this, [this] { updateViewer(); });
    events.subscribe(EventTypeId::StartGame, this, [this] { updateViewer(); });
}

// The handlers capture `this`, so they must go before the object does; the event manager has to
// outlive it.
LimitedInformation::~LimitedInformation()
{
    m_events.unsubscribe(EventTypeId::StartTurn, this);
    m_events.unsubscribe(EventTypeId::StartGame, this);
}

void LimitedInformation::updateViewer()
{
    const auto* counter =
        state::turnCounter(m_entities);
    // With no turn counter, side -1 stands for no viewer, so switched-on hiding covers units of
    // sides 0 and 1 alike.
    if (counter == nullptr) {
        m_viewingSide = -1;
        m_showAll = false;
        return;
    }
    const uint32_t local = m_players.getLocalPlayer();
    if (local == core::PlayerRoster::kNoPlayer) {
        m_showAll = true;
        m_viewingSide = static_cast<int32_t>(counter->phasingSide);
    } else {
        m_viewingSide = static_cast<int32_t>(local);
        m_showAll = false;
    }
}

bool LimitedInformation::visible(bool hidden, uint32_t id) const
{
    if (!hidden)
        return true;
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    // A unit without allegiance is nobody's enemy and stays visible.
    if (allegiance == nullptr || m_showAll)
        return true;
    return static_cast<int32_t>(allegiance->side) == m_viewingSide;
}

} // namespace gamerules
