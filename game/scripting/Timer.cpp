#include "scripting/Timer.h"

#include "scripting/CommandManager.h"
#include "utils/Log.h"

#include <algorithm>
#include <climits>

namespace scripting {

Timer::Timer(CommandManager& commands)
    : m_commands(commands)
{
}

// Ids wrap through the whole signed range; -1 (game) and -2 (frame) restart the count so that
// the next id handed out is 1.
int32_t Timer::takeId(int32_t restartValue)
{
    const int32_t id = m_nextId;
    if (id == restartValue)
        m_nextId = 1;
    else
        m_nextId = id == INT32_MAX ? INT32_MIN : id + 1;
    return id;
}

int32_t Timer::addGameTimer(int32_t delay, std::function<void()> callback)
{
    const int32_t id = takeId(-1);
    m_gameTimers.push_back(TimerEntry{delay, std::move(callback), {}, id});
    return id;
}

int32_t Timer::addFrameTimer(int32_t delay, std::function<void()> callback)
{
    return addFrameTimer(delay, std::move(callback), nullptr);
}

int32_t Timer::addFrameTimerCommand(int32_t delay, std::string commandText)
{
    return addFrameTimerCommand(delay, std::move(commandText), nullptr);
}

int32_t Timer::addFrameTimer(int32_t delay, std::function<void()> callback, const void* owner)
{
    const int32_t id = takeId(-2);
    m_frameTimers.push_back(TimerEntry{delay, std::move(callback), {}, id, owner});
    return id;
}

int32_t Timer::addFrameTimerCommand(int32_t delay, std::string commandText, const void* owner)
{
    const int32_t id = takeId(-2);
    m_frameTimers.push_back(TimerEntry{delay, {}, std::move(commandText), id, owner});
    return id;
}

void Timer::cancelOwner(const void* owner)
{
    if (owner != nullptr)
        std::erase_if(m_frameTimers, [owner](const TimerEntry& e) { return e.owner == owner; });
}

int32_t Timer::gameTicksUntilDue(int32_t id) const
{
    for (const TimerEntry& entry : m_gameTimers) {
        if (entry.id == id)
            return std::max(entry.remaining, 1);
    }
    return -1;
}

void Timer::cancel(int32_t id)
{
    for (auto* list : {&m_frameTimers, &m_gameTimers}) {
        const auto it = std::find_if(list->begin(), list->end(), [id](const TimerEntry& e) { return e.id == id; });
        if (it != list->end())
            list->erase(it);
    }
}

void Timer::tickList(std::vector<TimerEntry>& list)
{
    // Due entries leave the list before any of them runs, so callbacks may add and cancel freely.
    std::vector<TimerEntry> due;
    for (TimerEntry& entry : list) {
        // A count of 1 or less before the step is due; due entries end at 0 or below.
        if (entry.remaining <= 1) {
            due.push_back(std::move(entry));
            entry.remaining = 0;
        } else {
            --entry.remaining;
        }
    }
    if (due.empty())
        return;
    std::erase_if(list, [](const TimerEntry& e) { return e.remaining <= 0; });
    for (TimerEntry& entry : due) {
        if (entry.callback) {
            entry.callback();
        } else if (!entry.commandText.empty()) {
            std::string error;
            if (!m_commands.runText(entry.commandText, error))
                logger_log(LOGGER_WARNING, "Can't parse timer callback: %s", error.c_str());
        }
    }
}

} // namespace scripting
