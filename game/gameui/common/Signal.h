// One battle-screen part's word to the parts that follow what it tells: the teller holds a
// `Signal` and tells it; the in-game UI, which builds both, adds the listeners. Telling calls each
// listener in the order it was added. Teller and listeners live as long as the in-game UI, so no
// listener is ever taken back. One template for every such word, so that a teller need not know
// who listens nor be built after them. Main thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace gameui {

template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    void listen(Listener listener) { m_listeners.push_back(std::move(listener)); }
    void operator()(Args... args) const
    {
        for (const Listener& listener : m_listeners)
            listener(args...);
    }

private:
    std::vector<Listener> m_listeners;
};

} // namespace gameui
