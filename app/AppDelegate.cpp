#include "AppDelegate.h"

#include "Startup.h"

#include "base/Director.h"
#include "base/GLView.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "core/Config.h"
#include "net/NetSession.h"
#include "core/session/Game.h"
#include "net/launcher/LauncherHandler.h"
#include "utils/Files.h"
#include "utils/FirstProblem.h"
#include "utils/LogSetup.h"
#include "utils/MessageCatalogue.h"
#include "utils/Platform.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
  net::LauncherHandler::writeChallengeCloseTimes();
  m_windows.reset();
}

bool AppDelegate::applicationDidFinishLaunching() {
  ax::Director* director = ax::Director::getInstance();
  ax::GLView* view = director->getOpenGLView();
  if (view == nullptr) {
    return false;
  }
  vdl::utils::setUpLogging();
  m_startupLines.clear();
  const std::string library = vdl::utils::getLibraryDirectory();
  std::string textureRes;
  core::GameOptions options;
  ax::Scene* scene = nullptr;  // the start-up scene, where the menu windows open
  {
    // The launch's own reading of the settings; the composition keeps the settings for the game.
    core::Config config(library);
    textureRes = config.getString("texture-res");
    const StartDocument start = readStartDocument();
    vdl::utils::MessageCatalogue::load(start.fixedLanguage.empty() ? vdl::utils::preferredLanguage()
                                                                   : start.fixedLanguage);

    const ax::Size frame = view->getFrameSize();
    m_startupLines.push_back("iOS: pre-existing view " + formatNumber(frame.width) + "x" + formatNumber(frame.height));
    const DesignRatio ratio =
        chooseDesignRatio(start.designRatios, frame.height > 0.0f ? frame.width / frame.height : 0.0f);
    view->setDesignResolutionSize(ratio.pw, ratio.ph, ax::ResolutionPolicy::CONTAIN);
    director->setProjection(ax::Director::Projection::_2D);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);

    const ax::Rect& viewport = view->getViewPortRect();
    DisplayFacts facts;
    facts.viewportWidth = viewport.size.width;
    facts.viewportHeight = viewport.size.height;
    facts.textureRes = textureRes;
    facts.physicalMemory = vdl::utils::physicalMemory();
    facts.artFolders = hasArtFolders();
    facts.ratioName = ratio.name;
    const DisplayPlan plan = planDisplay(facts);
    if (plan.rewriteTextureRes) {
      config.setString("texture-res", "auto");
    }
    director->setContentScaleFactor(plan.contentScale);
    m_startupLines.insert(m_startupLines.end(), plan.logLines.begin(), plan.logLines.end());
    // The art folders come first; the resource folder itself stays searched after them.
    prependSearchPaths(plan.searchPaths);

    scene = ax::Scene::create();
    if (scene == nullptr) {
      return false;
    }
    director->runWithScene(scene);

    options.modName = start.modName;
    options.settingsFolder = library;
    options.startupLines = m_startupLines;
    options.hdMode = plan.hdMode;
    options.contentScale = plan.contentScale;
    options.generalScale = plan.generalScale;
    // The device has a display and sound: the map is drawn and played through them.
    options.drawMap = true;
    options.audio = true;
    options.shell = &m_shell;
  }
  // A mod that cannot be built leaves the empty scene running (the composition says why).
  m_game = std::make_unique<core::Game>(options);
  if (m_game->isBuilt()) {
    // The battle screen's input handler drives the game each frame (the scheduler's first): its
    // simulation steps, then the in-game UI.
    m_windows = std::make_unique<ProgramWindows>(*m_game, scene, m_shell);
    // An external launcher may ask for another first window; then the network session logs in.
    if (!m_game->launcher().start()) {
      showStartWindow();
    }
    m_game->netSession().start();
  }
  return true;
}

void AppDelegate::showStartWindow() {
  vdl::utils::FirstProblem problem;
  m_windows->manager().showWindow(ProgramWindows::kStartWindow);
  if (m_windows->manager().isOpen(ProgramWindows::kStartWindow)) {
    return;
  }
  // Nothing to tap would be left: the person is told why, and closing the message ends the program.
  m_startProblem = "the start menu did not open: " +
                   (problem.text().empty() ? std::string("its window built nothing") : problem.text());
  m_shell.showMessage(std::string(vdl::utils::translate("The start menu could not be opened.")) + "\n" + problem.text(),
                      "exit();");
}

void AppDelegate::handleMemoryWarning() {
  if (m_game != nullptr && m_game->isBuilt()) {
    m_game->resources().freeResources(true);
  }
}

void AppDelegate::applicationDidEnterBackground() { ax::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { ax::Director::getInstance()->startAnimation(); }

bool AppDelegate::mayEnd() {
  return m_game == nullptr || !m_game->isBuilt() || m_game->session().mayLeave();
}

void AppDelegate::applicationWillTerminate() {
  // Closing the program leaves the battle as quitting it does: kept for Resume, with the screen's
  // own parts (the event log) still there to be saved with it. Kept again even when an earlier
  // mayEnd kept it: the battle may have gone on since (a refused end is not the last word).
  if (m_game != nullptr && m_game->isBuilt()) {
    m_game->session().keepForResume();
    // The battle goes now, with its windows still there to let go of it as a quit does: the
    // engine's caches its texts and pictures hold (the font atlases) end with the process's
    // statics, before the game that this global object keeps.
    m_game->session().closeScenario();
  }
  m_windows.reset();
}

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
