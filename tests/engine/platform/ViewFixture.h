// A launched view as the application shell builds it: the main screen (2048 x 1536 pixels at
// scale 2 unless a test configures it first), a native view over it in the key window, the
// engine view adopting it as the director's view, and a 1024 x 768 design area.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/keyboard/Keyboard.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/Screen.h"
#include "platform/linux/view/Window.h"

class ViewFixture : public ::testing::Test {
protected:
  void launch(ax::ResolutionPolicy policy = ax::ResolutionPolicy::CONTAIN, float designWidth = 1024,
              float designHeight = 768) {
    auto owned = std::make_unique<ax::EAGLView>(ax::Screen::getMain().getBounds());
    native = owned.get();
    ax::Window::getMain().setRootView(std::move(owned));
    ax::Window::getMain().makeKeyAndVisible();
    view = ax::GLViewImpl::createWithEAGLView(native);
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    director->setProjection(ax::Director::Projection::_2D);
  }
  // Queues input lines and lets one frame's poll deliver them.
  void deliver(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      std::string error;
      ASSERT_TRUE(ax::InputQueue::getMain().postLine(line, error)) << error;
    }
    view->pollEvents();
  }
  void TearDown() override {
    ax::InputQueue::getMain().clear();
    ax::Director::destroyInstance();
    ax::Window::getMain().setRootView(nullptr);
    ax::Screen::getMain().configure(ax::Screen::Options{});
    ax::Keyboard::getInstance().setHeight(ax::Keyboard::kDefaultHeight);
  }

  ax::EAGLView* native = nullptr;
  ax::GLViewImpl* view = nullptr;
};
