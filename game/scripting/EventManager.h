// The game's one event bus: 60 typed game events with owner-based subscriptions.
//
// A fired event goes, in this order, to the typed subscribers of that event (in subscription
// order), to the installed trigger runner of the loaded scenario, and to the global listeners.
// A second, separate list carries combat reports from the combat rules to the event-log view.
// Main thread only; an event fired from a handler is delivered completely before the outer
// delivery goes on.
#pragma once

#include "scripting/EventData.h"
#include "scripting/EventType.h"
#include "scripting/Signature.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace combat {
struct EventReport;
} // namespace combat

namespace scripting {

class TriggerRunner;


class EventManager {
public:
    using HitCallback = std::function<void(uint32_t, uint32_t, const std::string&, int32_t, uint32_t, uint32_t,
        float, float, float, uint32_t, int32_t)>;
    // The callbacks that can be subscribed, one per subscribable signature code.
    using Callback = std::variant<std::function<void()>,                     // 0
        std::function<void(uint32_t)>,                                          // 0x2000000
        std::function<void(uint32_t, uint32_t)>,                                // 0x4000000
        std::function<void(uint32_t, int32_t, int32_t)>,                        // 0x6280000
        std::function<void(uint32_t, uint32_t, int32_t)>,                       // 0x6080000
        HitCallback,                                                            // 0x161A1508
        std::function<void(uint32_t, uint32_t, uint32_t, const std::string&)>,  // 0x8060000
        std::function<void(uint32_t, uint32_t, const std::string&, int32_t, int32_t)>, // 0xA1A8000
        std::function<void(uint32_t, uint32_t, const std::string&, int32_t, int32_t, int32_t)>>; // 0xC1AA000

    using GlobalListener = std::function<void(const EventData&)>;
    using CombatListener = std::function<void(const combat::EventReport&)>;

    // Builds the 60 event types with their signatures and parameter names.
    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // --- Subscriptions -------------------------------------------------------------------------
    // Subscribes a callback to one event; its parameter list must be the event's signature
    // (texts as const std::string&), otherwise "EventManager subscribe: Signature mismatch." is
    // logged and nothing is subscribed. `owner` is only used to unsubscribe.
    template <typename F>
    void subscribe(EventTypeId event, const void* owner, F&& callback)
    {
        using Function = typename detail::CallableTraits<std::decay_t<F>>::Function;
        static_assert(std::is_constructible_v<Callback, Function>,
            "no typed subscription exists for this callback signature");
        subscribeCallback(event, owner, detail::SignatureOfFunction<Function>::code,
            Callback(Function(std::forward<F>(callback))));
    }
    // Removes every subscription of `owner` to this one event.
    void unsubscribe(EventTypeId event, const void* owner);

    // --- Firing --------------------------------------------------------------------------------
    // Delivers one event to its subscribers, the trigger runner and the global listeners.
    void fire(const EventData& event);

    // Appends a listener that receives every fired event after the typed subscribers.
    void addGlobalListener(GlobalListener listener);
    // Installs the loaded scenario's trigger runner, which the event manager owns from now on;
    // null removes it. The runner replaced is deleted, but only once it has finished the event
    // it may be running (a trigger's command can install the next scenario's runner).
    void setTriggerRunner(std::unique_ptr<TriggerRunner> runner);
    // The installed runner (owned here), or null.
    TriggerRunner* triggerRunner() const { return m_triggerRunner.get(); }
    // Whether the runner is handling an event: a command running now comes from a trigger.
    bool isRunningTriggers() const { return m_runnerDepth > 0; }

    // Combat reports: the report passes unread to every listener, in the order added. `owner`
    // (may be null) lets an object that goes before the manager take its listeners away.
    void addCombatEventListener(CombatListener listener, const void* owner = nullptr);
    void removeCombatEventListeners(const void* owner);
    void fireCombatEvent(const combat::EventReport& report);

    // --- Event types ---------------------------------------------------------------------------
    const EventType& eventType(EventTypeId event) const { return *m_types[static_cast<size_t>(event)]; }
    // The 60 event types by number (for the battle log).
    const std::array<const EventType*, kEventTypeCount>& eventTypes() const { return m_typeTable; }

private:
    struct Subscriber {
        SignatureCode code;
        const void* owner;
        Callback callback;
        bool removed = false;
    };
    struct SubscriberList {
        std::vector<std::unique_ptr<Subscriber>> records;
        int deliveries = 0;  // deliveries in progress (nested fires)
        bool hasRemoved = false;
    };

    void subscribeCallback(EventTypeId event, const void* owner, SignatureCode code, Callback callback);
    void deliver(SubscriberList& list, const EventData& event, const EventType& type);

    std::array<std::unique_ptr<EventType>, kEventTypeCount> m_types;
    std::array<const EventType*, kEventTypeCount> m_typeTable{};
    std::array<SubscriberList, kEventTypeCount> m_subscribers;
    std::unique_ptr<TriggerRunner> m_triggerRunner;
    int m_runnerDepth = 0;                                // runner calls in progress (nested fires)
    std::vector<std::unique_ptr<TriggerRunner>> m_replacedRunners; // kept until those calls end
    std::vector<GlobalListener> m_globalListeners;
    std::vector<std::pair<const void*, CombatListener>> m_combatListeners;
};

} // namespace scripting
