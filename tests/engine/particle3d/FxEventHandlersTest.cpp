/*
 * Runs particle event handlers directly, with and without an event particle, and checks their
 * effect on particles, affectors, techniques and whole systems. Most tests build a technique from
 * script lines, take a handler from its first observer and call handle() themselves instead of
 * waiting for an event. Handlers that name a component search the technique they are given and its
 * siblings, which needs a started system; placing particles also needs the target technique to
 * have taken a step first. The placement handler keeps the technique it found until that technique
 * unprepares, so several tests follow this link through copying, unpreparing and release. The rest
 * covers the script keywords and which observer a handler block joins.
 */
#include "particle3d/FxEventHandlers.h"

#include <gtest/gtest.h>

#include "ComponentFixture.h"
#include "TestComponents.h"
#include "particle3d/FxObservers.h"

namespace fxeventhandlerstest {

using particle3dtest::adopt;
using particle3dtest::componentAt;
using particle3dtest::TestEmitter;
using System = ax::FxParticleSystem3D;

// Counts the hooks an event handler runs, and the particles it is handed.
struct CountingAffector : ax::FxAffector {
    // Each hook appends its own word, so the text records the order of the calls as well as their
    // number.
    void preUpdateAffector(float) override { text += "pre "; }
    // A null particle leaves a visible "null" in the text instead of crashing, so a wrongly
    // forwarded one shows up in the comparison.
    void updatePUAffector(ax::FxParticle3D* particle, float) override { text += particle ? "particle " : "null "; }
    void postUpdateAffector(float) override { text += "post "; }
    std::string text;
};

class FxEventHandlersTest : public particle3dtest::ComponentFixture {
protected:
    // The handler of the first observer of a started technique made from the lines.
    template <typename T>
    T* handlerOf(System* t) {
        // Gives null when there is no observer, so a test can assert on the result. Only the first
        // observer is looked at.
        ax::FxObserver* observer = componentAt<ax::FxObserver>(t->getObservers());
        return observer ? componentAt<T>(observer->getEventHandlers()) : nullptr;
    }
    // Starts the parent system, not the technique alone; the technique must therefore already be a
    // child of a system.
    static void start(System* t) { static_cast<System*>(t->getParent())->startSystem(); }
};

TEST_F(FxEventHandlersTest, ExpireFreezeAndScaleNeedAParticle) {
    System* t = technique();
    ax::FxDoExpireEventHandler expire;
    ax::FxDoFreezeEventHandler freeze;
    ax::FxDoScaleEventHandler scale;
    // Nothing is expected of these calls except that they return: each handler has to tolerate a
    // missing particle.
    for (ax::FxEventHandler* handler : std::initializer_list<ax::FxEventHandler*>{&expire, &freeze, &scale}) {
        handler->handle(t, nullptr, 0.1f);
    }
    ax::FxParticle3D* p = particle({}, {10, 0, 0});
    expire.handle(t, p, 0.1f);
    freeze.handle(t, p, 0.1f);
    EXPECT_EQ(p->timeToLive, 0);
    EXPECT_TRUE(p->frozen);
    // Expiring set the life to 0, and scaling zero would show nothing. The particle is also still
    // frozen, which does not keep the handler from scaling it.
    p->timeToLive = 10;
    scale.handle(t, p, 0.5f);
    EXPECT_FLOAT_EQ(p->timeToLive, 9) << "0.2 × 0.5 of its remaining life";
    scale.setScaleType(ax::FxDoScaleEventHandler::Velocity);
    scale.handle(t, p, 0.5f);
    // Velocity grows where life shrinks: 10 + 10 × 0.2 × 0.5 = 11, against 10 - 1 = 9 above.
    EXPECT_EQ(p->direction, ax::Vec3(11, 0, 0));
}

// Observers that fire once a frame hand on no particle: the affector's step hooks still run, its
// per-particle update is not handed null.
TEST_F(FxEventHandlersTest, DoAffectorSkipsTheParticleUpdateWithoutAParticle) {
    System* t = technique();
    auto* affector = adopt(new CountingAffector);
    affector->name = "push";
    // The affector is off from the beginning, so every word in the text comes from the handler.
    affector->enabled = false;
    t->addAffector(affector);
    ax::FxDoAffectorEventHandler handler;
    handler.setForceAffector("push");
    handler.prePost = true;
    handler.handle(t, nullptr, 0.1f);
    handler.handle(t, particle(), 0.1f);
    handler.prePost = false;
    handler.handle(t, particle(), 0.1f);
    handler.handle(t, nullptr, 0.1f);
    // The four calls in order: null with prePost gives "pre post", a particle with prePost gives
    // "pre particle post", a particle without it gives "particle", and null without it gives
    // nothing.
    EXPECT_EQ(affector->text, "pre post pre particle post particle ") << "disabled affectors run too";
}

TEST_F(FxEventHandlersTest, ComponentsAreFoundInSiblingTechniques) {
    System* system = translate(R"(
system s
{
    technique first
    {
        observer OnEmission { handler DoEnableComponent { enable_component affector_component far false } }
    }
    technique second
    {
        affector Gravity far {}
        observer OnEmission watcher {}
    }
}
)");
    System* first = techniqueOf(system, 0);
    System* second = techniqueOf(system, 1);
    auto* enable = handlerOf<ax::FxDoEnableComponentEventHandler>(first);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->componentType, ax::FxComponentType::Affector);
    // Called before the system starts on purpose: the search does not reach the second technique
    // yet, so its affector stays enabled.
    enable->handle(first, nullptr, 0.1f);
    EXPECT_TRUE(second->getAffectors()[0]->enabled) << "without a parent system there are no siblings";
    system->startSystem();
    enable->handle(first, nullptr, 0.1f);
    EXPECT_FALSE(second->getAffectors()[0]->enabled);

    const std::pair<ax::FxComponentType, const char*> cases[] = {{ax::FxComponentType::Observer, "watcher"},
                                                                  {ax::FxComponentType::Technique, "first"}};
    // The same handler is pointed at other component types. It still carries the false from the
    // script, so each call switches its target off.
    for (const auto& [type, name] : cases) {
        enable->componentType = type;
        enable->componentName = name;
        enable->handle(first, nullptr, 0.1f);
    }
    EXPECT_FALSE(second->getObservers()[0]->isEnabled());
    EXPECT_FALSE(first->isEnabled()) << "a handler can switch its own technique";
}

TEST_F(FxEventHandlersTest, StopSystemStopsTheWholeSystem) {
    System* t = techniqueWith("observer OnEmission { handler DoStopSystem {} }");
    auto* stop = handlerOf<ax::FxDoStopSystemEventHandler>(t);
    ASSERT_NE(stop, nullptr);
    start(t);
    auto* system = static_cast<System*>(t->getParent());
    ASSERT_EQ(system->getState(), ax::ParticleSystem3D::State::Running);
    // The handler is given the technique, yet the parent system has to stop as well.
    stop->handle(t, nullptr, 0.1f);
    EXPECT_EQ(system->getState(), ax::ParticleSystem3D::State::Stopped);
    EXPECT_EQ(t->getState(), ax::ParticleSystem3D::State::Stopped);
}

// Each inherit flag takes one part of the event particle over; visual parts only between two
// visual particles. Particles the emitter emits on its own keep theirs.
TEST_F(FxEventHandlersTest, PlacedParticlesInheritWhatTheFlagsName) {
    struct Case {
        const char* lines;
        bool (*check)(const ax::FxParticle3D& placed);
    };
    // The first case shows the defaults: the position is inherited, the mass is not and stays 1
    // instead of 9. In the case with width and depth, the height keeps 1 although the event
    // particle has 3, so each dimension follows its own flag.
    const Case cases[] = {
        {"", [](const ax::FxParticle3D& p) { return p.position == ax::Vec3(5, 6, 7) && p.initialPosition == ax::Vec3(5, 6, 7) && p.mass == 1; }},
        {"inherit_position false", [](const ax::FxParticle3D& p) { return p.position == ax::Vec3(0, 0, 0); }},
        {"inherit_direction true", [](const ax::FxParticle3D& p) { return p.direction == ax::Vec3(0, 3, 0) && p.initialVelocity == 3; }},
        {"inherit_time_to_live true", [](const ax::FxParticle3D& p) { return p.timeToLive == 4 && p.totalTimeToLive == 8; }},
        {"inherit_mass true", [](const ax::FxParticle3D& p) { return p.mass == 9; }},
        {"inherit_colour true", [](const ax::FxParticle3D& p) { return p.color == ax::Vec4(1, 0, 0, 1); }},
        {"inherit_width true  inherit_depth true", [](const ax::FxParticle3D& p) { return p.width == 2 && p.height == 1 && p.depth == 4; }},
        {"inherit_texture_coord true", [](const ax::FxParticle3D& p) { return p.textureCoordsCurrent == 3; }},
        {"inherit_orientation true", [](const ax::FxParticle3D& p) { return p.orientation == ax::Quaternion(0, 1, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        System* t = techniqueWith(std::string("observer OnExpire { handler DoPlacementParticle { force_emitter spark  number_of_particles 5  ") +
                                  c.lines + " } }");
        auto* spark = adopt(new TestEmitter("spark", 0));
        t->addEmitter(spark);
        start(t);
        // The technique prepares at its first step, and the handler needs that before it can emit.
        // The emitter gives nothing of its own here, so the 5 counted below all come from the
        // handler.
        t->advance(0.1f);
        ax::FxParticle3D* event = particle({5, 6, 7}, {0, 3, 0});
        event->initialVelocity = 3;
        event->timeToLive = 4;
        event->totalTimeToLive = 8;
        event->mass = 9;
        event->color = ax::Vec4(1, 0, 0, 1);
        // Width, height and depth differ from one another, so a mix-up between them would fail the
        // check.
        event->width = 2;
        event->height = 3;
        event->depth = 4;
        event->textureCoordsCurrent = 3;
        event->orientation = ax::Quaternion(0, 1, 0, 0);
        auto* placement = handlerOf<ax::FxDoPlacementParticleEventHandler>(t);
        placement->handle(t, event, 0.1f);
        EXPECT_EQ(placement->targetTechnique, t);
        ASSERT_EQ(t->getAliveParticleCount(), 5);
        for (ax::Particle3D* placed : t->getVisualPool().getActiveDataList()) {
            EXPECT_TRUE(c.check(*static_cast<ax::FxParticle3D*>(placed)));
        }
        // The event particle is held only while handle() runs; a pointer kept longer would make
        // later emissions inherit from it.
        EXPECT_EQ(placement->baseParticle, nullptr);
        // On its own schedule the emitter places nothing at the event particle.
        t->emitImmediately(spark, 1);
        // The newest particle is the last in the active list. It starts at the origin even in the
        // cases that inherit the position.
        EXPECT_EQ(static_cast<ax::FxParticle3D*>(t->getVisualPool().getActiveDataList().back())->position, ax::Vec3(0, 0, 0));
    }
}

TEST_F(FxEventHandlersTest, PlacementSearchesItsEmitterInSiblingsAndCopiesSearchAgain) {
    System* system = translate(R"(
system s
{
    technique events { observer OnExpire { handler DoPlacementParticle { force_emitter spark } } }
    technique sparks {}
}
)");
    System* events = techniqueOf(system, 0);
    System* sparks = techniqueOf(system, 1);
    sparks->addEmitter(adopt(new TestEmitter("spark", 0)));
    system->startSystem();
    sparks->advance(0.1f);  // prepared at its first step
    auto* placement = handlerOf<ax::FxDoPlacementParticleEventHandler>(events);
    placement->handle(events, particle({1, 1, 1}), 0.1f);
    // handle() was given the events technique, but the particle is emitted where the emitter
    // lives. Without number_of_particles one is placed.
    EXPECT_EQ(placement->targetTechnique, sparks);
    EXPECT_EQ(sparks->getAliveParticleCount(), 1);
    ax::FxDoPlacementParticleEventHandler copy;
    placement->copyAttributesTo(&copy);
    // The copy takes the emitter's name but not the search result, as it may end up in another
    // system where the found technique would be wrong.
    EXPECT_FALSE(copy.found);
    EXPECT_EQ(copy.targetTechnique, nullptr);
    EXPECT_EQ(copy.forceEmitter, "spark");
}

// The handler listens to the technique of its emitter only while both are there: it lets go when
// that technique un-prepares, and when it goes itself, so no emission reaches a handler gone.
TEST_F(FxEventHandlersTest, PlacementLetsGoOfItsTechnique) {
    System* t = technique();
    t->addEmitter(adopt(new TestEmitter("spark", 0)));
    static_cast<System*>(t->getParent())->startSystem();
    t->advance(0.1f);
    auto* placement = adopt(new ax::FxDoPlacementParticleEventHandler);
    // Paired with the release() further down. Between the two the test holds the handler itself;
    // afterwards clearing the pool drops the last reference.
    placement->retain();
    placement->setForceEmitter("spark");
    placement->handle(t, particle(), 0.1f);
    ASSERT_TRUE(placement->found);
    t->unPrepare();
    EXPECT_FALSE(placement->found);
    EXPECT_EQ(placement->targetTechnique, nullptr);
    // Unpreparing undid the first step, so the technique steps again before the handler is used.
    t->advance(0.1f);
    placement->handle(t, particle(), 0.1f);
    ASSERT_EQ(placement->targetTechnique, t) << "searched again";
    placement->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();  // the handler is gone
    t->emitImmediately(t->getEmitters()[0], 3);
    // One particle from the second handle() call plus the 3 emitted here; the one placed before
    // the technique unprepared no longer counts.
    EXPECT_EQ(t->getAliveParticleCount(), 4);
}

TEST_F(FxEventHandlersTest, HandlerKeywords) {
    System* t = techniqueWith(R"(
    observer OnEmission
    {
        handler DoAffector a { force_affector push  pre_post true }
        handler DoEnableComponent { enable_component observer_component watcher }
        handler DoEnableComponent { enable_component no_component name false }
        handler DoScale { scale_type st_velocity  scale_fraction 2 }
        handler DoScale { scale_type sideways }
        handler DoPlacementParticle { number_of_particles 4  inherit_position false  inherit_height true }
        handler doexpire {}
    }
)");
    const auto& handlers = t->getObservers()[0]->getEventHandlers();
    // Seven blocks make six handlers, because "doexpire" in lower case matches no type.
    ASSERT_EQ(handlers.size(), 6u);
    auto* affector = componentAt<ax::FxDoAffectorEventHandler>(handlers, 0);
    EXPECT_EQ(affector->name, "a");
    EXPECT_EQ(affector->forceAffector, "push");
    EXPECT_TRUE(affector->prePost);
    auto* partly = componentAt<ax::FxDoEnableComponentEventHandler>(handlers, 1);
    EXPECT_EQ(partly->componentType, ax::FxComponentType::Observer) << "each value applies as it reads";
    EXPECT_EQ(partly->componentName, "watcher");
    // The third value is missing from the script, so the flag keeps its default of true.
    EXPECT_TRUE(partly->componentEnabled);
    auto* unknown = componentAt<ax::FxDoEnableComponentEventHandler>(handlers, 2);
    // The unknown type word leaves the default, Emitter, while the false after it is still
    // applied.
    EXPECT_EQ(unknown->componentType, ax::FxComponentType::Emitter);
    EXPECT_FALSE(unknown->componentEnabled);
    EXPECT_EQ(componentAt<ax::FxDoScaleEventHandler>(handlers, 3)->scaleType, ax::FxDoScaleEventHandler::Velocity);
    EXPECT_EQ(componentAt<ax::FxDoScaleEventHandler>(handlers, 3)->scaleFraction, 2);
    // "sideways" is no scale type, so the handler keeps its default.
    EXPECT_EQ(componentAt<ax::FxDoScaleEventHandler>(handlers, 4)->scaleType, ax::FxDoScaleEventHandler::TimeToLive);
    auto* placement = componentAt<ax::FxDoPlacementParticleEventHandler>(handlers, 5);
    EXPECT_EQ(placement->numberOfParticles, 4u);
    EXPECT_FALSE(placement->inheritPosition);
    EXPECT_TRUE(placement->inheritHeight);
}

}  // namespace fxeventhandlerstest

namespace fxeventhandlerstest {

// A "handler" block joins the observer whose block holds it, and nothing else: a named top-level
// block of any type stands for the system, and an "alias" block builds nothing.
TEST_F(FxEventHandlersTest, HandlersJoinOnlyTheObserverOfTheirBlock) {
    System* system = translate(R"(
observer OnEmission top
{
    handler DoExpire {}
}
system s
{
    alias shared
    {
        handler DoFreeze {}
    }
    technique t
    {
        observer OnClear { handler DoStopSystem {} }
    }
}
)");
    // The top-level observer block made no observer, so its DoExpire handler has nothing to join
    // and is dropped.
    EXPECT_EQ(system->getObservers().size(), 0u);
    System* t = techniqueOf(system);
    ASSERT_EQ(t->getObservers().size(), 1u);
    ax::FxObserver* observer = t->getObservers()[0];
    // A single handler shows that neither the DoExpire of the outer block nor the DoFreeze of the
    // alias slipped into this observer.
    ASSERT_EQ(observer->getEventHandlers().size(), 1u);
    EXPECT_EQ(observer->getEventHandlers()[0]->eventHandlerType, "DoStopSystem");
    EXPECT_EQ(observer->getEventHandlers()[0]->parentObserver, observer);
}

}  // namespace fxeventhandlerstest
