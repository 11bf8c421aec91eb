// The views over the map that take a tap before the map does, the facing view and then the plan
// view, as the taps ask them (`MapViewsPort`). Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/Forward.h"
#include "gameui/input/MapTapRoles.h"

namespace gameui {

class MapViews final : public MapViewsPort {
public:
    MapViews(FacingView& facing, systems::PlanViewSystem& plan) : m_facing(facing), m_plan(plan) {}

    bool viewsTakeTap(ax::Vec2 point) override;
    void beginFacing(int32_t unit) override;

private:
    FacingView& m_facing;
    systems::PlanViewSystem& m_plan;
};

} // namespace gameui
