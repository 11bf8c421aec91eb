// The game's application delegate. Until the game is composed here, its launch is the engine's
// start-up path: configure the director and run an empty first scene.
#pragma once

#include "platform/Application.h"

class AppDelegate : public ax::Application {
public:
  AppDelegate();
  ~AppDelegate() override;

  // Sets the design resolution, configures the director (2D projection, no statistics,
  // 1/60 s per frame) and runs an empty first scene. True when the game could start.
  bool applicationDidFinishLaunching() override;
  // Stops the director's animation.
  void applicationDidEnterBackground() override;
  // Starts the director's animation again.
  void applicationWillEnterForeground() override;
  // Asks for 8-bit colour and alpha, 24-bit depth and 8-bit stencil, no multisampling.
  void initGLContextAttrs() override;
};
