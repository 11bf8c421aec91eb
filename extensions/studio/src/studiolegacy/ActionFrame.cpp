/*
 * Turns stored key frame values into engine actions. Each kind's getAction builds the action that
 * reaches its value in the given duration and hands it to applyEasing, which wraps it by the
 * frame's easing type: a table lookup for the numbered curves, a branch of its own for Bezier.
 * Rotation alone also looks at the frame before it and then turns by a difference. Easing type and
 * parameters have to be set before getAction, since the wrapping happens while the action is
 * built.
 */
#include "studiolegacy/ActionFrame.h"

#include <cmath>
#include <iterator>

#include "base/ActionEase.h"
#include "base/Autoreleased.h"
#include "base/FadeTo.h"
#include "base/Log.h"
#include "base/MoveTo.h"
#include "base/RotateBy.h"
#include "base/RotateTo.h"
#include "base/ScaleTo.h"
#include "base/TintTo.h"
#include "base/TweenFunction.h"
#include "base/Vec3.h"

namespace studio {

namespace action_frame {

// The engine keeps no class for the quartic ease-out; the older lists name it all the same.
class EaseQuarticOut final : public ax::EaseCurveAction<EaseQuarticOut, ax::tween::quartOut, EaseQuarticOut> {};

using Wrap = ax::ActionInterval* (*)(ax::ActionInterval*);

// Gives the create functions of the different classes one plain signature, so that their addresses
// fit in the table below.
template <class E>
ax::ActionInterval* ease(ax::ActionInterval* action) {
    return E::create(action);
}

// The elastic curves are created with a second argument, which the Wrap signature has no room for,
// so it is fixed here.
template <class E>
ax::ActionInterval* elastic(ax::ActionInterval* action) {
    return E::create(action, 0.3f);
}

// Easing types 1 to 30, in the order of the layout files' tween types.
constexpr Wrap kEasings[] = {
    &ease<ax::EaseSineIn>,           &ease<ax::EaseSineOut>,           &ease<ax::EaseSineInOut>,
    &ease<ax::EaseQuadraticActionIn>, &ease<ax::EaseQuadraticActionOut>, &ease<ax::EaseQuadraticActionInOut>,
    &ease<ax::EaseCubicActionIn>,    &ease<ax::EaseCubicActionOut>,    &ease<ax::EaseCubicActionInOut>,
    &ease<ax::EaseQuarticActionIn>,  &ease<EaseQuarticOut>,            &ease<ax::EaseQuarticActionInOut>,
    &ease<ax::EaseQuinticActionIn>,  &ease<ax::EaseQuinticActionOut>,  &ease<ax::EaseQuinticActionInOut>,
    &ease<ax::EaseExponentialIn>,    &ease<ax::EaseExponentialOut>,    &ease<ax::EaseExponentialInOut>,
    &ease<ax::EaseCircleActionIn>,   &ease<ax::EaseCircleActionOut>,   &ease<ax::EaseCircleActionInOut>,
    &elastic<ax::EaseElasticIn>,     &elastic<ax::EaseElasticOut>,     &elastic<ax::EaseElasticInOut>,
    &ease<ax::EaseBackIn>,           &ease<ax::EaseBackOut>,           &ease<ax::EaseBackInOut>,
    &ease<ax::EaseBounceIn>,         &ease<ax::EaseBounceOut>,         &ease<ax::EaseBounceInOut>,
};
// The types are positions in the table: an entry lost or added in the middle would shift the
// curves after it.
static_assert(std::size(kEasings) == 30);

// A stored opacity back to the byte the fade aims at: toward zero, and kept to the low eight
// bits as every legacy colour value is (a float beyond the integers would not convert at all).
uint8_t opacityByte(float opacity) {
    // A negated test, so that NaN, for which the comparison is false, gives 0 as well.
    if (!(std::fabs(opacity) < 2147483648.0f)) {
        return 0;
    }
    // 254.9 gives 254, 300 gives 44 and -1 gives 255: values wrap and are not clamped.
    return static_cast<uint8_t>(static_cast<int32_t>(opacity) & 0xFF);
}

}  // namespace action_frame

// --- Base ---------------------------------------------------------------------------------------

ax::ActionInterval* ActionFrame::getAction(float) {
    ax::log(ax::LogLevel::Warn, "{}Need a definition of <getAction> for ActionFrame\n");
    return nullptr;
}

// Kinds that do not override this ignore the source; the virtual call still reaches their own
// one-argument version.
ax::ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

void ActionFrame::setEasingParameters(const std::vector<float>& parameters) { _easingParameters = parameters; }

ax::ActionInterval* ActionFrame::applyEasing(ax::ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    // Type 1 is entry 0 and type 30 is entry 29; 0 and 31 fail the test.
    if (_easingType >= 1 && _easingType <= static_cast<int32_t>(std::size(action_frame::kEasings))) {
        return action_frame::kEasings[_easingType - 1](action);
    }
    // Only the first four parameters count; the size test keeps the indexing below within the
    // vector.
    if (_easingType == kBezier && _easingParameters.size() >= 4) {
        ax::EaseBezierAction* bezier = ax::EaseBezierAction::create(action);
        bezier->setBezierParameters(_easingParameters[0], _easingParameters[1], _easingParameters[2],
                                    _easingParameters[3]);
        return bezier;
    }
    return action;
}

// --- Kinds --------------------------------------------------------------------------------------

ActionMoveFrame* ActionMoveFrame::create() { return ax::detail::autoreleaseIf(new ActionMoveFrame(), true); }
ActionScaleFrame* ActionScaleFrame::create() { return ax::detail::autoreleaseIf(new ActionScaleFrame(), true); }
ActionRotationFrame* ActionRotationFrame::create() { return ax::detail::autoreleaseIf(new ActionRotationFrame(), true); }
ActionTintFrame* ActionTintFrame::create() { return ax::detail::autoreleaseIf(new ActionTintFrame(), true); }
ActionFadeFrame* ActionFadeFrame::create() { return ax::detail::autoreleaseIf(new ActionFadeFrame(), true); }

ax::ActionInterval* ActionMoveFrame::getAction(float duration) {
    // The move is three-dimensional, so it also brings the target's z to 0.
    return applyEasing(ax::MoveTo::create(duration, ax::Vec3(_position.x, _position.y, 0)));
}

ax::ActionInterval* ActionScaleFrame::getAction(float duration) {
    return applyEasing(ax::ScaleTo::create(duration, _scaleX, _scaleY));
}

ax::ActionInterval* ActionRotationFrame::getAction(float duration) {
    return applyEasing(ax::RotateTo::create(duration, _rotation));
}

ax::ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* source) {
    // A source of another kind holds no angle to turn from.
    auto* from = dynamic_cast<ActionRotationFrame*>(source);
    // A null source ends here too, since the cast of null is null.
    if (!from) {
        return getAction(duration);
    }
    // The turn starts from whatever angle the target has, so it ends on this frame's angle only if
    // the target stands at the source's. From 350 to 370 it turns by 20.
    return applyEasing(ax::RotateBy::create(duration, _rotation - from->_rotation));
}

ax::ActionInterval* ActionTintFrame::getAction(float duration) {
    return applyEasing(ax::TintTo::create(duration, _color.r, _color.g, _color.b));
}

ax::ActionInterval* ActionFadeFrame::getAction(float duration) {
    return applyEasing(ax::FadeTo::create(duration, action_frame::opacityByte(_opacity)));
}

}  // namespace studio
