// Every affector, observer and handler type read from a script file of its own that gives each of
// its keywords once: the type is made, named, attached, and the keywords land.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "ComponentFixture.h"
#include "particle3d/FxColliders.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxEventHandlers.h"
#include "particle3d/FxForceAffectors.h"
#include "particle3d/FxForceField.h"
#include "particle3d/FxLookAffectors.h"
#include "particle3d/FxObservers.h"
#include "particle3d/FxSteeringAffectors.h"

namespace fxcomponentscriptstest {

using particle3dtest::componentAt;
using System = ax::FxParticleSystem3D;
using Type = ax::FxDynamicAttribute::Type;

// Adds loading from component files to the shared fixture. The table tests below depend on one
// component of the tested kind per file; the last test loads whole effects from another directory
// by itself.
class FxComponentScriptsTest : public particle3dtest::ComponentFixture {
protected:
    // Loads a system, hands it to keep and returns what techniqueOf finds in it. A failed load is
    // recorded as a non-fatal failure and gives null, so a caller has to assert on the result
    // before using it.
    System* techniqueFrom(const std::string& file) {
        // The variable must be set, since a std::string cannot be built from the null that getenv
        // returns otherwise. Its value must end in a slash, because the folder is appended with no
        // separator.
        System* system = System::create(std::string(std::getenv("VANDREL_TEST_DATA")) + "particle3d/components/" + file);
        EXPECT_NE(system, nullptr) << file;
        return system ? techniqueOf(keep(system)) : nullptr;
    }
};

// Turns a check on one concrete affector type into a function on the base pointer, so that rows
// for different types fit in one table. T cannot be deduced from a lambda argument, which is why
// each row spells it out.
template <typename T>
std::function<bool(ax::FxAffector*)> affectorWhere(std::function<bool(const T&)> check) {
    // The check is captured by copy: the parameter is gone once this function returns, while the
    // wrapper lives on in the table.
    return [check](ax::FxAffector* a) {
        // An affector of another type gives null here, so the row fails instead of reading fields
        // that are not there.
        auto* typed = dynamic_cast<T*>(a);
        return typed && check(*typed);
    };
}

TEST_F(FxComponentScriptsTest, EveryAffectorType) {
    using V = ax::Vec3;
    // The string in a row serves three ends: it names the script file, it is the expected
    // affectorType, and it labels a failure. A new row therefore needs a file under affectors/
    // named exactly like the type, including case.
    const std::pair<const char*, std::function<bool(ax::FxAffector*)>> cases[] = {
        {"BoxCollider", affectorWhere<ax::FxBoxCollider>([](auto& a) {
             // Width, height and depth get three different numbers, so a value landing in the
             // wrong field is noticed.
             return a.width == 20 && a.height == 30 && a.depth == 40 && a.innerCollision && a.friction == 0.25f && a.bouncyness == 0.5f &&
                    a.intersectionType == ax::FxBaseCollider::Box && a.collisionType == ax::FxBaseCollider::Flow;
         })},
        {"SphereCollider", affectorWhere<ax::FxSphereCollider>([](auto& a) { return a.radius == 50 && a.friction == 0.1f && a.bouncyness == 0.75f; })},
        {"PlaneCollider", affectorWhere<ax::FxPlaneCollider>([](auto& a) { return a.normal == V(0, 1, 0) && a.plane.normal == V(0, 1, 0); })},
        {"InterParticleCollider", affectorWhere<ax::FxParticle3DInterParticleCollider>([](auto& a) {
             return a.adjustment == 3 && a.interParticleCollisionResponse == ax::FxParticle3DInterParticleCollider::AverageVelocity;
         })},
        {"LinearForce", affectorWhere<ax::FxLinearForceAffector>([](auto& a) {
             // The comparison is exact, so the expected number has to be written as a float and
             // round the same way as the parsed one.
             return a.forceVector == V(0, -9.81f, 0) && a.forceApplication == ax::FxBaseForceAffector::Average;
         })},
        {"SineForce", affectorWhere<ax::FxSineForceAffector>([](auto& a) { return a.frequencyMin == 2 && a.frequencyMax == 3 && a.frequency == 3; })},
        {"Gravity", affectorWhere<ax::FxGravityAffector>([](auto& a) {
             // These are mostly keywords shared by all affectors, checked here together with the
             // type's own gravity to show that both kinds are read from one block.
             return a.gravity == 9 && a.massAffector == 2 && a.position == V(0, 100, 0) && a.affectSpecialisation == ax::FxAffector::TtlIncrease;
         })},
        {"Jet", affectorWhere<ax::FxJetAffector>([](auto& a) { return a.dynAcceleration->getType() == Type::Random; })},
        {"Vortex", affectorWhere<ax::FxVortexAffector>([](auto& a) {
             // The attribute is checked by type alone: that it is Oscillate proves the nested
             // block was read as a dynamic attribute and not as a plain number.
             return a.rotationVector == V(0, 0, 1) && a.dynRotationSpeed->getType() == Type::Oscillate;
         })},
        {"ForceField", affectorWhere<ax::FxForceFieldAffector>([](auto& a) {
             // The y flag is false between two true ones, which shows that the three axes are read
             // apart. The calculation is still unset at this point: reading the script fills in
             // the settings only.
             return a.delta == 0.5f && a.scaleForce == 300 && a.octaves == 3 && a.frequency == 2 && a.amplitude == 1.5 && a.persistence == 0.5 &&
                    a.forceFieldSize == 32 && a.worldSize == V(400, 300, 200) && a.ignoreNegativeX && !a.ignoreNegativeY && a.ignoreNegativeZ &&
                    a.movement == V(100, 0, 0) && a.movementFrequency == 4 && a.movementSet && !a.forceField.calculation;
         })},
        {"Align", affectorWhere<ax::FxAlignAffector>([](auto& a) { return !a.resize; })},
        {"FlockCentering", affectorWhere<ax::FxFlockCenteringAffector>([](auto& a) { return a.excludedEmitters.size() == 1; })},
        {"CollisionAvoidance", affectorWhere<ax::FxCollisionAvoidanceAffector>([](auto& a) { return a.avoidanceRadius == 30; })},
        {"VelocityMatching", affectorWhere<ax::FxVelocityMatchingAffector>([](auto& a) { return a.radius == 45; })},
        {"Line", affectorWhere<ax::FxLineAffector>([](auto& a) {
             // oneMinusDrift is no separate setting but follows from the drift, 1 - 0.75 = 0.25.
             // Code that changes drift has to keep the two in step.
             return a.maxDeviation == 4 && a.end == V(0, 20, 0) && a.timeStep == 0.25f && a.drift == 0.75f && a.oneMinusDrift == 0.25f;
         })},
        {"ParticleFollower", affectorWhere<ax::FxParticleFollower>([](auto& a) { return a.minDistance == 6 && a.maxDistance == 60; })},
        {"PathFollower", affectorWhere<ax::FxPathFollower>([](auto& a) { return a.spline.getPointCount() == 3 && a.spline.getPoint(1) == V(10, 5, 0); })},
        {"Colour", affectorWhere<ax::FxColorAffector>([](auto& a) {
             return a.colorMap.size() == 2 && a.colorMap.at(1) == ax::Vec4(0, 0, 0, 0) && a.colorOperation == ax::FxColorAffector::Multiply;
         })},
        {"Scale", affectorWhere<ax::FxScaleAffector>([](auto& a) {
             // The overall scale and the three axis scales are all flagged as set, so giving one
             // does not clear another. X holds a plain number and Y a curve, which shows that each
             // keeps its own attribute.
             return a.dynScaleXYZSet && a.dynScaleXSet && a.dynScaleYSet && a.dynScaleZSet && a.sinceStartSystem &&
                    a.dynScaleY->getType() == Type::Curved && a.dynScaleX->getValue(0) == -1;
         })},
        {"ScaleVelocity", affectorWhere<ax::FxScaleVelocityAffector>([](auto& a) {
             // sinceStartSystem is expected false here and true in the Scale row, so both outcomes
             // are covered between the two types.
             return a.dynScaleVelocity->getValue(0) == -2 && !a.sinceStartSystem && a.stopAtFlip;
         })},
        {"GeometryRotator", affectorWhere<ax::FxGeometryRotator>([](auto& a) {
             // The axis comes with a flag of its own, so an axis given in the script can be told
             // from the default. The own-speed switch is true here and false for TextureRotator.
             return a.useOwnRotationSpeed && a.dynRotationSpeed->getValue(0) == 3 && a.rotationAxis == V(0, 1, 0) && a.rotationAxisSet;
         })},
        {"Randomiser", affectorWhere<ax::FxRandomiser>([](auto& a) {
             // The f suffix matters: a float holding 0.2 does not equal the double 0.2. The
             // deviations differ per axis to expose a mix-up.
             return a.maxDeviationX == 2 && a.maxDeviationY == 4 && a.maxDeviationZ == 6 && a.timeStep == 0.2f && !a.randomDirection;
         })},
        {"TextureAnimator", affectorWhere<ax::FxTextureAnimator>([](auto& a) {
             // The time step has a flag beside its value, and both are checked, since the value
             // alone would not show whether the flag was raised with it.
             return a.animationTimeStep == 0.5f && a.animationTimeStepSet && a.textureCoordsStart == 2 && a.textureCoordsEnd == 6 &&
                    a.textureAnimationType == ax::FxTextureAnimator::UpDown && !a.startRandom;
         })},
        {"TextureRotator", affectorWhere<ax::FxTextureRotator>([](auto& a) {
             // The speed is a plain number and can be compared; the rotation is random, so its
             // type is checked and not a drawn value.
             return !a.useOwnRotationSpeed && a.dynRotationSpeed->getValue(0) == 3 && a.dynRotation->getType() == Type::Random;
         })},
    };
    for (const auto& [type, check] : cases) {
        SCOPED_TRACE(type);
        System* t = techniqueFrom(std::string("affectors/") + type + ".pu");
        // These two assertions have to be fatal, as the lines after them dereference the technique
        // and index its list. A failure ends the whole test, so the types further down the table
        // are not tried.
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->getAffectors().size(), 1u);
        // The static_cast checks nothing at run time. Whether the object has the expected concrete
        // type is settled by the dynamic_cast inside the row's check.
        auto* made = static_cast<ax::FxAffector*>(t->getAffectors()[0]);
        EXPECT_EQ(made->affectorType, type);
        EXPECT_EQ(made->name, "first");
        EXPECT_TRUE(made->enabled);
        EXPECT_TRUE(check(made));
    }
}

TEST_F(FxComponentScriptsTest, EveryObserverType) {
    using C = ax::FxComparisonOperator;
    // Rows for types without settings of their own return the cast pointer itself; std::function
    // converts it to bool, so null counts as a failed check. The others test the pointer first and
    // read fields only if it is set.
    const std::pair<const char*, std::function<bool(ax::FxObserver*)>> cases[] = {
        {"OnClear", [](ax::FxObserver* o) { return dynamic_cast<ax::FxOnClearObserver*>(o); }},
        {"OnCollision", [](ax::FxObserver* o) { return dynamic_cast<ax::FxOnCollisionObserver*>(o); }},
        {"OnCount",
         [](ax::FxObserver* o) {
             auto* c = dynamic_cast<ax::FxOnCountObserver*>(o);
             return c && c->compare == C::GreaterThan && c->countThreshold == 4;
         }},
        {"OnEmission", [](ax::FxObserver* o) { return dynamic_cast<ax::FxOnEmissionObserver*>(o); }},
        {"OnEventFlag",
         [](ax::FxObserver* o) {
             auto* e = dynamic_cast<ax::FxOnEventFlagObserver*>(o);
             return e && e->eventFlag == 4;
         }},
        {"OnExpire", [](ax::FxObserver* o) { return dynamic_cast<ax::FxOnExpireObserver*>(o); }},
        {"OnPosition",
         [](ax::FxObserver* o) {
             auto* p = dynamic_cast<ax::FxOnPositionObserver*>(o);
             // Each axis has its own flag, threshold and comparison. The row samples different
             // ones per axis, with a negative threshold on x and two different operators on y and
             // z, so a value stored under the wrong axis is likely to show.
             return p && p->positionXSet && p->positionXThreshold == -10 && p->positionYCompare == C::GreaterThan && p->positionZSet &&
                    p->positionZCompare == C::Equals;
         }},
        {"OnQuota", [](ax::FxObserver* o) { return dynamic_cast<ax::FxOnQuotaObserver*>(o); }},
        {"OnRandom",
         [](ax::FxObserver* o) {
             auto* r = dynamic_cast<ax::FxOnRandomObserver*>(o);
             return r && r->randomThreshold == 0.9f;
         }},
        {"OnTime",
         [](ax::FxObserver* o) {
             auto* t = dynamic_cast<ax::FxOnTimeObserver*>(o);
             // Threshold, comparison and time base come from the script together, so all three are
             // checked as one condition.
             return t && t->timeThreshold == 1.5f && t->compare == C::GreaterThan && t->sinceStartSystem;
         }},
        {"OnVelocity",
         [](ax::FxObserver* o) {
             auto* v = dynamic_cast<ax::FxOnVelocityObserver*>(o);
             // The only row that expects LessThan; the others with a comparison expect GreaterThan
             // or Equals.
             return v && v->velocityThreshold == 2 && v->compare == C::LessThan;
         }},
    };
    for (const auto& [type, check] : cases) {
        SCOPED_TRACE(type);
        System* t = techniqueFrom(std::string("observers/") + type + ".pu");
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->getObservers().size(), 1u);
        ax::FxObserver* made = t->getObservers()[0];
        EXPECT_EQ(made->observerType, type);
        EXPECT_EQ(made->name, "first");
        // These settings belong to the observer base, so each observer file has to give an
        // interval and a particle type, or this line fails whatever the concrete type is.
        EXPECT_TRUE(made->observeIntervalSet && made->observeParticleTypeSet && made->isEnabled());
        EXPECT_TRUE(check(made));
    }
}

TEST_F(FxComponentScriptsTest, EveryHandlerType) {
    // A handler cannot stand directly in a technique; it is reached through an observer. Each file
    // under handlers/ therefore holds one observer with one handler in it.
    const std::pair<const char*, std::function<bool(ax::FxEventHandler*)>> cases[] = {
        {"DoAffector",
         [](ax::FxEventHandler* h) {
             auto* a = dynamic_cast<ax::FxDoAffectorEventHandler*>(h);
             // The handler refers to its affector by name, and the text is what gets compared
             // here, not a resolved affector.
             return a && a->forceAffector == "push" && a->prePost;
         }},
        {"DoEnableComponent",
         [](ax::FxEventHandler* h) {
             auto* e = dynamic_cast<ax::FxDoEnableComponentEventHandler*>(h);
             // The component is addressed by kind and name together. The expected state is
             // disabled, so the handler is set to switch the affector off.
             return e && e->componentType == ax::FxComponentType::Affector && e->componentName == "push" && !e->componentEnabled;
         }},
        {"DoExpire", [](ax::FxEventHandler* h) { return dynamic_cast<ax::FxDoExpireEventHandler*>(h); }},
        {"DoFreeze", [](ax::FxEventHandler* h) { return dynamic_cast<ax::FxDoFreezeEventHandler*>(h); }},
        {"DoPlacementParticle",
         [](ax::FxEventHandler* h) {
             auto* p = dynamic_cast<ax::FxDoPlacementParticleEventHandler*>(h);
             // All ten inherit flags are joined in one expression, so a failure names the handler
             // type but not the flag that was missed.
             return p && p->forceEmitter == "spark" && p->numberOfParticles == 3 && p->inheritPosition && p->inheritDirection &&
                    p->inheritOrientation && p->inheritTimeToLive && p->inheritMass && p->inheritTextureCoord && p->inheritColour &&
                    p->inheritWidth && p->inheritHeight && p->inheritDepth;
         }},
        {"DoScale",
         [](ax::FxEventHandler* h) {
             auto* s = dynamic_cast<ax::FxDoScaleEventHandler*>(h);
             return s && s->scaleFraction == 0.5f && s->scaleType == ax::FxDoScaleEventHandler::Velocity;
         }},
        {"DoStopSystem", [](ax::FxEventHandler* h) { return dynamic_cast<ax::FxDoStopSystemEventHandler*>(h); }},
    };
    for (const auto& [type, check] : cases) {
        SCOPED_TRACE(type);
        System* t = techniqueFrom(std::string("handlers/") + type + ".pu");
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->getObservers().size(), 1u);
        // Both lists are measured before they are indexed, the observer's only after the
        // technique's has been found to hold one entry.
        ASSERT_EQ(t->getObservers()[0]->getEventHandlers().size(), 1u);
        ax::FxEventHandler* made = t->getObservers()[0]->getEventHandlers()[0];
        EXPECT_EQ(made->eventHandlerType, type);
        EXPECT_EQ(made->name, "first");
        EXPECT_TRUE(check(made));
    }
}

// The program's own effects: unknown keywords are skipped without a word, so each one that shapes
// the battle's smoke and bursts is checked to have landed.
TEST_F(FxComponentScriptsTest, TheProgramsEffectsGetTheirAffectorsObserversAndHandlers) {
    using V = ax::Vec3;
    // Works like techniqueFrom, but returns the whole system, because the burst test looks at
    // several of its techniques. The resource directory must likewise be set and end in a slash,
    // and null comes back after a failed load.
    const auto programEffect = [this](const std::string& name) {
        System* system = System::create(std::string(std::getenv("VANDREL_RESOURCE_DIR")) + "data/particle3d/scripts/" + name);
        EXPECT_NE(system, nullptr) << name;
        return system ? keep(system) : nullptr;
    };

    System* smoke = programEffect("musket-smoke.pfx");
    ASSERT_NE(smoke, nullptr);
    System* puffs = techniqueOf(smoke);
    // The smoke's affectors are found by position: colour first, scale second. Swapping them in
    // the script makes this test fail, whereas the burst's affectors below are looked up by name
    // and may change places.
    auto* colour = dynamic_cast<ax::FxColorAffector*>(componentAt<ax::FxAffector>(puffs->getAffectors(), 0));
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->colorMap.size(), 3u);
    EXPECT_EQ(colour->colorMap.at(1).w, 0.0f) << "the smoke thins away";
    auto* scale = componentAt<ax::FxScaleAffector>(puffs->getAffectors(), 1);
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(scale->dynScaleXYZSet);
    // Read at time 0, so this is the scale a puff starts with, whatever the attribute gives later.
    EXPECT_EQ(scale->dynScaleXYZ->getValue(0), 16.0f);

    System* burst = programEffect("shell-burst.pfx");
    ASSERT_NE(burst, nullptr);
    // The count is tied to the script, so a technique added to the burst or taken from it has to
    // be matched here.
    ASSERT_EQ(burst->getChildrenCount(), 5u) << "shards, sparks, trails, fireball and dust";
    System* shards = techniqueOf(burst);
    auto* gravity = dynamic_cast<ax::FxLinearForceAffector*>(shards->findAffector("gravity"));
    ASSERT_NE(gravity, nullptr);
    // The force points down the z axis, and the ground's normal below points up it. The two have
    // to stay opposed for shards to fall onto the plane and bounce off it.
    EXPECT_EQ(gravity->forceVector, V(0, 0, -90));
    auto* ground = dynamic_cast<ax::FxPlaneCollider*>(shards->findAffector("ground"));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->normal, V(0, 0, 1));
    EXPECT_EQ(ground->collisionType, ax::FxBaseCollider::Bounce);
    EXPECT_EQ(ground->bouncyness, 0.4f);
    EXPECT_EQ(ground->friction, 0.3f);
    ASSERT_EQ(shards->getObservers().size(), 1u);
    ASSERT_NE(dynamic_cast<ax::FxOnExpireObserver*>(shards->getObservers()[0]), nullptr);
    ASSERT_EQ(shards->getObservers()[0]->getEventHandlers().size(), 1u);
    auto* place = dynamic_cast<ax::FxDoPlacementParticleEventHandler*>(shards->getObservers()[0]->getEventHandlers()[0]);
    ASSERT_NE(place, nullptr);
    // The handler holds only the emitter's name. The chain being checked is that an expiring shard
    // is observed, and the handler then asks the emitter called "spark" for four particles at the
    // shard's position.
    EXPECT_EQ(place->forceEmitter, "spark");
    EXPECT_EQ(place->numberOfParticles, 4u);
    EXPECT_TRUE(place->inheritPosition);
    size_t sparkEmitters = 0;
    for (ax::Node* child : burst->getChildren()) {
        // The cast passes over children that are not particle systems, and the shards' own
        // technique is left out. A technique counts once however many matching emitters it holds;
        // exactly one may match, so the name stays unambiguous.
        if (auto* technique = dynamic_cast<System*>(child); technique && technique != shards && technique->findEmitter("spark")) ++sparkEmitters;
    }
    EXPECT_EQ(sparkEmitters, 1u) << "the handler finds the sparks' emitter beside the shards";
}

}  // namespace fxcomponentscriptstest
