/*
 * Drives the director frame by frame through mainLoop with chosen time steps and checks scene
 * switches, time deltas, projection, events, reset and process end. JournalScene writes its life
 * cycle into a shared journal, so a test can compare the exact order of calls with a list. The
 * fixture connects a 480 x 320 view and records the deltas the scheduler hands out. Scene changes
 * are only requested by runWithScene and replaceScene; they take effect inside the next frame. The
 * autorelease pool drains at the end of a frame, which decides when unreferenced scenes are
 * deleted.
 */
#include "base/Director.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "base/AutoreleasePool.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "platform/GLViewImpl.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "platform/FileUtils.h"
#include "platform/EAGLView.h"

namespace {

// Points at the entries of the running test. It is a global because scenes also write to it from
// their destructors; while it is null, notes are dropped.
std::vector<std::string>* journal = nullptr;

// A scene that writes its life cycle and its render passes into the journal.
class JournalScene : public ax::Scene {
public:
  // The caller gets a scene owned by the autorelease pool. Unless the director or the caller
  // retains it, it dies when the pool next drains.
  static JournalScene* create(std::string name) {
    auto* scene = new JournalScene(std::move(name));
    scene->autorelease();
    return scene;
  }
  ~JournalScene() override { note("deleted"); }
  void onEnter() override {
    // The base class runs first, so the note is written once the scene has been entered; onExit
    // keeps the same order.
    ax::Scene::onEnter();
    note("onEnter");
  }
  void onEnterTransitionDidFinish() override { note("onEnterTransitionDidFinish"); }
  void onExitTransitionDidStart() override { note("onExitTransitionDidStart"); }
  void onExit() override {
    ax::Scene::onExit();
    note("onExit");
  }
  void cleanup() override { note("cleanup"); }
  // Queues one command instead of drawing at once. "render" in the journal shows that the scene
  // was visited, while drawnCount grows only when the renderer executes the command. The renderer
  // must not be null here.
  void render(ax::Renderer* renderer, const ax::Mat4&, const ax::Mat4*) override {
    note("render");
    command.setBeforeCallback([this] { ++drawnCount; });
    command.init(0.0f, ax::Mat4::IDENTITY, 0);
    renderer->addCommand(&command);
  }

  // A member and not a local, because the renderer is given its address and uses it after render
  // has returned.
  ax::CustomCommand command;
  int drawnCount = 0;

private:
  explicit JournalScene(std::string name) : _name(std::move(name)) {}
  void note(const std::string& what) const {
    if (journal != nullptr) {
      journal->push_back(_name + "." + what);
    }
  }
  std::string _name;
};

class DirectorTest : public ::testing::Test {
protected:
  // The journal is set before anything that could write to it. The per-frame callback records each
  // delta the scheduler passes on, so the size of deltas is also the number of updates.
  void SetUp() override {
    journal = &entries;
    director = ax::Director::getInstance();
    view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    director->getScheduler()->schedulePerFrame([this](float dt) { deltas.push_back(dt); }, this, 0, false);
  }
  void TearDown() override {
    // Destroying the director can delete scenes, which still write to the journal, so the pointer
    // is cleared only afterwards. The entries vector is a fixture member and is still alive at
    // this point.
    ax::Director::destroyInstance();
    journal = nullptr;
  }

  ax::Director* director = nullptr;
  ax::GLViewImpl* view = nullptr;
  std::vector<std::string> entries;
  std::vector<float> deltas;
};

TEST_F(DirectorTest, ViewGivesWindowSizeAndDefaults) {
  EXPECT_EQ(director->getWinSize().width, 480.0f);
  EXPECT_EQ(director->getWinSize().height, 320.0f);
  EXPECT_EQ(director->getProjection(), ax::Director::Projection::_3D);
  EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_EQ(director->getRenderer()->getDepthCompareFunction(), ax::backend::CompareFunction::LESS_EQUAL);
  EXPECT_FALSE(director->getRenderer()->getDepthTest());
}

TEST_F(DirectorTest, DeltaRules) {
  director->runWithScene(ax::Scene::create());
  director->mainLoop(0.5f);    // first frame after startAnimation: 0
  director->mainLoop(-1.0f);   // negative: 0
  director->mainLoop(100.0f);  // no upper clamp
  director->pause();
  director->mainLoop(0.1f);  // paused: no update at all
  director->resume();
  director->mainLoop(0.25f);  // first frame after resume: 0
  director->mainLoop(0.25f);
  EXPECT_EQ(deltas, (std::vector<float>{0.0f, 0.0f, 100.0f, 0.0f, 0.25f}));
  // Six loops but five deltas: the paused frame is counted even though it updates nothing.
  EXPECT_EQ(director->getTotalFrames(), 6u);
}

TEST_F(DirectorTest, FrameDrawsClearThenSceneInOrderAndDrainsPool) {
  auto* scene = JournalScene::create("a");
  director->runWithScene(scene);
  int deleted = 0;
  // Counts its own deletion. The pool holds the only reference, so the count reaches 1 exactly
  // when the pool drains.
  struct Probe : ax::Object {
    explicit Probe(int* d) : d(d) {}
    ~Probe() override { ++*d; }
    int* d;
  };
  (new Probe(&deleted))->autorelease();
  director->mainLoop(0.016f);
  EXPECT_EQ(deleted, 1);

  EXPECT_EQ(entries, (std::vector<std::string>{"a.onEnter", "a.onEnterTransitionDidFinish", "a.render"}));
  // One execution and one batch show that the queued command was drawn once, not merely added.
  EXPECT_EQ(scene->drawnCount, 1);
  EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
  // The clear reached the view: its drawable, transparent until drawn into, is opaque now.
  const auto* native = static_cast<ax::EAGLView*>(view->getEAGLView());
  // The lowest byte of the pixel is its alpha, so 0xff means opaque.
  EXPECT_EQ(native->getDrawable().getPixel(0, 0) & 0xffu, 0xffu);
}

TEST_F(DirectorTest, StoppedAnimationNeitherDrawsNorDrains) {
  director->runWithScene(JournalScene::create("a"));
  director->mainLoop(0.016f);
  director->stopAnimation();
  ax::Scene* pending = ax::Scene::create();
  // The extra reference keeps the scene alive even if the pool were to drain, so the check below
  // can fail cleanly instead of looking at a dead object.
  pending->retain();
  const uint32_t frames = director->getTotalFrames();
  director->mainLoop(0.016f);
  // While stopped, the loop returns without counting a frame, and the scene still in the pool
  // shows that nothing was drained either.
  EXPECT_EQ(director->getTotalFrames(), frames);
  EXPECT_TRUE(ax::PoolManager::getInstance()->isObjectInPools(pending));
  pending->release();
  director->startAnimation();
  director->mainLoop(0.016f);
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, ReplaceSceneTwiceBeforeTheNextFrame) {
  director->runWithScene(JournalScene::create("a"));
  director->mainLoop(0.016f);
  // Drops what the first frame of "a" wrote, so the list below covers just the switch.
  entries.clear();
  director->replaceScene(JournalScene::create("b"));
  // "c" pushes "b" out of the pending place. As "b" never ran, it gets cleanup at once and neither
  // enter nor exit calls. "a" leaves only in the next frame and is deleted on the spot, since the
  // pool gave up its reference in the first frame.
  director->replaceScene(JournalScene::create("c"));
  director->mainLoop(0.016f);
  // b, made this frame, lives until the pool drains at the end of the frame.
  EXPECT_EQ(entries, (std::vector<std::string>{"b.cleanup", "a.onExitTransitionDidStart", "a.onExit", "a.cleanup",
                                               "a.deleted", "c.onEnter", "c.onEnterTransitionDidFinish", "c.render",
                                               "b.deleted"}));
}

TEST_F(DirectorTest, FirstSceneSwitchCleansNothingAndReplacingThePendingSceneIsANoOp) {
  auto* scene = JournalScene::create("a");
  director->runWithScene(scene);
  director->mainLoop(0.016f);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "a.cleanup"), 0);
  auto* next = JournalScene::create("b");
  director->replaceScene(next);
  // Without a check for the same scene, the second call would clean up "b" as if it had been
  // pushed out, and a cleaned scene would then start running.
  director->replaceScene(next);
  director->mainLoop(0.016f);
  EXPECT_EQ(director->getRunningScene(), next);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "b.cleanup"), 0);
}

TEST_F(DirectorTest, ProjectionNeedsAWindowSize) {
  // Starts again with a director that has no view. The pointer must be fetched anew, because the
  // one from SetUp is no longer valid, and the fixture's view should not be used after this
  // either.
  ax::Director::destroyInstance();
  director = ax::Director::getInstance();
  director->setProjection(ax::Director::Projection::_2D);  // no view, no size: ignored
  EXPECT_EQ(director->getProjection(), ax::Director::Projection::_3D);
  // The default mode is reported as 3D, but no matrix has been computed from it yet.
  EXPECT_EQ(director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), ax::Mat4::IDENTITY);

  director->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 200, 100)));
  director->setProjection(ax::Director::Projection::_2D);
  EXPECT_EQ(director->getProjection(), ax::Director::Projection::_2D);
  // The orthographic projection maps the window onto clip space.
  ax::Vec4 corner(200, 100, 0, 1);
  ax::Vec4 clip;
  // The window's far corner (200, 100) must land on (1, 1), the edge of clip space.
  director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).transformVector(corner, &clip);
  EXPECT_FLOAT_EQ(clip.x, 1.0f);
  EXPECT_FLOAT_EQ(clip.y, 1.0f);
  // convertToGL flips y: the view's top-left is the window's top-left in GL coordinates.
  const ax::Vec2 gl = director->convertToGL(ax::Vec2(0, 0));
  EXPECT_NEAR(gl.x, 0.0f, 1e-3f);
  // The view counts y downwards and GL upwards, so y = 0 becomes 100 - 0 = 100.
  EXPECT_NEAR(gl.y, 100.0f, 1e-3f);
}

TEST_F(DirectorTest, ThreeDProjectionShowsTheWholeWindowAtZero) {
  director->setProjection(ax::Director::Projection::_3D);
  // The eye distance follows from the window height: 320 / 1.1547005 is about 277.128.
  EXPECT_NEAR(director->getZEye(), 320.0f / 1.1547005f, 1e-3f);
  // The view's bottom-right corner must come back as x = 480 and y = 0. The perspective matrix has
  // to be inverted for this, so the tolerance is wider than in the orthographic test.
  const ax::Vec2 gl = director->convertToGL(ax::Vec2(480, 320));
  EXPECT_NEAR(gl.x, 480.0f, 0.05f);
  EXPECT_NEAR(gl.y, 0.0f, 0.05f);
}

TEST_F(DirectorTest, MatrixStacks) {
  ax::Mat4 translate;
  ax::Mat4::createTranslation(1, 2, 3, &translate);
  // The push saves the identity below; loadMatrix then replaces only the top entry, and the pop
  // brings the identity back. The texture stack is read in between to show that the stacks are
  // separate.
  director->pushMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  director->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, translate);
  EXPECT_EQ(director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), translate);
  EXPECT_EQ(director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE), ax::Mat4::IDENTITY);
  director->popMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  EXPECT_EQ(director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), ax::Mat4::IDENTITY);
}

TEST_F(DirectorTest, ContentScaleFactorScalesPixels) {
  director->setContentScaleFactor(2.0f);
  // The window size in points stays 480 x 320 and is multiplied by the factor: 480 * 2 = 960 and
  // 320 * 2 = 640.
  EXPECT_EQ(director->getWinSizeInPixels().width, 960.0f);
  EXPECT_EQ(director->getWinSizeInPixels().height, 640.0f);
}

TEST_F(DirectorTest, ResetRemovesSceneAndUpdates) {
  director->runWithScene(JournalScene::create("a"));
  director->mainLoop(0.016f);
  director->reset();
  EXPECT_EQ(director->getRunningScene(), nullptr);
  // The director held the last reference, as the pool had drained in the frame before, so the
  // reset deletes the scene at once.
  EXPECT_EQ(entries.back(), "a.deleted");
  EXPECT_FALSE(director->isValid());
  // The scheduler is driven directly, since a reset director runs no scene. The count stays at the
  // one delta from the frame before the reset.
  director->getScheduler()->update(0.1f);
  EXPECT_EQ(deltas.size(), 1u);  // the per-frame callback was removed
}

// The reset destroys the file utilities, and with them the shader folder the program manager
// added: the manager and the program-state registry go too and come back complete on next use,
// while a program state made before the reset still holds a working program.
TEST_F(DirectorTest, ResetRemakesTheProgramsAndTheirRegistry) {
  namespace backend = ax::backend;
  // Makes the manager before the reset, so that there is one for the reset to destroy.
  backend::ProgramManager::getInstance();
  // Created with new, so the test owns this reference across the reset and releases it at the end.
  auto* kept = new backend::ProgramState(backend::Program::getBuiltinProgram(backend::POSITION_UCOLOR));
  ASSERT_NE(kept->getProgram(), nullptr);
  // A custom mapping that the reset must forget.
  backend::ProgramStateRegistry::getInstance()->registerProgram(backend::POSITION_COLOR, 2, backend::POSITION_UCOLOR);

  director->reset();

  // Asked first after the reset, the registry already knows the built-in two-texture variants.
  backend::ProgramStateRegistry* registry = backend::ProgramStateRegistry::getInstance();
  EXPECT_EQ(registry->getProgramType(backend::POSITION_TEXTURE_COLOR, 2), backend::DUAL_SAMPLER);
  EXPECT_EQ(registry->getProgramType(backend::GRAY_SCALE, 2), backend::DUAL_SAMPLER_GRAY);
  // The lookup falls back to the type it was asked for, which shows that the mapping to
  // POSITION_UCOLOR went with the old registry.
  EXPECT_EQ(registry->getProgramType(backend::POSITION_COLOR, 2), backend::POSITION_COLOR) << "registered before";
  // The manager made again sets up the new file utilities.
  backend::ProgramManager::getInstance();
  const auto& paths = ax::FileUtils::getInstance()->getGivenSearchPaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), "axslc"), paths.end());
  // The caller owns the returned state and has to release it.
  backend::ProgramState* fresh = registry->newProgramState(backend::POSITION_TEXTURE_COLOR, 2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getProgram()->getProgramId(), backend::DUAL_SAMPLER);
  fresh->release();

  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const backend::UniformLocation colour = kept->getUniformLocation("u_color");
  EXPECT_TRUE(colour) << "the kept state's program outlives the manager that made it";
  // Writing a uniform uses the program's layout and the state's own storage, so it shows that both
  // survived the reset.
  kept->setUniform(colour, red, sizeof(red));
  kept->release();
}

TEST_F(DirectorTest, FrameDispatchesTheDirectorEventsInOrder) {
  ax::EventDispatcher* dispatcher = director->getEventDispatcher();
  for (const char* name :
       {ax::Director::EVENT_BEFORE_UPDATE, ax::Director::EVENT_AFTER_UPDATE, ax::Director::EVENT_BEFORE_DRAW,
        ax::Director::EVENT_BEFORE_SET_NEXT_SCENE, ax::Director::EVENT_AFTER_SET_NEXT_SCENE,
        ax::Director::EVENT_AFTER_VISIT, ax::Director::EVENT_AFTER_DRAW, ax::Director::EVENT_PROJECTION_CHANGED}) {
    // The name is captured by value, because the loop variable changes with each pass while the
    // listener lives on.
    dispatcher->addCustomEventListener(name, [this, name](ax::EventCustom* event) {
      entries.push_back(name);
      EXPECT_EQ(event->getUserData(), director);
    });
  }
  // Scheduled under &entries, because the fixture already has a per-frame callback under this.
  director->getScheduler()->schedulePerFrame([this](float) { entries.push_back("update"); }, &entries, 0, false);
  director->runWithScene(JournalScene::create("a"));
  director->mainLoop(0.016f);
  // The scene switch falls between before_draw and the scene's render, after the update, so a new
  // scene is drawn in its first frame without having been updated in it.
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "director_before_update", "update", "director_after_update", "director_before_draw",
                         "director_before_set_next_scene", "a.onEnter", "a.onEnterTransitionDidFinish",
                         "director_after_set_next_scene", "a.render", "director_after_visit", "director_after_draw"}));
  entries.clear();
  // The projection event is sent during the call itself; no frame is needed.
  director->setProjection(ax::Director::Projection::_2D);
  EXPECT_EQ(entries, (std::vector<std::string>{"director_projection_changed"}));
}

// Each library above the core installs the purge of its caches; the reset runs them all, in the
// order of the list, the particle effects' last. Uninstalled, a slot is skipped.
TEST_F(DirectorTest, ResetRunsTheInstalledCachePurgesInOrder) {
  using Cache = ax::Director::SceneGraphCache;
  // Static, because lambdas that turn into plain function pointers cannot capture a local. It is
  // cleared first since it keeps its contents if the test runs again in the same process.
  static std::vector<int> purged;
  purged.clear();
  // One function per slot, each recording its own index.
  static constexpr void (*purges[])() = {
      [] { purged.push_back(0); }, [] { purged.push_back(1); }, [] { purged.push_back(2); },
      [] { purged.push_back(3); }, [] { purged.push_back(4); }, [] { purged.push_back(5); },
  };
  // Adding a slot to the enum stops the build here until a function for it is added above.
  static_assert(std::size(purges) == ax::Director::kSceneGraphCacheCount);
  // Installed in reverse to show that the slot, not the moment of installing, gives the order.
  for (int i = ax::Director::kSceneGraphCacheCount - 1; i >= 0; --i) {
    ax::Director::setCachePurge(static_cast<Cache>(i), purges[i]);
  }
  // Empties slot 2, so the expected list jumps from 1 to 3.
  ax::Director::setCachePurge(Cache::FreeTypeLibrary, nullptr);
  director->reset();
  for (int i = 0; i < ax::Director::kSceneGraphCacheCount; ++i) {
    // The slots belong to the class and not to one director, so they are emptied to keep later
    // resets from calling these functions.
    ax::Director::setCachePurge(static_cast<Cache>(i), nullptr);
  }
  EXPECT_EQ(purged, (std::vector<int>{0, 1, 3, 4, 5}));
  // Ties the last index to the particle effects, so that adding a slot behind them fails here.
  EXPECT_EQ(static_cast<int>(Cache::ParticleEffects), ax::Director::kSceneGraphCacheCount - 1);
}

TEST_F(DirectorTest, ResetIsAnnouncedBeforeListenersGo) {
  int resets = 0;
  director->getEventDispatcher()->addCustomEventListener(ax::Director::EVENT_RESET, [&](ax::EventCustom* event) {
    ++resets;
    // Unlike the events sent during a frame, this one does not carry the director.
    EXPECT_EQ(event->getUserData(), nullptr);
  });
  director->reset();
  director->reset();
  // The first reset removes the listener after telling it, so the second one reaches nobody.
  EXPECT_EQ(resets, 1);
}

// The core runs without the libraries above it: with no render services installed the frame
// still updates, switches scenes and dispatches its events, and draws nothing. Services installed
// later give the director that exists its renderer and texture cache.
TEST(DirectorServicesTest, WithoutRenderServicesFramesRunAndDrawNothing) {
  // The services are shared by the whole process, so they are saved here and put back below. The
  // old director has to go first, since only one created after setServices({}) starts without a
  // renderer.
  const ax::DirectorServices installed = ax::Director::getServices();
  ax::Director::destroyInstance();
  ax::Director::setServices({});
  std::vector<std::string> entries;
  journal = &entries;
  ax::Director* director = ax::Director::getInstance();
  EXPECT_EQ(director->getRenderer(), nullptr);
  EXPECT_EQ(director->getTextureCache(), nullptr);
  director->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 480, 320)));
  int updates = 0;
  director->getScheduler()->schedulePerFrame([&updates](float) { ++updates; }, &updates, 0, false);
  director->getEventDispatcher()->addCustomEventListener(
      ax::Director::EVENT_AFTER_DRAW, [&entries](ax::EventCustom*) { entries.push_back("director_after_draw"); });
  director->runWithScene(JournalScene::create("a"));
  director->mainLoop(0.016f);
  director->mainLoop(0.016f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(director->getTotalFrames(), 2u);
  // There is no a.render: without a renderer the scene is entered but not asked to draw. The
  // second frame adds only its own after-draw event, as the scene is already running.
  EXPECT_EQ(entries, (std::vector<std::string>{"a.onEnter", "a.onEnterTransitionDidFinish", "director_after_draw",
                                               "director_after_draw"}));

  // The same director gets its renderer and texture cache here, without being made again.
  ax::Director::setServices(installed);
  EXPECT_NE(director->getRenderer(), nullptr);
  EXPECT_NE(director->getTextureCache(), nullptr);
  // Deletes the scene while the journal still points at the local entries; the pointer must be
  // cleared before they go out of scope.
  ax::Director::destroyInstance();
  journal = nullptr;
}

using DirectorDeathTest = DirectorTest;

TEST_F(DirectorDeathTest, EndTerminatesTheProcessAtTheNextFrameAfterFlushingFiles) {
  // In this style the child process starts the test program again and runs this test from the top,
  // so it has its own SetUp, view and director.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Parent and child both compute this path, so it must come out the same in each.
  const std::string path = ::testing::TempDir() + "vandrel-director-end-flush.txt";
  // SIGKILL ends a process without flushing stdio buffers, so "last words" can reach the file only
  // if the director flushes before it kills. If the process survived the frame, exit(0) would end
  // it normally and the expectation would fail.
  EXPECT_EXIT(
      {
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("last words", file);  // still in the stdio buffer
        director->runWithScene(ax::Scene::create());
        director->mainLoop(0.016f);
        director->stopAnimation();  // a pending end is acted on even while stopped
        director->end();
        director->mainLoop(0.016f);
        std::fputs(" never written", file);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  // The parent reads back what the child left behind. The missing second text also shows that the
  // child died within mainLoop.
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "last words");
  std::remove(path.c_str());
}

}  // namespace
