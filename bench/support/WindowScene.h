// What the window benchmarks stand on: a running 1024 x 768 scene, the game's composition with its
// settings in a scratch folder, and the window manager's services over that scene.
#pragma once

#include "base/Director.h"
#include "base/Scene.h"
#include "menuui/KeyMap.h"
#include "menuui/WindowManager.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "core/session/Game.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"

#include <string>

namespace benchsupport {

// The director running a new 1024 x 768 scene, one frame drawn, the widget types registered.
inline ax::Scene* startWindowScene()
{
    logger_setLevel(LOGGER_ERROR);
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 1024, 768)));
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.016f);
    return scene;
}

// The composition's options with its settings and battle log in `scratch`.
inline core::GameOptions gameOptionsIn(const std::string& scratch)
{
    core::GameOptions options;
    options.settingsFolder = scratch;
    options.logFilePath = scratch + "gamelog.json";
    return options;
}

// The game's window services with both window layers on `layer` and both scenes `scene`.
inline menuui::WindowManagerServices windowServices(core::Game& game, ax::Scene* scene, ax::Node* layer,
    menuui::KeyMap& keyNames, vdl::utils::ShaderManager& shaders)
{
    menuui::WindowManagerServices services = menuui::gameWindowServices(game);
    services.hudLayer = layer;
    services.menuLayer = layer;
    services.gameScene = scene;
    services.menuScene = scene;
    services.keyNames = &keyNames;
    services.shaders = &shaders;
    return services;
}

} // namespace benchsupport
