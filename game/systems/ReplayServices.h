// What the replay system drives above and beside itself: the order dispatcher that carries out a
// replayed order, the session that loads a saved game, and the in-game interface that shows the
// replay status and messages. The composition root hands in the real ones; tests hand in fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orders {
class Order;
}

namespace systems {

// Carries out replayed orders (the order dispatcher).
class ReplayDispatcher {
public:
    // Gives `order` on behalf of `side`; `completion` is called once the dispatcher is done with
    // it (dispatched, held and then dispatched, or refused).
    virtual void dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed,
        std::function<void()> completion) = 0;
    // Once per simulation step: dispatches an order held back while the camera panned to it.
    virtual void update() = 0;

protected:
    ~ReplayDispatcher() = default;
};

// Loads a saved game (the session); the load restarts the replay cycle.
class GameLoader {
public:
    // `name` is a plain file name inside the save folder.
    virtual void loadGame(const std::string& name) = 0;

protected:
    ~GameLoader() = default;
};

// The status line of the battle screen ("Replay in progress..." while the replay mode is
// nonzero), which the replay cycle has recomputed once the playback caught up.
class ReplayStatus {
public:
    virtual void refresh() = 0;

protected:
    ~ReplayStatus() = default;
};

// The in-game interface's messages as the replay cycle shows them.
class ReplayPresenter {
public:
    // Shows the message window with `text` and runs the command text `command` when it closes.
    virtual void showMessageThenRun(const std::string& text, const std::string& command) = 0;

protected:
    ~ReplayPresenter() = default;
};

} // namespace systems
