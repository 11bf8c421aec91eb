// The panes that preview an attack, built over the controls of one binding of "map-overlay": the
// combat analysis with its odds views over the map when the layout has them all, else the text
// panel of the modern rules. The odds views come from the era's factory, made once. Main thread
// only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/combat/ShootingModifierViews.h"

#include <memory>

namespace gameui {

// What the panes are built over.
struct CombatPanesServices {
    // The mod, the entity store and the queries the panes evaluate an attack with.
    const CombatServices& combat;
    core::Config& config;
    CameraHandler& camera;
    art::Frames& hudFrames;
    // The Space outcome texts the text panel shares with the event log.
    const SpaceRangedAnalysis& rangedAnalysis;
    const SpaceCloseAnalysis& closeAnalysis;
};

class CombatPanes {
public:
    explicit CombatPanes(const CombatPanesServices& services);
    ~CombatPanes();
    CombatPanes(const CombatPanes&) = delete;
    CombatPanes& operator=(const CombatPanes&) = delete;

    // The camera's horizontal extent follows the bound analysis's views (nothing without them).
    void fitCamera(const BoundHud& bound);
    // Builds the pane below the root into `bound` (nothing without a world). The analysis moves
    // the bound end-turn button out of its way; the text panel takes the place of the selected
    // unit's name line, whose background it hides.
    void bind(BoundHud& bound, ax::Node* root, const staticmodel::World* world);

private:
    CombatPanesServices m_services;
    ShootingModifierViewMaker m_viewMaker;
    std::unique_ptr<combat::EraFactory> m_eraFactory;
};

} // namespace gameui
