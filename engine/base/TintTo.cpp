/*
 * Moves a node's colour from whatever it is when the action starts to a fixed target colour.
 * startWithTarget captures the start colour and each update then mixes the two channel by channel,
 * so startWithTarget has to run before update.
 */
#include "base/TintTo.h"

#include "base/FadeTo.h"
#include "base/Node.h"

namespace ax {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new TintTo();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, Color3B(red, green, blue)));
}

bool TintTo::initWithDuration(float duration, const Color3B& color)
{
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

TintTo* TintTo::clone() const
{
    // Only the duration and target colour are copied; the clone reads its own start colour when it
    // is started.
    auto* action = new TintTo();
    return detail::autoreleaseIf(action, action->initWithDuration(_duration, _to));
}

TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        _from = target->getColor();
    }
}

void TintTo::update(float t)
{
    if (_target != nullptr) {
        _target->setColor(Color3B(FadeTo::interpolateByte(_from.r, _to.r, t),
                                  FadeTo::interpolateByte(_from.g, _to.g, t),
                                  FadeTo::interpolateByte(_from.b, _to.b, t)));
    }
}

}  // namespace ax
