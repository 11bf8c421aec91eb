/*
 * Exercises the particle system as a whole: reading settings from scripts, loading materials,
 * creating, cloning, starting, pausing, stopping and stepping. Script tests compile text or files
 * into nodes, translate them into a system and look at its children, the techniques; behaviour
 * tests build an empty system by hand and plug in the emitters, affectors, observers and renders
 * of the test helpers. Steps come either from direct update calls or through the director's
 * scheduler, which the Running helper drives. Systems are reference counted, so a test must keep
 * the ones that outlive a pool drain. The material and script caches, the search paths and the
 * list of walked folders are process-wide, and the tests put them back after use.
 */
#include "particle3d/FxParticleSystem3D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScriptText.h"
#include "TestComponents.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scheduler.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxScriptCompiler.h"
#include "platform/FileUtils.h"

namespace fxparticlesystem3dtest {

using particle3dtest::adopt;
using particle3dtest::Journal;
using particle3dtest::TestAffector;
using particle3dtest::TestEmitter;
using particle3dtest::TestObserver;
using particle3dtest::TestRender;
using System = ax::FxParticleSystem3D;
using State = ax::ParticleSystem3D::State;

// The variable must be set, because a null pointer cannot become a std::string, and its value must
// end with a slash, because callers append relative paths directly.
std::string testData() { return std::getenv("VANDREL_TEST_DATA"); }

// Kept systems outlive TearDown: gtest runs it first and destroys the fixture's members
// afterwards, so the systems are released once the pool is drained and the caches are purged.
class FxParticleSystem3DTest : public testing::Test {
protected:
    // Drains the pool so that objects nobody kept go now, then empties the particle caches, so
    // that the next test compiles its scripts and loads its materials itself.
    void TearDown() override {
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::purgeFxCaches();
    }

    // A system kept alive by the test until the fixture ends.
    System* keep(System* system) {
        // This reference is the one that Releaser gives back; it also lets the system survive a
        // drain of the autorelease pool in the middle of a test.
        system->retain();
        _kept.emplace_back(system);
        return system;
    }

    // A reference-counted object must be released and not deleted, since its parent or the pool
    // may still hold references.
    struct Releaser {
        void operator()(System* system) const { system->release(); }
    };
    std::vector<std::unique_ptr<System, Releaser>> _kept;
};

// Runs the compiled text through the translator without a file or a cached script. Top-level nodes
// are collected until top() returns null, and the caller has to keep the result if it is to
// survive a pool drain.
System* translated(particle3dtest::ScriptText& script) {
    System* system = System::createEmpty();
    ax::FxAbstractNodeList nodes;
    for (size_t i = 0; script.top(i); ++i) nodes.push_back(script.top(i));
    ax::FxTranslateManager::getInstance()->translateParticleSystem(system, nodes);
    return system;
}

// The cast is unchecked, so the child at this index must be a system. A ribbon trail's extra node
// among the children would not qualify.
System* technique(System* system, size_t index) {
    return static_cast<System*>(system->getChildren().at(static_cast<ssize_t>(index)));
}

// Pairs valid lines with malformed ones. The second scale line has two values where three are
// needed, so 1 2 3 from the first must survive it.
TEST_F(FxParticleSystem3DTest, SystemAndTechniqueLines) {
    ASSERT_TRUE(ax::FxMaterialCache::getInstance()->loadMaterials(testData() + "particle3d/materials/looks.material"));
    particle3dtest::ScriptText script(R"(
system Fx
{
    scale 1 2 3
    scale 9 9
    scale_velocity 2
    keep_local true
    technique Same
    {
        visual_particle_quota 7
        emitted_system_quota 5
        emitted_technique_quota 6
        emitted_emitter_quota 4
        material Add
        max_velocity 3
        position 1 2 3
        default_particle_width 4
        enabled false
    }
    technique Same
    {
        visual_particle_quota -1
        emitted_emitter_quota 1025
        emitted_technique_quota 4294967295
        material Unknown
    }
    technique
    {
        visual_particle_quota 65536
        emitted_emitter_quota 1024
        emitted_technique_quota 0
    }
}
)");
    System* system = keep(translated(script));
    EXPECT_EQ(system->getName(), "Fx");
    EXPECT_EQ(system->getScaleX(), 1);
    EXPECT_EQ(system->getScaleY(), 2);
    EXPECT_EQ(system->getScaleZ(), 3);
    EXPECT_EQ(system->getScaleVelocity(), 2);
    EXPECT_TRUE(system->isKeepLocal());
    ASSERT_EQ(system->getChildrenCount(), 3u);

    struct Case {
        const char* name;
        uint32_t visual, emitters, techniques;
        ax::backend::BlendFactor source, destination;
        const char* material;
    };
    using F = ax::backend::BlendFactor;
    // The second row shows what refused or absent lines leave behind: 500 particles, 50 emitters,
    // 10 techniques and alpha blending. The caps themselves are accepted, as the third row shows
    // with 65536 and 1024, while 1025 is refused. Zero is a valid quota. In the first row the 6
    // comes from emitted_technique_quota, not from the 5 on the emitted_system_quota line before
    // it. A material that is not found still leaves its name on the technique.
    const Case cases[] = {
        {"Same", 7, 4, 6, F::ONE, F::ONE, "Add"},
        // Quotas beyond the caps (a -1 reads as 4294967295) are refused like unreadable values.
        {"Same", 500, 50, 10, F::SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA, "Unknown"},
        {"", 65536, 1024, 0, F::SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        System* t = technique(system, i);
        EXPECT_EQ(t->getName(), c.name);
        EXPECT_EQ(t->getParticleQuota(), c.visual);
        EXPECT_EQ(t->getEmittedEmitterQuota(), c.emitters);
        EXPECT_EQ(t->getEmittedSystemQuota(), c.techniques);
        EXPECT_EQ(t->getBlendFunc().src, c.source);
        EXPECT_EQ(t->getBlendFunc().dst, c.destination);
        EXPECT_EQ(t->getMaterialName(), c.material);
    }
    System* first = technique(system, 0);
    EXPECT_EQ(first->getMaxVelocity(), 3);
    EXPECT_EQ(first->getPosition3D(), ax::Vec3(1, 2, 3));
    EXPECT_EQ(first->getDefaultParticleWidth(), 4);
    // The script sets only the width, so the height must stay at its default of 50.
    EXPECT_EQ(first->getDefaultParticleHeight(), 50);
    EXPECT_FALSE(first->isEnabled());
}

// A ribbon trail's render puts its node beside its technique, among the system's children, and
// takes it away when the technique un-prepares: a restart, and the system's end, while the trails
// draw walk the techniques safely.
TEST_F(FxParticleSystem3DTest, AnEffectDrawingTrailsRestartsAndGoesSafely) {
    // The file utilities are shared by the whole process, so the old search paths are saved here
    // and put back at the end.
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({testData()});
    System* system = System::create(testData() + "particle3d/scripts/trail.pfx");
    ASSERT_NE(system, nullptr);
    // Retained by hand and not with keep(), because the test itself must drop the last reference
    // below. Without this retain the first pool drain in frame() would already destroy the system.
    system->retain();
    system->startSystem();
    System* ribbons = technique(system, 0);
    // Each frame ends with the autorelease pool drained: the trails' node then lives only by the
    // references of its render and its parent.
    const auto frame = [ribbons] {
        ribbons->update(0.1f);
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
    };
    frame();
    ASSERT_EQ(system->getChildrenCount(), 2u) << "the trails' node beside the technique";
    // Starting a running system restarts it. The render un-prepares and takes its node away, so
    // the count falls from 2 to 1 until the next frame prepares it again.
    system->startSystem();
    EXPECT_EQ(system->getChildrenCount(), 1u);
    EXPECT_EQ(ribbons->getState(), State::Running);
    frame();
    ASSERT_EQ(system->getChildrenCount(), 2u);
    // The last reference goes while the trails' node is still a child, so the render removes a
    // sibling from the list of children during the system's own teardown.
    system->release();
    files->setSearchPaths(searchPaths);
}

// Creating a system from a script also loads the materials of the folder beside it, and each such
// folder is remembered. The cache is emptied between creations, so a material found afterwards
// could only come from another walk.
TEST_F(FxParticleSystem3DTest, MaterialFolderBesideTheScriptsIsWalkedOnce) {
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({testData()});
    const std::string scripts = testData() + "particle3d/walk/effects/scripts/";

    System* spark = keep(System::create(scripts + "spark.pu"));
    ASSERT_NE(spark, nullptr);
    // ONE differs from the default source factor SRC_ALPHA, so it proves that the material was
    // loaded and applied.
    EXPECT_EQ(technique(spark, 0)->getBlendFunc().src, ax::backend::BlendFactor::ONE);
    // Forget the materials: a second script of the same folder must not bring them back.
    ax::FxMaterialCache::destroyInstance();
    ASSERT_NE(keep(System::create(scripts + "ember.pu")), nullptr);
    EXPECT_EQ(ax::FxMaterialCache::getInstance()->getMaterial("WalkAdd"), nullptr);

    // Outside the resource roots nothing is walked, even on a first visit.
    ax::FxParticleSystem3D::purgeLoadedMaterialFolders();
    // The new root does not contain the scripts folder. The purge just before makes this a first
    // visit again, so the missing material is due to the root and not to the memory of an earlier
    // walk.
    files->setSearchPaths({testData() + "particle3d/materials/"});
    ASSERT_NE(keep(System::create(scripts + "ember.pu")), nullptr);
    EXPECT_EQ(ax::FxMaterialCache::getInstance()->getMaterial("WalkAdd"), nullptr);
    files->setSearchPaths(searchPaths);
}

// The director's reset forgets every particle cache: the next system compiles its script again,
// walks its material folder again and finds its materials anew.
TEST_F(FxParticleSystem3DTest, TheDirectorsResetForgetsScriptsMaterialsAndWalkedFolders) {
    const std::string scripts = testData() + "particle3d/walk/effects/scripts/";
    // Sets the search paths on every call, so that the creation after the reset does not depend on
    // paths set before it.
    auto createSpark = [&] {
        ax::FileUtils::getInstance()->setSearchPaths({testData()});
        return keep(System::create(scripts + "spark.pu"));
    };
    ASSERT_NE(createSpark(), nullptr);
    ASSERT_NE(ax::FxMaterialCache::getInstance()->getMaterial("WalkAdd"), nullptr);
    // The flag is an output of compile(). It starts as true, so the false asserted below must have
    // been written by the call; after the reset it starts as false and has to turn true.
    bool first = true;
    ax::FxScriptCompiler::getInstance()->compile(scripts + "spark.pu", first);
    ASSERT_FALSE(first) << "cached before the reset";

    ax::Director::getInstance()->reset();

    EXPECT_EQ(ax::FxMaterialCache::getInstance()->getMaterial("WalkAdd"), nullptr);
    ax::FxScriptCompiler::getInstance()->compile(scripts + "spark.pu", first);
    EXPECT_TRUE(first) << "compiled again after the reset";
    ASSERT_NE(createSpark(), nullptr);
    EXPECT_NE(ax::FxMaterialCache::getInstance()->getMaterial("WalkAdd"), nullptr) << "the folder is walked again";
    // The last kept system is the one created after the reset, so this checks the newly loaded
    // material and not the blending of the first system.
    EXPECT_EQ(technique(_kept.back().get(), 0)->getBlendFunc().src, ax::backend::BlendFactor::ONE);
}

// A script that cannot be read gives null, while one that yields nodes but no technique still
// gives a system, with no children. The second argument names a material file, which is loaded
// even then.
TEST_F(FxParticleSystem3DTest, CreationFailsOnlyWithoutNodes) {
    const std::string scripts = testData() + "particle3d/walk/effects/scripts/";
    EXPECT_EQ(System::create(scripts + "missing.pu"), nullptr);
    System* unnamed = System::create(scripts + "unnamed.pu", testData() + "particle3d/materials/looks.material");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getChildrenCount(), 0u);
    EXPECT_NE(ax::FxMaterialCache::getInstance()->getMaterial("Add"), nullptr);
}

// Pools of emitted emitters are keyed by the name of the emitter they hold, so two parents that
// both emit "child" must end up with one entry.
TEST_F(FxParticleSystem3DTest, EmittersOfOneNameShareOnePool) {
    System* system = keep(System::createEmpty());
    auto* carried = adopt(new TestEmitter("child", 0));
    carried->markedForEmission = true;
    system->addEmitter(carried);
    for (int i = 0; i < 2; ++i) {
        auto* emitter = adopt(new TestEmitter("parent", 0));
        emitter->emitsKind = ax::FxParticle3D::Emitter;
        emitter->emitsName = "child";
        emitter->emittedEmitter = carried;
        system->addEmitter(emitter);
    }
    system->addEmitter(carried);  // a duplicate is ignored
    // The carried emitter and the two parents make 3. A lookup by name returns the first match,
    // which is index 1 because the carried emitter was added first, and an empty name matches
    // nothing.
    EXPECT_EQ(system->getEmitters().size(), 3u);
    EXPECT_EQ(system->findEmitter("parent"), system->getEmitters()[1]);
    EXPECT_EQ(system->findEmitter(""), nullptr);
    system->prepare();
    auto& pools = system->getEmittedEmitterPools();
    ASSERT_EQ(pools.size(), 1u);
    // 100 is twice the default quota of 50, one share for each of the two parents. Nothing has
    // been emitted yet, so every entry is still inactive, as are the 500 of the visual pool.
    EXPECT_EQ(pools.at("child").getUnActiveDataList().size(), 100u);
    EXPECT_EQ(system->getVisualPool().getUnActiveDataList().size(), 500u);
}

// Puts a system on the director's scheduler for the length of a scope. The scheduler is set before
// onEnter, and the destructor calls onExit, so this object must go before the system is released;
// as a local beside a kept system it does.
struct Running {
    explicit Running(System* system) : system(system), scheduler(ax::Director::getInstance()->getScheduler()) {
        system->setScheduler(scheduler);
        system->onEnter();
    }
    ~Running() { system->onExit(); }
    // Ticks the shared scheduler, so anything else scheduled on it advances too.
    void frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) scheduler->update(dt);
    }
    System* system;
    ax::Scheduler* scheduler;
};

// The 0.35 s of life lose 0.1 per frame: 0.25 after the first, then 0.15 and 0.05, which is too
// little for the fourth. The fifth frame finds no particle left and winds down.
TEST_F(FxParticleSystem3DTest, StoppedSystemWindsDownWhenTheLastParticleExpires) {
    Journal journal;
    System* system = keep(System::createEmpty());
    auto* emitter = adopt(new TestEmitter("e", 2, &journal));
    emitter->timeToLive = 0.35f;
    system->addEmitter(emitter);
    system->addObserver(adopt(new TestObserver(&journal)));
    system->setRender(adopt(new TestRender(&journal)));
    Running running(system);
    system->startSystem();
    running.frames(1);
    EXPECT_EQ(system->getAliveParticleCount(), 2);
    system->stopSystem();
    // Drops the entries made while starting and running, so that the text compared below holds
    // just the stops, in their order: render, observer, emitter.
    journal.text.clear();
    running.frames(2);  // ages 0.1 and 0.2: still alive, nothing new
    EXPECT_EQ(system->getAliveParticleCount(), 2);
    running.frames(2);  // they expire, then the next frame winds down
    EXPECT_EQ(system->getAliveParticleCount(), 0);
    EXPECT_EQ(journal.text, "render stop observer stop emitter stop ");
    const int observed = journal.observed;
    running.frames(3);
    EXPECT_EQ(journal.observed, observed);  // unscheduled
    EXPECT_FALSE(system->isPrepared());
}

// Only the child is on the scheduler; the parent is never entered. Pause, resume and start are
// called on the parent and have to reach the child through the list of children.
TEST_F(FxParticleSystem3DTest, PauseReachesChildrenAndRestartReleasesParticles) {
    System* system = keep(System::createEmpty());
    System* child = System::createEmpty();
    system->addChild(child);
    child->addEmitter(adopt(new TestEmitter("e", 3)));
    Running running(child);
    child->startSystem();
    running.frames(1);
    EXPECT_EQ(child->getAliveParticleCount(), 3);

    system->pauseSystem();  // the parent is stopped and stays so
    EXPECT_EQ(system->getState(), State::Stopped);
    EXPECT_EQ(child->getState(), State::Paused);
    system->resumeSystem();
    EXPECT_EQ(child->getState(), State::Running);

    system->startSystem();  // restarts the running child: its pools are released
    EXPECT_EQ(child->getParentSystem(), system);
    EXPECT_EQ(child->getAliveParticleCount(), 0);
    running.frames(1);
    EXPECT_EQ(child->getAliveParticleCount(), 3);
}

// Clones must be deep: a component shared by both systems would be stepped twice and would point
// back at only one of them.
TEST_F(FxParticleSystem3DTest, CloneCopiesSettingsComponentsAndTechniques) {
    Journal journal;
    System* system = keep(System::createEmpty());
    System* child = System::createEmpty();
    system->addChild(child);
    child->setName("T");
    child->setMaxVelocity(4);
    child->setParticleQuota(12);
    child->addEmitter(adopt(new TestEmitter("e", 1)));
    child->addAffector(adopt(new TestAffector));
    child->setRender(adopt(new TestRender(&journal)));
    System* copy = keep(system->clone());
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    System* copied = technique(copy, 0);
    EXPECT_EQ(copied->getName(), "T");
    EXPECT_EQ(copied->getMaxVelocity(), 4);
    EXPECT_EQ(copied->getParticleQuota(), 12u);
    ASSERT_EQ(copied->getEmitters().size(), 1u);
    EXPECT_NE(copied->getEmitters()[0], child->getEmitters()[0]);
    // The copied emitter must refer to the copied technique, or it would go on working for the
    // original.
    EXPECT_EQ(copied->getEmitters()[0]->particleSystem, copied);
    EXPECT_EQ(copied->getAffectors().size(), 1u);
    EXPECT_NE(copied->getRender(), nullptr);
    EXPECT_NE(copied->getRender(), child->getRender());
}

// --- The step -------------------------------------------------------------------------------------

TEST_F(FxParticleSystem3DTest, EmissionStopsAtTheQuotaAndRefillsFromExpiredParticles) {
    System* system = keep(System::createEmpty());
    auto* emitter = adopt(new TestEmitter("e", 600));
    emitter->timeToLive = 0.15f;
    system->addEmitter(emitter);
    auto* affector = adopt(new TestAffector);
    system->addAffector(affector);
    system->startSystem();
    system->update(0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 500);
    EXPECT_EQ(affector->processed, 500);
    // Every particle expires in the second step; expiry comes after that step's emission.
    system->update(0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0);
    system->update(0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 500);
    system->stopSystem();
}

// Four particles in one step start at shares 0, 1/4, 2/4 and 3/4 of it. With speed 1 × 2 × 3 = 6
// over 0.1 s the full path is 0.6, which gives offsets of 0, 0.15, 0.3 and 0.45.
TEST_F(FxParticleSystem3DTest, ParticlesEmittedInAStepAreSpreadAlongTheirPaths) {
    System* system = keep(System::createEmpty());
    system->setScale(2);
    system->setScaleVelocity(3);
    auto* emitter = adopt(new TestEmitter("e", 4));
    emitter->direction = ax::Vec3(1, 0, 0);
    system->addEmitter(emitter);
    system->startSystem();
    system->update(0.1f);
    const auto& active = system->getVisualPool().getActiveDataList();
    ASSERT_EQ(active.size(), 4u);
    // direction × scale × scaleVelocity × the particle's share of the step; no motion on top.
    const float expected[] = {0, 0.15f, 0.3f, 0.45f};
    size_t i = 0;
    for (const ax::Particle3D* particle : active) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(particle->position.x, expected[i++], 1e-6f);
    }
    // In the next step every one of them moves by 1 × 2 × 3 × 0.1.
    system->update(0.1f);
    auto it = active.begin();
    EXPECT_NEAR((*++it)->position.x, 0.15f + 0.6f, 1e-5f);
    system->stopSystem();
}

// Direction (0, 3, 4) has length 5 and is cut to 2, giving (0, 1.2, 1.6). The limit applies before
// the move: in 0.5 s the particle covers 0.6 and 0.8, not 1.5 and 2.
TEST_F(FxParticleSystem3DTest, SpeedLimitShortensTheDirection) {
    System* system = keep(System::createEmpty());
    system->setMaxVelocity(2);
    auto* emitter = adopt(new TestEmitter("e", 1));
    system->addEmitter(emitter);
    system->startSystem();
    system->update(0.1f);
    // Emission is switched off so that the particle edited by hand stays the only one.
    emitter->perStep = 0;
    auto* particle = static_cast<ax::FxParticle3D*>(system->getVisualPool().getActiveDataList().front());
    particle->direction = ax::Vec3(0, 3, 4);
    particle->initialVelocity = 5;
    particle->initialScaledDirectionLength = 5;
    system->update(0.5f);
    EXPECT_NEAR(particle->direction.length(), 2, 1e-6f);
    EXPECT_NEAR(particle->position.y, 1.2f * 0.5f, 1e-6f);
    EXPECT_NEAR(particle->position.z, 1.6f * 0.5f, 1e-6f);
    system->stopSystem();
}

// The first particle rises by 1 × 0.1 in the second step in both runs. Its x follows the system's
// move from 0 to 1 only when keepLocal is set.
TEST_F(FxParticleSystem3DTest, KeepLocalCarriesOlderParticlesWithTheSystem) {
    for (bool keepLocal : {false, true}) {
        SCOPED_TRACE(keepLocal);
        System* system = keep(System::createEmpty());
        system->setKeepLocal(keepLocal);
        auto* emitter = adopt(new TestEmitter("e", 1));
        emitter->direction = ax::Vec3(0, 1, 0);
        system->addEmitter(emitter);
        system->startSystem();
        system->update(0.1f);
        system->setPosition3D(ax::Vec3(1, 0, 0));
        system->update(0.1f);  // emits a second particle at the new place
        const auto& active = system->getVisualPool().getActiveDataList();
        ASSERT_EQ(active.size(), 2u);
        const ax::Vec3 older = active.front()->position;
        EXPECT_NEAR(older.x, keepLocal ? 1 : 0, 1e-6f);
        EXPECT_NEAR(older.y, 0.1f, 1e-6f);
        EXPECT_NEAR(active.back()->position.x, 0, 1e-6f);  // the emitter places it, not the system move
        system->stopSystem();
    }
}

// The two observations are the emitting step and the expiring one; the five paused updates add
// none.
TEST_F(FxParticleSystem3DTest, PausedParticlesDoNotAgeAndExpiryIsSeenOnce) {
    Journal journal;
    System* system = keep(System::createEmpty());
    auto* emitter = adopt(new TestEmitter("e", 1));
    emitter->timeToLive = 0.1f;
    system->addEmitter(emitter);
    system->addObserver(adopt(new TestObserver(&journal)));
    system->setRender(adopt(new TestRender(&journal)));
    system->startSystem();
    system->update(0.1f);  // lives through the step (timeToLive equals dt)
    emitter->perStep = 0;
    // The pointer stays usable after the expiry below, because the pool takes the particle back
    // instead of deleting it.
    auto* particle = static_cast<ax::FxParticle3D*>(system->getVisualPool().getActiveDataList().front());
    const float left = particle->timeToLive;
    system->pauseSystem();
    for (int i = 0; i < 5; ++i) system->update(0.1f);
    EXPECT_EQ(particle->timeToLive, left);
    system->resumeSystem();
    const ax::Vec3 before = particle->position;
    system->update(0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0);
    EXPECT_EQ(journal.observedExpired, 1);
    EXPECT_EQ(journal.observed, 2);
    EXPECT_EQ(journal.rendered, 1);  // not drawn in the step it expired
    // Expiry is decided before motion, so a particle does not move in the step that ends it.
    EXPECT_EQ(particle->position, before);
    system->stopSystem();
}

}  // namespace fxparticlesystem3dtest
