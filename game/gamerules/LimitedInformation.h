// Whether the player in front of the screen may see three details of a unit: its quality, its
// ammunition state and its "Cautious"/"Suppressed" state. Each can be hidden for enemy units by a
// switch of the rules module; the viewing side's own units are always shown, and with no local
// player (computer players only) everything is shown. The viewer follows the phasing player in hot
// seat: it is recomputed at scenario load and at every "StartGame" and "StartTurn".
#pragma once

#include "core/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace gamerules {

class LimitedInformation {
public:
    LimitedInformation(const state::EntityManager& entities, scripting::EventManager& events,
        const core::PlayerRoster& players, const staticmodel::Mod& mod);
    ~LimitedInformation();
    LimitedInformation(const LimitedInformation&) = delete;
    LimitedInformation& operator=(const LimitedInformation&) = delete;

    // Recomputes the viewer (a scenario has been loaded).
    void scenarioLoaded() { updateViewer(); }
    void updateViewer();

    bool isQualityVisible(uint32_t id) const { return visible(m_hideQuality, id); }
    bool isAmmoVisible(uint32_t id) const { return visible(m_hideAmmo, id); }
    bool isCautiousSuppressedVisible(uint32_t id) const { return visible(m_hideCautiousSuppressed, id); }

    int32_t viewingSide() const { return m_viewingSide; }
    bool showsAll() const { return m_showAll; }

private:
    bool visible(bool hidden, uint32_t id) const;

    const state::EntityManager& m_entities;
    const core::PlayerRoster& m_players;
    scripting::EventManager& m_events;
    int32_t m_viewingSide = -1;
    bool m_showAll = false;
    bool m_hideQuality;
    bool m_hideAmmo;
    bool m_hideCautiousSuppressed;
};

} // namespace gamerules
