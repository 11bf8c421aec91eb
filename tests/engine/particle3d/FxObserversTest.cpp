/*
 * Checks when observers fire and what their scripts and copies contain. The observed helper starts
 * a technique with a test emitter and attaches a handler that records each event; frames then
 * advances the technique and fired counts the events. Other tests look at parsed properties
 * without starting anything, or call preUpdateObserver directly to see which frames observe. Each
 * call of observed replaces the technique, emitter and handler members, so the counts begin again
 * at zero.
 */
#include "particle3d/FxObservers.h"

#include <gtest/gtest.h>

#include "ComponentFixture.h"
#include "TestComponents.h"
#include "particle3d/FxEventHandlers.h"

namespace fxobserverstest {

using particle3dtest::adopt;
using particle3dtest::componentAt;
using particle3dtest::TestEmitter;
using System = ax::FxParticleSystem3D;
using Compare = ax::FxComparisonOperator;

// Records the particles it is handed (null for observers that fire once a frame).
struct CountingHandler : ax::FxEventHandler {
    // The pointers serve for counting and for comparison with null. They are not followed later,
    // since a particle may have expired by then.
    void handle(System*, ax::FxParticle3D* particle, float) override { handled.push_back(particle); }
    std::vector<ax::FxParticle3D*> handled;
};

class FxObserversTest : public particle3dtest::ComponentFixture {
protected:
    // A started technique of the script lines with an emitter "e" that emits perStep particles
    // living ttl seconds, and the observer at index with a counting handler.
    ax::FxObserver* observed(const std::string& lines, uint32_t perStep, float ttl = 10, size_t index = 0) {
        _technique = techniqueWith(lines);
        _emitter = adopt(new TestEmitter("e", perStep));
        _emitter->timeToLive = ttl;
        _technique->addEmitter(_emitter);
        // The script supplies the observer, so a refused script line shows up here as null. The
        // function then returns before anything is started.
        ax::FxObserver* observer = componentAt<ax::FxObserver>(_technique->getObservers(), index);
        EXPECT_NE(observer, nullptr) << lines;
        if (!observer) return nullptr;
        _handler = adopt(new CountingHandler);
        observer->addEventHandler(_handler);
        // The extra reference keeps the system alive for the duration of startSystem, and the
        // release restores the count afterwards.
        _technique->getParent()->retain();
        static_cast<System*>(_technique->getParent())->startSystem();
        _technique->getParent()->release();
        return observer;
    }
    // Advances the technique itself. With the default step, lifetimes and speeds in the tests
    // translate into tenths of a second per frame.
    void frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) _technique->advance(dt);
    }
    size_t fired() const { return _handler->handled.size(); }

    System* _technique = nullptr;
    TestEmitter* _emitter = nullptr;
    CountingHandler* _handler = nullptr;
};

TEST_F(FxObserversTest, TypeNamesAndBaseKeywords) {
    // Of the five blocks three survive: type names are matched with their case, so ontime is
    // dropped like the unknown OnNothing.
    System* t = techniqueWith(R"(
    observer OnTime first { enabled false  observe_particle_type emitter_particle  observe_interval 0.5  observe_until_event true }
    observer OnTime { observe_particle_type no_particle  enabled 0 }
    observer ontime {}
    observer OnNothing {}
    observer OnClear { handler DoExpire h {}  handler DoScale { scale_fraction 0.5 } handler DoNothing {} }
)");
    ASSERT_EQ(t->getObservers().size(), 3u);
    ax::FxObserver* first = t->getObservers()[0];
    EXPECT_EQ(first->name, "first");
    EXPECT_EQ(first->observerType, "OnTime");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(first->initialEnabled);
    EXPECT_TRUE(first->observeParticleTypeSet);
    EXPECT_EQ(first->observeParticleType, ax::FxParticle3D::Emitter);
    EXPECT_EQ(first->observeInterval, 0.5f);
    EXPECT_TRUE(first->observeIntervalSet);
    EXPECT_TRUE(first->observeUntilEvent);
    // Asking for no particle type leaves the filter unset, so that observer is not limited to a
    // type.
    EXPECT_FALSE(t->getObservers()[1]->observeParticleTypeSet);
    ax::FxObserver* clear = t->getObservers()[2];
    // The unknown DoNothing handler is dropped as well, and the unnamed DoScale keeps its place as
    // the second.
    ASSERT_EQ(clear->getEventHandlers().size(), 2u);
    EXPECT_EQ(clear->getEventHandlers()[0]->name, "h");
    EXPECT_EQ(clear->getEventHandlers()[0]->parentObserver, clear);
    EXPECT_EQ(static_cast<ax::FxDoScaleEventHandler*>(clear->getEventHandlers()[1])->scaleFraction, 0.5f);
    // A start copies the initial value back, and that value was recorded as false when the script
    // was read.
    first->notifyStart();
    EXPECT_FALSE(first->isEnabled()) << "a start restores the first value set";
}

// A comparison given without its number is refused whole: the word does not change the comparison.
TEST_F(FxObserversTest, ComparisonAndNumberPropertiesAreReadWhole) {
    struct Case {
        const char* line;
        Compare compare;
        float threshold;
    };
    // A missing number, a word in its place or a number too many refuses the whole line, so both
    // defaults stay. An unknown comparison word is different: the number 2 is still taken and the
    // comparison remains GreaterThan.
    const Case cases[] = {
        {"on_time equals", Compare::GreaterThan, 0},
        {"on_time equals 2", Compare::Equals, 2},
        {"on_time less_than x", Compare::GreaterThan, 0},
        {"on_time sideways 2", Compare::GreaterThan, 2},
        {"on_time less_than 2 3", Compare::GreaterThan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto* time = componentAt<ax::FxOnTimeObserver>(techniqueWith(std::string("observer OnTime { ") + c.line + " }")->getObservers());
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->compare, c.compare);
        EXPECT_EQ(time->timeThreshold, c.threshold);
    }
    // The default here is LessThan, so the refused greater_than can be told apart from an accepted
    // one.
    auto* count = componentAt<ax::FxOnCountObserver>(techniqueWith("observer OnCount { count_threshold greater_than }")->getObservers());
    EXPECT_EQ(count->compare, Compare::LessThan);
    auto* position = componentAt<ax::FxOnPositionObserver>(techniqueWith("observer OnPosition { position_y equals }")->getObservers());
    // A refused line must not switch the axis on either, or the observer would compare against a
    // threshold nobody gave.
    EXPECT_FALSE(position->positionYSet);
}

TEST_F(FxObserversTest, IntervalObservesOneFrameInSixOrSeven) {
    // No particles are needed, because the interval is decided in preUpdateObserver alone.
    ax::FxObserver* observer = observed("observer OnEmission { observe_interval 0.1 }", 0);
    std::vector<int> observing;
    for (int frame = 0; frame < 60; ++frame) {
        observer->preUpdateObserver(1.0f / 60);
        if (observer->observeThisFrame) observing.push_back(frame);
    }
    ASSERT_FALSE(observing.empty());
    EXPECT_EQ(observing.front(), 0);
    for (size_t i = 1; i < observing.size(); ++i) {
        // Six frames of 1/60 second add up to about 0.1, and rounding decides whether the sixth or
        // the seventh frame reaches it.
        const int gap = observing[i] - observing[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << gap;
    }
    // An interval of 0 or below lets every frame observe.
    for (const char* interval : {"0", "-1"}) {
        ax::FxObserver* every = observed(std::string("observer OnEmission { observe_interval ") + interval + " }", 0);
        for (int frame = 0; frame < 10; ++frame) {
            every->preUpdateObserver(1.0f / 60);
            EXPECT_TRUE(every->observeThisFrame) << interval;
        }
    }
}

TEST_F(FxObserversTest, CountFiresForTheFirstEmittedParticles) {
    struct Case {
        const char* line;
        size_t fired;
    };
    // One particle per frame for six frames makes the emitted count run from 1 to 6. Below 3 lie 1
    // and 2, equal is 3 itself, and above are 4, 5 and 6. Without a threshold line nothing fires.
    const Case cases[] = {
        {"count_threshold less_than 3", 2},
        {"count_threshold equals 3", 1},
        {"count_threshold greater_than 3", 3},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        observed(std::string("observer OnCount { ") + c.line + " }", 1);
        frames(6);
        EXPECT_EQ(fired(), c.fired);
    }
}

TEST_F(FxObserversTest, ClearFiresOncePerEmptying) {
    observed("observer OnClear {}", 2, 0.15f);
    frames(1);
    // Two particles with 0.15 seconds to live expire while the emitter is silent. The technique
    // stays empty for the frames after that, yet the event comes once; it takes a new particle and
    // its end to fire again.
    _emitter->perStep = 0;
    frames(4);
    ASSERT_EQ(fired(), 1u);
    // Clearing concerns the technique as a whole, so the handler gets no particle.
    EXPECT_EQ(_handler->handled[0], nullptr);
    _emitter->perStep = 1;
    frames(1);
    _emitter->perStep = 0;
    frames(5);
    EXPECT_EQ(fired(), 2u);

    observed("observer OnClear {}", 0);
    frames(5);
    EXPECT_EQ(fired(), 0u) << "never fires for a technique that never emitted";
}

TEST_F(FxObserversTest, PositionNeedsAnAxis) {
    observed("observer OnPosition {}", 2);
    // Setting the direction after the start is early enough, since the first particles are emitted
    // in the first frame. A speed of 10 moves them 1 unit per frame.
    _emitter->direction = ax::Vec3(0, 10, 0);
    frames(5);
    EXPECT_EQ(fired(), 0u);
    observed("observer OnPosition { position_y greater_than 2.5 }", 1);
    _emitter->direction = ax::Vec3(0, 10, 0);
    frames(3);  // the first particle at 0, then 1, then 2: none above 2.5 yet
    EXPECT_EQ(fired(), 0u);
    frames(1);
    // In the fourth frame the oldest particle is at 3, above 2.5, while the younger ones are at 2
    // or lower.
    EXPECT_EQ(fired(), 1u);
}

TEST_F(FxObserversTest, TimeComparesAges) {
    observed("observer OnTime { on_time equals 0.2 }", 1);
    frames(4);  // a particle a frame: the first is 0.2 old in frame 3, the second in frame 4
    // By the fourth frame the first particle is 0.3 old and no longer matches, so it does not fire
    // a second time.
    EXPECT_EQ(fired(), 2u);
}

TEST_F(FxObserversTest, UntilEventStopsAfterTheFirstEvent) {
    observed("observer OnEmission { observe_until_event true }", 3);
    frames(3);
    // Three particles are emitted in the first frame alone, so a single event shows that the
    // observer stops within the frame, not just from the next one on.
    EXPECT_EQ(fired(), 1u);
    ax::FxObserver* bare = componentAt<ax::FxObserver>(techniqueWith("observer OnEmission { observe_until_event true }")->getObservers());
    EXPECT_FALSE(bare->eventHandlersExecuted) << "no handlers: never executed";
}

TEST_F(FxObserversTest, CopiesGetTheirOwnHandlers) {
    System* system = translate(R"(
system s
{
    technique t
    {
        observer OnCount counter { count_threshold equals 4  handler DoScale { scale_type velocity  scale_fraction 0.3 } }
    }
}
)");
    // The clone has to copy observers and handlers deeply. A handler shared with the original
    // would keep pointing to the wrong observer.
    System* copy = keep(system->clone());
    auto* original = componentAt<ax::FxOnCountObserver>(techniqueOf(system)->getObservers());
    auto* copied = componentAt<ax::FxOnCountObserver>(techniqueOf(copy)->getObservers());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->name, "counter");
    EXPECT_EQ(copied->compare, Compare::Equals);
    EXPECT_EQ(copied->countThreshold, 4u);
    ASSERT_EQ(copied->getEventHandlers().size(), 1u);
    auto* handler = dynamic_cast<ax::FxDoScaleEventHandler*>(copied->getEventHandlers()[0]);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler, original->getEventHandlers()[0]);
    EXPECT_EQ(handler->scaleType, ax::FxDoScaleEventHandler::Velocity);
    EXPECT_EQ(handler->scaleFraction, 0.3f);
    // The back pointer must name the copy; this is the link that a plain member copy would leave
    // on the original.
    EXPECT_EQ(handler->parentObserver, copied);
}

}  // namespace fxobserverstest
