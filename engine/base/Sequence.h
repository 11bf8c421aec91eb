#pragma once

#include "base/ActionInterval.h"
#include "base/RefVector.h"

#include <initializer_list>

namespace ax {

// Runs two actions one after the other; longer chains nest pairs to the left:
// Sequence::create(a, b, c, nullptr) is Sequence(Sequence(a, b), c). The children are driven
// only through startWithTarget, update and stop; the first one hands over at `_split`, the
// fraction of the total duration that it takes.
class Sequence : public ActionInterval {
public:
    // Null-terminated list: null when the first is null; a single action is paired with an
    // ExtraAction. Call as create(a, b, c, nullptr).
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return createFromList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    // From a list: null (silently) when empty; a null element fails its pair, which is logged.
    static Sequence* create(const RefVector<FiniteTimeAction*>& actions);
    // One pair; null, logged, when either is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

public:
    ~Sequence() override;

protected:
    Sequence() = default;

private:
    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> actions);

    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    float _split = 0.0f;
    int _last = -1;
};

}  // namespace ax
