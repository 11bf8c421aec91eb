/*
 * Forwards taps and turns to the views; a tap the facing view takes never reaches the plan view.
 */
#include "gameui/input/MapViews.h"

#include "gameui/overlays/FacingView.h"
#include "systems/PresentationSystems.h"

namespace gameui {

bool MapViews::viewsTakeTap(ax::Vec2 point) { return m_facing.mapTouched(point) || m_plan.mapTouched(point); }

void MapViews::beginFacing(int32_t unit) { m_facing.beginFacingDrag(unit); }

} // namespace gameui
