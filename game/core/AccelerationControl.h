// Fast play for moves the player does not watch: the AI accelerator switches it, the movement
// systems read it, the speed controller (in the session) runs more steps per frame while it is on.
#pragma once

namespace core {

class AccelerationControl {
public:
    virtual ~AccelerationControl() = default;
    virtual void setAccelerated(bool accelerated) = 0;
    virtual bool isAccelerated() const = 0;
};

} // namespace core
