#include "AppDelegate.h"

#include "base/Director.h"
#include "base/GLView.h"
#include "base/Scene.h"

namespace {
// The game lays out for a 4:3 tablet screen and shows all of it.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
  ax::Director* director = ax::Director::getInstance();
  ax::GLView* view = director->getOpenGLView();
  if (view == nullptr) {
    return false;
  }
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ax::ResolutionPolicy::CONTAIN);
  director->setProjection(ax::Director::Projection::_2D);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0f / 60.0f);
  director->setContentScaleFactor(view->getFrameSize().height > 1000.0f ? 2.0f : 1.0f);
  ax::Scene* scene = ax::Scene::create();
  if (scene == nullptr) {
    return false;
  }
  director->runWithScene(scene);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { ax::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { ax::Director::getInstance()->startAnimation(); }

void AppDelegate::initGLContextAttrs() {
  ax::ContextAttributes attributes;
  attributes.redBits = 8;
  attributes.greenBits = 8;
  attributes.blueBits = 8;
  attributes.alphaBits = 8;
  attributes.depthBits = 24;
  attributes.stencilBits = 8;
  attributes.multisamplingCount = 0;
  attributes.flags = {true, true, true};
  ax::GLView::setContextAttributes(attributes);
}
