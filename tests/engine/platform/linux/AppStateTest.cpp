/*
 * Moves an ax::AppState through its states and checks which notifications it posts and in what
 * order. The fixture registers one observer per notification, and all append to one list, so the
 * list shows the order across kinds.
 */
#include "platform/linux/appstate/AppState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Notification = ax::AppState::Notification;

class AppStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (auto [notification, name] : {std::pair{Notification::DidBecomeActive, "active"},
                                      std::pair{Notification::WillResignActive, "resign"},
                                      std::pair{Notification::DidEnterBackground, "background"},
                                      std::pair{Notification::WillEnterForeground, "foreground"}}) {
      // The name is copied into the callback, which runs long after the loop variable is gone.
      ids.push_back(state.addObserver(notification, [this, name = std::string(name)] { posted.push_back(name); }));
    }
  }
  void TearDown() override {
    for (auto id : ids) {
      state.removeObserver(id);
    }
  }
  ax::AppState state;
  std::vector<ax::AppState::ObserverId> ids;
  std::vector<std::string> posted;
};

TEST_F(AppStateTest, LifeCyclePostsNotificationsInOrder) {
  EXPECT_EQ(state.getState(), ax::AppState::State::Inactive);
  state.becomeActive();
  state.becomeActive();  // already active: nothing
  state.enterBackground();
  state.becomeActive();
  state.resignActive();
  // Going to the background while active posts "resign" first, and becoming active from there
  // posts "foreground" first.
  EXPECT_EQ(posted, (std::vector<std::string>{"active", "resign", "background", "foreground", "active", "resign"}));
  EXPECT_FALSE(state.isActive());
}

TEST_F(AppStateTest, ObserverRemovingItselfOrAnotherDuringAPost) {
  ax::AppState::ObserverId second = 0;
  int secondCalls = 0;
  // The callback takes second by reference because that id is only assigned on the next statement.
  // It runs first and removes an observer still waiting in the same post, which must then not be
  // called.
  const auto first = state.addObserver(Notification::DidBecomeActive, [&] { state.removeObserver(second); });
  second = state.addObserver(Notification::DidBecomeActive, [&] { ++secondCalls; });
  state.becomeActive();
  EXPECT_EQ(secondCalls, 0);
  state.removeObserver(first);
}

}  // namespace
