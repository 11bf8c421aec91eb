#pragma once

// Test helpers for actions: an interval action that records what is done to it, and a guard
// that drains the autorelease pool when a test ends.

#include "base/ActionInterval.h"
#include "base/Autoreleased.h"
#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"

#include <functional>
#include <string>
#include <vector>

namespace ax::test {

// Records start, update(t), stop and destruction into a shared log. `onUpdate` runs inside
// update, to act from within an action's own step.
class ActionProbe : public ActionInterval {
public:
    static ActionProbe* create(float duration, std::vector<std::string>* log, std::string name = "probe")
    {
        auto* probe = new ActionProbe();
        probe->_log = log;
        probe->_name = std::move(name);
        return detail::autoreleaseIf(probe, probe->initWithDuration(duration));
    }

    ActionProbe* clone() const override { return create(_duration, _log, _name + "'"); }
    ActionProbe* reverse() const override { return create(_duration, _log, _name + "~"); }

    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        add("start");
    }
    void stop() override
    {
        add("stop");
        ActionInterval::stop();
    }
    void update(float t) override
    {
        updates.push_back(t);
        add("update " + std::to_string(t));
        if (onUpdate) {
            onUpdate(t);
        }
    }
    ~ActionProbe() override { add("destroyed"); }

    std::vector<float> updates;
    std::function<void(float)> onUpdate;

private:
    void add(const std::string& what)
    {
        if (_log != nullptr) {
            _log->push_back(_name + " " + what);
        }
    }

    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// Drains the current autorelease pool, as the director does at the end of a frame.
inline void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace ax::test
