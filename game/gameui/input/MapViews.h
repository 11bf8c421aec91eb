// The views over the map that take a tap before the map does, the facing view and then the plan
// view, as the taps ask them (`MapViewsPort`), and the plan view following the selected unit
// (`PlanFollowPort`): the plan view lives below gameui, so this answers for both. Lives as long as
// the in-game UI. Main thread only.
#pragma once

#include "gameui/Forward.h"
#include "gameui/input/MapTapRoles.h"
#include "gameui/input/SelectionRoles.h"

namespace gameui {

class MapViews final : public MapViewsPort, public PlanFollowPort {
public:
    MapViews(FacingView& facing, systems::PlanViewSystem& plan) : m_facing(facing), m_plan(plan) {}

    bool viewsTakeTap(ax::Vec2 point) override;
    void beginFacing(int32_t unit) override;

    // ---- The plan view as the selection asks it (`PlanFollowPort`) ----
    void selectPlan(int32_t unit, bool hasPlan) override;

private:
    FacingView& m_facing;
    systems::PlanViewSystem& m_plan;
};

} // namespace gameui
