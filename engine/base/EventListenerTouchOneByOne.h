#pragma once

#include "base/EventListener.h"

#include <vector>

namespace ax {

class Touch;

// Sees touches one at a time ("__ax_touch_one_by_one"). A touch whose onTouchBegan returns
// true is claimed: its later phases come to this listener, and with swallowTouches set no
// listener after this one sees it. Available when onTouchBegan is set.
class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr std::string_view LISTENER_ID = "__ax_touch_one_by_one";

    static EventListenerTouchOneByOne* create();

    bool init();

    void setSwallowTouches(bool swallow) { _needSwallow = swallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    bool checkAvailable() override;
    // Also carries the claimed touches and the swallow flag.
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Touches this listener claimed and that have not ended or been cancelled yet.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

protected:
    EventListenerTouchOneByOne() = default;

private:
    friend class EventDispatcher;  // claims and releases touches

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

}  // namespace ax
