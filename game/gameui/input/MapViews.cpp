#include "gameui/input/MapViews.h"

#include "gameui/overlays/FacingView.h"
#include "state/EntityManager.h"
#include "systems/PresentationSystems.h"

namespace gameui {

bool MapViews::viewsTakeTap(ax::Vec2 point) { return m_facing.mapTouched(point) || m_plan.mapTouched(point); }

void MapViews::beginFacing(int32_t unit) { m_facing.beginFacingDrag(unit); }

void MapViews::selectPlan(int32_t unit, bool hasPlan)
{
    m_plan.select(hasPlan, unit != kNoSelection ? static_cast<uint32_t>(unit) : state::kNoEntity);
}

} // namespace gameui
