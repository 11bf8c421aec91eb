#pragma once

// Easing actions: each wraps one interval action, its inner action, and updates it with
// curve(t) instead of t. The ease takes the inner action's duration at creation and does its
// own stepping; the inner action is only ever updated.
//
// Index:
//   ActionEase        base of the family; passes t through unchanged
//   EaseCurveAction   template behind every one-curve class (Self, curve, class of its reverse)
//   Ease*             the one-curve classes: Exponential, Sine, Bounce, Back (In, Out, InOut)
//                     and QuadraticAction, QuarticAction, QuinticAction, CircleAction,
//                     CubicAction (In, Out, InOut; no quartic Out)
//   EaseElastic       elastic In, Out, InOut with an oscillation period
//   EaseBezierAction  cubic Bezier with four parameters set after creation

#include "base/ActionInterval.h"
#include "base/TweenFunction.h"

namespace ax {

class ActionEase : public ActionInterval {
public:
    // Takes the action's duration and keeps a reference to it; false for null.
    bool initWithAction(ActionInterval* action);

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    // Starts the inner action on the same node; logged and nothing started when either is null.
    void startWithTarget(Node* target) override;
    // Stops the inner action too.
    void stop() override;
    // Updates the inner action with t unchanged.
    void update(float t) override;
    virtual ActionInterval* getInnerAction() { return _inner; }

public:
    ~ActionEase() override;

protected:
    ActionEase() = default;

    ActionInterval* _inner = nullptr;
};

namespace detail {

// Creates an ease of class E around the action: null (silently) for a null action.
template <class E, class... Extra>
E* createEase(ActionInterval* action, Extra... extra)
{
    if (action == nullptr) {
        return nullptr;
    }
    auto* ease = new E();
    return autoreleaseIf(ease, ease->initWithAction(action, extra...));
}

}  // namespace detail

// One easing class per curve. Self is the concrete class, Curve its tween function and Reverse
// the class that `reverse` builds around the reversed inner action.
template <class Self, float (*Curve)(float), class Reverse>
class EaseCurveAction : public ActionEase {
public:
    static Self* create(ActionInterval* action) { return detail::createEase<Self>(action); }

    ActionEase* clone() const override { return _inner == nullptr ? nullptr : Self::create(_inner->clone()); }
    ActionEase* reverse() const override;
    void update(float t) override { _inner->update(Curve(t)); }
};

class EaseExponentialIn;
class EaseExponentialOut;
class EaseExponentialInOut;
class EaseSineIn;
class EaseSineOut;
class EaseSineInOut;
class EaseBounceIn;
class EaseBounceOut;
class EaseBounceInOut;
class EaseBackIn;
class EaseBackOut;
class EaseBackInOut;

// The exponential, sine, bounce and back In and Out classes reverse into each other.
class EaseExponentialIn final : public EaseCurveAction<EaseExponentialIn, tween::expoIn, EaseExponentialOut> {};
class EaseExponentialOut final : public EaseCurveAction<EaseExponentialOut, tween::expoOut, EaseExponentialIn> {};
class EaseExponentialInOut final
    : public EaseCurveAction<EaseExponentialInOut, tween::expoInOut, EaseExponentialInOut> {};
class EaseSineIn final : public EaseCurveAction<EaseSineIn, tween::sineIn, EaseSineOut> {};
class EaseSineOut final : public EaseCurveAction<EaseSineOut, tween::sineOut, EaseSineIn> {};
class EaseSineInOut final : public EaseCurveAction<EaseSineInOut, tween::sineInOut, EaseSineInOut> {};
class EaseBounceIn final : public EaseCurveAction<EaseBounceIn, tween::bounceIn, EaseBounceOut> {};
class EaseBounceOut final : public EaseCurveAction<EaseBounceOut, tween::bounceOut, EaseBounceIn> {};
class EaseBounceInOut final : public EaseCurveAction<EaseBounceInOut, tween::bounceInOut, EaseBounceInOut> {};
class EaseBackIn final : public EaseCurveAction<EaseBackIn, tween::backIn, EaseBackOut> {};
class EaseBackOut final : public EaseCurveAction<EaseBackOut, tween::backOut, EaseBackIn> {};
class EaseBackInOut final : public EaseCurveAction<EaseBackInOut, tween::backInOut, EaseBackInOut> {};

// The polynomial and circle classes reverse into their own class.
class EaseQuadraticActionIn final
    : public EaseCurveAction<EaseQuadraticActionIn, tween::quadIn, EaseQuadraticActionIn> {};
class EaseQuadraticActionOut final
    : public EaseCurveAction<EaseQuadraticActionOut, tween::quadOut, EaseQuadraticActionOut> {};
class EaseQuadraticActionInOut final
    : public EaseCurveAction<EaseQuadraticActionInOut, tween::quadInOut, EaseQuadraticActionInOut> {};
class EaseQuarticActionIn final : public EaseCurveAction<EaseQuarticActionIn, tween::quartIn, EaseQuarticActionIn> {};
class EaseQuarticActionInOut final
    : public EaseCurveAction<EaseQuarticActionInOut, tween::quartInOut, EaseQuarticActionInOut> {};
class EaseQuinticActionIn final : public EaseCurveAction<EaseQuinticActionIn, tween::quintIn, EaseQuinticActionIn> {};
class EaseQuinticActionOut final
    : public EaseCurveAction<EaseQuinticActionOut, tween::quintOut, EaseQuinticActionOut> {};
class EaseQuinticActionInOut final
    : public EaseCurveAction<EaseQuinticActionInOut, tween::quintInOut, EaseQuinticActionInOut> {};
class EaseCircleActionIn final : public EaseCurveAction<EaseCircleActionIn, tween::circIn, EaseCircleActionIn> {};
class EaseCircleActionOut final : public EaseCurveAction<EaseCircleActionOut, tween::circOut, EaseCircleActionOut> {};
class EaseCircleActionInOut final
    : public EaseCurveAction<EaseCircleActionInOut, tween::circInOut, EaseCircleActionInOut> {};
class EaseCubicActionIn final : public EaseCurveAction<EaseCubicActionIn, tween::cubicIn, EaseCubicActionIn> {};
class EaseCubicActionOut final : public EaseCurveAction<EaseCubicActionOut, tween::cubicOut, EaseCubicActionOut> {};
class EaseCubicActionInOut final
    : public EaseCurveAction<EaseCubicActionInOut, tween::cubicInOut, EaseCubicActionInOut> {};

template <class Self, float (*Curve)(float), class Reverse>
ActionEase* EaseCurveAction<Self, Curve, Reverse>::reverse() const
{
    return _inner == nullptr ? nullptr : Reverse::create(_inner->reverse());
}

// Elastic easing: the curve oscillates with `_period` (in units of progress) around its end.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    EaseElastic() = default;

    float _period = 0.3f;
};

template <class Self, float (*Curve)(float, float), class Reverse>
class EaseElasticCurveAction : public EaseElastic {
public:
    static Self* create(ActionInterval* action, float period = 0.3f)
    {
        return detail::createEase<Self>(action, period);
    }

    ActionEase* clone() const override
    {
        return _inner == nullptr ? nullptr : Self::create(_inner->clone(), _period);
    }
    ActionEase* reverse() const override;
    void update(float t) override { _inner->update(Curve(t, _period)); }
};

class EaseElasticIn;
class EaseElasticOut;
class EaseElasticInOut;

class EaseElasticIn final : public EaseElasticCurveAction<EaseElasticIn, tween::elasticIn, EaseElasticOut> {};
class EaseElasticOut final : public EaseElasticCurveAction<EaseElasticOut, tween::elasticOut, EaseElasticIn> {};
class EaseElasticInOut final
    : public EaseElasticCurveAction<EaseElasticInOut, tween::elasticInOut, EaseElasticInOut> {};

template <class Self, float (*Curve)(float, float), class Reverse>
ActionEase* EaseElasticCurveAction<Self, Curve, Reverse>::reverse() const
{
    return _inner == nullptr ? nullptr : Reverse::create(_inner->reverse(), _period);
}

// Cubic Bezier easing through four control values, all 0 until setBezierParameters.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    // Carries the same four parameters.
    ActionEase* clone() const override;
    // The reversed inner action with the parameters in reverse order; null without a reverse.
    ActionEase* reverse() const override;
    void update(float t) override;
    virtual void setBezierParameters(float p0, float p1, float p2, float p3);

private:
    float _p0 = 0.0f;
    float _p1 = 0.0f;
    float _p2 = 0.0f;
    float _p3 = 0.0f;
};

}  // namespace ax
