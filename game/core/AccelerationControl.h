// Fast play for moves the player does not watch: the AI accelerator switches it, the movement
// systems read it, the speed controller (in the session) runs more steps per frame while it is on.
// Hurrying only runs more of the same steps per frame (a ranged attack under way): nothing the
// rules read changes with it.
#pragma once

namespace core {

class AccelerationControl {
public:
    virtual ~AccelerationControl() = default;
    virtual void setAccelerated(bool accelerated) = 0;
    virtual bool isAccelerated() const = 0;
    virtual void setHurried(bool /*hurried*/) {}
    virtual bool isHurried() const { return false; }
};

} // namespace core
