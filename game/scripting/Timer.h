// Delayed work counted in simulation steps (game timers) or in display frames (frame timers).
// The speed controller calls tickGameTimers after every simulation step and tickFrameTimers once
// per frame. A delay of n fires at the n-th tick of its list after the add (0 and negative delays
// at the next tick); entries due at the same tick run in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scripting {

class CommandManager;

struct TimerEntry {
    int32_t remaining = 0;
    std::function<void()> callback; // may be empty
    std::string commandText;        // run when the callback is empty
    int32_t id = 0;
    const void* owner = nullptr; // dropped with cancelOwner(owner); null: nobody's
};

class Timer {
public:
    // Command text of frame timers runs through `commands`.
    explicit Timer(CommandManager& commands);

    // Each add returns an id (shared counter of both lists, from 0) to cancel the entry with.
    int32_t addGameTimer(int32_t delay, std::function<void()> callback);
    int32_t addFrameTimer(int32_t delay, std::function<void()> callback);
    int32_t addFrameTimerCommand(int32_t delay, std::string commandText);
    // The same, belonging to `owner` (a window's controller): the window manager drops an owner's
    // frame timers when its window closes, so that none runs for a screen that is gone.
    int32_t addFrameTimer(int32_t delay, std::function<void()> callback, const void* owner);
    int32_t addFrameTimerCommand(int32_t delay, std::string commandText, const void* owner);
    // Removes the first entry with this id from each list; unknown ids do nothing.
    void cancel(int32_t id);
    // Removes every frame timer of `owner` (null removes nothing).
    void cancelOwner(const void* owner);

    // Advance one list by one tick and run what fell due.
    void tickGameTimers() { tickList(m_gameTimers); }
    void tickFrameTimers() { tickList(m_frameTimers); }

    size_t pendingGameTimers() const { return m_gameTimers.size(); }
    // Ticks until the game timer `id` falls due (1: at the next tick); -1 when no such timer waits.
    int32_t gameTicksUntilDue(int32_t id) const;
    size_t pendingFrameTimers() const { return m_frameTimers.size(); }

private:
    int32_t takeId(int32_t restartValue);
    void tickList(std::vector<TimerEntry>& list);

    CommandManager& m_commands;
    std::vector<TimerEntry> m_gameTimers;
    std::vector<TimerEntry> m_frameTimers;
    int32_t m_nextId = 0;
};

} // namespace scripting
