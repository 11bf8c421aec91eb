/*
 * Tests the base particle system, its render and the script-driven particle by watching what they
 * call. Small doubles either append a word to a shared string or change a particle's width by
 * steps that don't commute, so the final text or number shows the order of the calls as well as
 * how many there were. Components handed to a system are released by the test straight away, which
 * leaves the system's own reference to keep them alive.
 */
#include "particle3d/ParticleSystem3D.h"

#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scheduler.h"
#include "particle3d/FxParticle3D.h"

namespace particlesystem3dtest {

struct Log {
    std::string text;
};

struct CountingRender : ax::Particle3DRender {
    explicit CountingRender(Log* log) : log(log) {}
    void render(ax::Renderer*, const ax::Mat4&, ax::ParticleSystem3D*) override { log->text += "draw "; }
    void notifyStart() override {
        log->text += "start ";
        Particle3DRender::notifyStart();
    }
    Log* log;
};

// Adds one where DoublingAffector doubles, so the width tells the order: emitter first gives (1 +
// 1) * 2 = 4, affector first 1 * 2 + 1 = 3.
struct TaggingEmitter : ax::Particle3DEmitter {
    void updateEmitter(ax::Particle3D* particle, float) override { particle->width += 1; }
};

struct DoublingAffector : ax::Particle3DAffector {
    void updateAffector(ax::Particle3D* particle, float) override { particle->width *= 2; }
};

// The tests fill the pool with particles from plain new, so it is emptied here; a derived
// destructor runs before the base class's members are destroyed, so the pool still exists.
struct System : ax::ParticleSystem3D {
    ~System() override { _particlePool.deleteAll(); }
};

TEST(ParticleSystem3D, StateChangesFollowTheProtocol) {
    Log log;
    System system;
    auto* render = new CountingRender(&log);
    system.setRender(render);
    render->release();
    system.pauseSystem();
    EXPECT_EQ(system.getState(), ax::ParticleSystem3D::State::Stopped);
    system.resumeSystem();
    EXPECT_EQ(system.getState(), ax::ParticleSystem3D::State::Stopped);
    system.startSystem();
    // Starting a running system must not notify the render again, hence a single "start " in the
    // log.
    system.startSystem();
    EXPECT_EQ(log.text, "start ");
    system.resumeSystem();
    EXPECT_EQ(system.getState(), ax::ParticleSystem3D::State::Running);
    system.pauseSystem();
    EXPECT_EQ(system.getState(), ax::ParticleSystem3D::State::Paused);
    // Stopping works straight from Paused, and it also reaches the render, which ends up hidden.
    system.stopSystem();
    EXPECT_EQ(system.getState(), ax::ParticleSystem3D::State::Stopped);
    EXPECT_FALSE(render->isVisible);
}

TEST(ParticleSystem3D, RunningUpdateAppliesEmitterThenAffectorsAndOnlyWhenScheduled) {
    System system;
    auto* emitter = new TaggingEmitter;
    system.setEmitter(emitter);
    emitter->release();
    for (int i = 0; i < 2; ++i) {
        auto* affector = new DoublingAffector;
        system.addAffector(affector);
        system.addAffector(affector);  // a duplicate is ignored
        affector->release();
    }
    system.addAffector(nullptr);
    ASSERT_EQ(system.getAffectors().size(), 2u);
    EXPECT_EQ(system.getAffectors()[0]->particleSystem, &system);
    auto& pool = system.getParticlePool();
    // A particle has to be taken from the free ones before first() returns it and an update
    // touches it.
    pool.addFree(new ax::Particle3D);
    pool.takeFree();

    ax::Scheduler* scheduler = ax::Director::getInstance()->getScheduler();
    system.setScheduler(scheduler);
    system.onEnter();  // a node off the scene is scheduled paused
    scheduler->update(0.1f);  // not scheduled yet
    EXPECT_EQ(pool.first()->width, 1);
    system.startSystem();
    scheduler->update(0.1f);
    EXPECT_EQ(pool.first()->width, 8);  // (1 + 1) * 2 * 2
    system.pauseSystem();
    scheduler->update(0.1f);
    EXPECT_EQ(pool.first()->width, 8);
    system.stopSystem();
    // The direct call checks that update itself does nothing when stopped; the scheduler call
    // after it checks the scheduled route.
    system.update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(pool.first()->width, 8);
    // Balances the onEnter made by hand before the node is destroyed.
    system.onExit();
}

TEST(ParticleSystem3D, BaseSystemDrawsNothingBecauseItCountsNoParticles) {
    Log log;
    System system;
    auto* render = new CountingRender(&log);
    system.setRender(render);
    render->release();
    system.getParticlePool().addFree(new ax::Particle3D);
    system.getParticlePool().takeFree();
    system.startSystem();
    // The system runs and one particle is in use in the pool, yet no "draw " is logged.
    system.draw(nullptr, ax::Mat4(), 0);
    EXPECT_EQ(log.text, "start ");
    // The test gave up its own reference above, so render must not be used past this line.
    system.setRender(nullptr);
    EXPECT_EQ(system.getRender(), nullptr);
    system.stopSystem();
}

TEST(ParticleSystem3D, NewRenderStateDiffersFromItsFlagsUntilSet) {
    Log log;
    CountingRender render(&log);
    EXPECT_TRUE(render.isVisible);
    EXPECT_EQ(render.rendererScale, ax::Vec3(1, 1, 1));
    EXPECT_TRUE(render.depthTest);
    EXPECT_FALSE(render.depthWrite);
    EXPECT_FALSE(render.renderState._depthTestEnabled);
    EXPECT_FALSE(render.renderState._depthWriteEnabled);
    EXPECT_TRUE(render.renderState._blendEnabled);
    // The flag is already true here, so the setter must pass the value on to the render state even
    // when it changes nothing in the flag.
    render.setDepthTest(true);
    render.setDepthWrite(true);
    EXPECT_TRUE(render.renderState._depthTestEnabled);
    EXPECT_TRUE(render.renderState._depthWriteEnabled);

    CountingRender copy(&log);
    // Moves scale and visibility away from their defaults, so the copy can't match by having been
    // left alone.
    render.notifyRescaled(ax::Vec3(2, 3, 4));
    render.notifyStop();
    render.copyAttributesTo(&copy);
    EXPECT_FALSE(copy.isVisible);
    EXPECT_EQ(copy.rendererScale, ax::Vec3(2, 3, 4));
    EXPECT_TRUE(copy.depthWrite);
    EXPECT_EQ(copy.renderState.getModifiedBits(), render.renderState.getModifiedBits());
    EXPECT_EQ(copy.particleSystem, nullptr);
}

TEST(ParticleSystem3D, DefaultBlendIsSourceAlphaOverOneMinusSourceAlpha) {
    System system;
    EXPECT_EQ(system.getBlendFunc().src, ax::backend::BlendFactor::SRC_ALPHA);
    EXPECT_EQ(system.getBlendFunc().dst, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA);
}

// --- The script-driven record ---------------------------------------------------------------

struct CountingBehaviour : ax::FxBehaviour {
    // Clones share the counter and the log with their template, so alive is the number of
    // instances that exist at the moment.
    explicit CountingBehaviour(int* alive, std::string* log) : alive(alive), log(log) { ++*alive; }
    ~CountingBehaviour() override { --*alive; }
    FxBehaviour* clone() override {
        auto* copy = new CountingBehaviour(alive, log);
        // The new clone's only reference goes to the autorelease pool; whoever wants to keep it
        // must retain it before the pool is cleared.
        copy->autorelease();
        return copy;
    }
    void initParticleForEmission(ax::FxParticle3D* particle) override { *log += "emit" + std::to_string(particle->eventFlags) + " "; }
    void updateBehaviour(ax::FxParticle3D* particle, float) override {
        *log += "update" + std::to_string(particle->timeFraction) + " ";
    }
    void initParticleForExpiration(ax::FxParticle3D* particle) override {
        *log += "expire" + std::to_string(particle->eventFlags) + " ";
    }
    int* alive;
    std::string* log;
};

TEST(FxParticle3D, DimensionsAndSpeed) {
    ax::FxParticle3D particle;
    // Zero leaves a side at its default of 1. The radius is half the largest side, 4 / 2 = 2, and
    // not half the diagonal, which would be about 2.12.
    particle.setOwnDimensions(0, 4, 0);
    EXPECT_TRUE(particle.ownDimensions);
    EXPECT_EQ(particle.width, 1);
    EXPECT_EQ(particle.height, 4);
    EXPECT_EQ(particle.depth, 1);
    EXPECT_EQ(particle.radius, 2);

    struct Case {
        float initialVelocity, scaledLength, directionLength, speed;
    };
    // Speed is velocity * direction length / scaled length: 5 * 2 / 4 = 2.5. A scaled length of 0
    // skips the division, giving 5 * 2 = 10.
    const Case cases[] = {{5, 0, 2, 10}, {5, 4, 2, 2.5f}, {0, 1, 3, 0}};
    for (const Case& c : cases) {
        ax::FxParticle3D moving;
        moving.initialVelocity = c.initialVelocity;
        moving.initialScaledDirectionLength = c.scaledLength;
        moving.direction = ax::Vec3(0, c.directionLength, 0);
        EXPECT_FLOAT_EQ(moving.calculateVelocity(), c.speed);
    }
}

TEST(FxParticle3D, LifeEventsReachEveryBehaviourWithTheFlagsSetFirst) {
    int alive = 0;
    std::string log;
    {
        auto* behaviour = new CountingBehaviour(&alive, &log);
        ax::FxParticle3D particle;
        struct Entity : ax::Object {} entity;
        particle.particleEntity = &entity;
        // The same template twice gives two clones; duplicates are kept here, unlike in
        // addAffector.
        particle.copyBehaviours({behaviour, behaviour});
        behaviour->release();
        // Drops the pool's references, so only clones the particle has retained survive.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(particle.behaviours.size(), 2u);
        EXPECT_EQ(alive, 2);  // the template is gone, the clones stay

        // Leaves stale state behind on purpose: emission must replace the flags, not add to them.
        particle.eventFlags = ax::FxParticle3D::Collided | ax::FxParticle3D::Expired;
        particle.timeFraction = 0.5f;
        particle.frozen = true;
        particle.initForEmission();
        EXPECT_EQ(particle.eventFlags, ax::FxParticle3D::Emitted);
        EXPECT_FALSE(particle.frozen);
        EXPECT_EQ(particle.timeFraction, 0);

        particle.totalTimeToLive = 4;
        particle.timeToLive = 1;
        // The fraction is (4 - 1) / 4 = 0.75. Process doesn't take the 0.1 off timeToLive first,
        // which would give 0.775.
        particle.process(0.1f);
        EXPECT_FLOAT_EQ(particle.timeFraction, 0.75f);
        particle.initForExpiration();
        // Flag value 2 is Emitted alone and 3 is that plus the expiry bit, so the flags are set
        // before the behaviours are called.
        EXPECT_EQ(log, "emit2 emit2 update0.750000 update0.750000 expire3 expire3 ");
        // The particle only points at its entity and takes no reference.
        EXPECT_EQ(entity.getReferenceCount(), 1u);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace particlesystem3dtest
