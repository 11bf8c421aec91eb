// Emitters: the emission-rate cycle of the base, the shapes' placements, the mesh-surface and
// slave emitters, and the emitter translator's keywords; scripts under particle3d/scripts/.
#include "particle3d/FxEmitters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "ScriptText.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/RandomEngine.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"
#include "particle3d/FxScriptCompiler.h"

namespace fxemitterstest {

using System = ax::FxParticleSystem3D;
using ax::Vec3;

// VANDREL_TEST_DATA must be set and must end in a path separator: its value goes straight into a
// std::string, and "particle3d/scripts/" is appended with nothing in between.
std::string script(const std::string& name) { return std::string(std::getenv("VANDREL_TEST_DATA")) + "particle3d/scripts/" + name; }

// Makes a new attribute on every call, so no two setters in these tests are handed the same
// object.
ax::FxDynamicAttribute* fixed(float value) {
    auto* attribute = new ax::FxDynamicAttributeFixed;
    attribute->setValue(value);
    return attribute;
}

class FxEmittersTest : public testing::Test {
protected:
    // Two engines are seeded, the particle code's own and the general one, so the random draws
    // repeat from run to run. Checks on spread and coverage, such as the widest angle exceeding 15
    // degrees, depend on those draws.
    void SetUp() override {
        ax::fxRandomEngine().seed(7);
        ax::randomEngine().seed(7);
    }
    // The kept systems are released before the pool is cleared, so objects that only these
    // references and the pool hold are gone before the material folders, the material cache and
    // the two script singletons are torn down.
    void TearDown() override {
        for (System* system : _kept) system->release();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::FxParticleSystem3D::purgeLoadedMaterialFolders();
        ax::FxMaterialCache::destroyInstance();
        ax::FxScriptCompiler::destroyInstance();
        ax::FxTranslateManager::destroyInstance();
    }

    // The extra reference lets a system outlive a clearing of the autorelease pool, and TearDown
    // gives back exactly that one. Null passes through unrecorded, which lets a test assert on the
    // result itself.
    System* keep(System* system) {
        if (system) {
            system->retain();
            _kept.push_back(system);
        }
        return system;
    }

    // The system of a script file, started.
    System* started(const std::string& name) {
        // A script that does not load yields null here, and the start is skipped, so callers check
        // the result with ASSERT_NE before using it.
        System* system = keep(System::create(script(name)));
        if (system) system->startSystem();
        return system;
    }

    // A technique holding the emitter, prepared.
    System* holding(ax::FxEmitter* emitter) {
        // The emitter joins before the start. prepare() is called by hand because the tests using
        // this helper mostly call the emitter directly and do not step the technique.
        System* technique = keep(System::createEmpty());
        technique->addEmitter(emitter);
        technique->startSystem();
        technique->prepare();
        return technique;
    }

    // Holds one entry for each retain() made in keep(); TearDown releases them one for one.
    std::vector<System*> _kept;
};

// The cast is unchecked: the child at the index must be a technique. The index follows the order
// of the system's children, so in slave.pfx 0 is the masters and 1 the shadows.
System* techniqueOf(System* system, size_t index = 0) {
    return static_cast<System*>(system->getChildren().at(static_cast<ssize_t>(index)));
}

// Copies the pointers, not the particles. The list stays as it was when the pool changes later,
// but a particle read through it shows its current values, which the slave test uses after a
// second step.
std::vector<ax::FxParticle3D*> live(System* technique) {
    std::vector<ax::FxParticle3D*> particles;
    for (ax::Particle3D* particle : technique->getVisualPool().getActiveDataList()) particles.push_back(static_cast<ax::FxParticle3D*>(particle));
    return particles;
}

// --- Emission bookkeeping -------------------------------------------------------------------------

TEST_F(FxEmittersTest, RequestsFollowRateDurationAndRepeatDelay) {
    // One expected request per call, each call advancing by dt. A zero duration or repeat delay
    // stands for an attribute that is not set.
    struct Case {
        const char* name;
        float rate, duration, repeatDelay, dt;
        bool force;
        std::vector<uint32_t> requests;
    };
    // Rate 10 over 0.25 s is 2.5 particles: the first call gives 2 and carries 0.5, the second
    // reaches 3.0 and gives 3. Forced emission hands out the whole 25 in the first call, whatever
    // dt is, and then nothing. With duration 2 and steps of 0.5 s there are four calls of 4 × 0.5
    // = 2; a repeat delay of 1 s adds two empty calls before the cycle starts again, and without a
    // delay it stays at zero.
    const Case cases[] = {
        {"rate 10 at 0.25 s", 10, 0, 0, 0.25f, false, {2, 3, 2, 3, 2, 3}},
        {"forced 25", 25, 0, 0, 0.25f, true, {25, 0, 0, 0}},
        {"duration 2, repeat 1", 4, 2, 1, 0.5f, false, {2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 0}},
        {"duration 2 alone", 4, 2, 0, 0.5f, false, {2, 2, 2, 2, 0, 0, 0, 0}},
        // A negative rate asks for nothing, and what was carried over is dropped.
        {"negative rate", -10, 0, 0, 0.25f, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* emitter = ax::FxPointEmitter::create();
        emitter->setEmissionRate(fixed(c.rate));
        // Calling the setter marks the duration as set, so a case without one has to leave the
        // call out rather than pass zero.
        if (c.duration > 0) emitter->setDuration(fixed(c.duration));
        if (c.repeatDelay > 0) emitter->setRepeatDelay(fixed(c.repeatDelay));
        emitter->setForceEmission(c.force);
        holding(emitter);
        for (int round = 0; round < 2; ++round) {  // a restart replays the same requests
            // The start has to rewind the cycle as well as the remainder. The case with a repeat
            // delay ends halfway through its second delay, so without the rewind the next round
            // would open with 0 instead of 2.
            emitter->notifyStart();
            std::vector<uint32_t> got;
            for (size_t i = 0; i < c.requests.size(); ++i) got.push_back(emitter->calculateRequestedParticles(c.dt));
            EXPECT_EQ(got, c.requests) << "round " << round;
        }
    }
}

TEST_F(FxEmittersTest, NegativeRateClearsTheRemainder) {
    auto* emitter = ax::FxPointEmitter::create();
    holding(emitter);
    emitter->setEmissionRate(fixed(2));
    EXPECT_EQ(emitter->calculateRequestedParticles(0.25f), 0u);  // 0.5 carried
    // The product is -100 × 0.25 = -25, yet the request is unsigned, so it has to come out as 0
    // and not as a huge wrapped number.
    emitter->setEmissionRate(fixed(-100));
    EXPECT_EQ(emitter->calculateRequestedParticles(0.25f), 0u);
    // Checked directly, because the next call alone would tell the difference only through its
    // sum: 0.5 kept plus 2 × 0.25 would make exactly 1.
    EXPECT_EQ(emitter->emissionRemainder, 0);
    emitter->setEmissionRate(fixed(2));
    EXPECT_EQ(emitter->calculateRequestedParticles(0.25f), 0u);  // not 1: nothing was carried
}

TEST_F(FxEmittersTest, NewParticlesTakeAnglesFramesColoursAndSizes) {
    auto* emitter = ax::FxPointEmitter::create();
    // The setter keeps two vectors, the unit one used for emission and the one given. The length 5
    // has no effect on speed: the particles below move at the velocity of 3.
    emitter->setParticleDirection(Vec3(0, 0, 5));
    EXPECT_EQ(emitter->particleDirection, Vec3(0, 0, 1));
    EXPECT_EQ(emitter->givenParticleDirection, Vec3(0, 0, 5));
    emitter->setAngle(fixed(20));
    emitter->setVelocity(fixed(3));
    emitter->setParticleTextureCoordsRangeStart(2);
    emitter->setParticleTextureCoordsRangeEnd(5);
    emitter->setParticleColorRangeStart(ax::Vec4(1, 0, 0, 1));
    emitter->setParticleColorRangeEnd(ax::Vec4(0, 0, 1, 1));
    // Only the width is given. That alone marks a particle as having its own dimensions, while its
    // height stays at the 7 set in the loop.
    emitter->setParticleWidth(fixed(4));
    System* technique = holding(emitter);
    std::set<int> frames;
    float widest = 0;
    // Many draws are needed because the checks after the loop ask for coverage as well as limits:
    // the cone must be filled beyond 15 of its 20 degrees, and each of the four frames must turn
    // up.
    for (int i = 0; i < 400; ++i) {
        ax::FxParticle3D particle;
        particle.height = 7;
        emitter->initParticleForEmission(&particle);
        const float cosine = particle.direction.getNormalized().dot(Vec3(0, 0, 1));
        // Rounding can push the cosine of two unit vectors slightly above 1, where acos returns
        // NaN, hence the cap. The factor turns radians into degrees.
        widest = std::max(widest, std::acos(std::min(1.0f, cosine)) * 57.29578f);
        // The direction carries the speed in its length, which is why the angle above is measured
        // on a normalized copy.
        EXPECT_NEAR(particle.direction.length(), 3, 1e-4f);
        frames.insert(particle.textureCoordsCurrent);
        // The range runs from red to blue. Green is 0 and alpha is 1 at both ends, so these two
        // hold wherever in the range the colour is drawn.
        EXPECT_EQ(particle.color.y, 0);
        EXPECT_EQ(particle.color.w, 1);
        EXPECT_EQ(particle.width, 4);
        EXPECT_EQ(particle.height, 7);  // a dimension not given keeps its value
        EXPECT_TRUE(particle.ownDimensions);
        EXPECT_EQ(particle.parentEmitter, emitter);
    }
    EXPECT_LE(widest, 20.001f);
    EXPECT_GT(widest, 15);
    // Both ends of the frame range are included: 2 to 5 gives four frames, not three.
    EXPECT_EQ(frames, (std::set<int>{2, 3, 4, 5}));
    // Without sizes a particle takes the technique's defaults.
    auto* plain = ax::FxPointEmitter::create();
    // This emitter joins a technique that is already prepared, and it still has to find the
    // technique's default sizes.
    technique->addEmitter(plain);
    ax::FxParticle3D particle;
    plain->initParticleForEmission(&particle);
    EXPECT_EQ(particle.width, technique->getDefaultParticleWidth());
    EXPECT_FALSE(particle.ownDimensions);
}

TEST_F(FxEmittersTest, CopiesOwnTheirAttributes) {
    auto* source = ax::FxLineEmitter::create();
    source->setEmissionRate(fixed(12));
    source->setEnd(Vec3(0, 10, 0));
    source->setDuration(fixed(3));
    source->name = "walker";
    auto* copy = static_cast<ax::FxLineEmitter*>(source->clone());
    EXPECT_EQ(copy->name, "walker");
    EXPECT_EQ(copy->end, Vec3(0, 10, 0));
    EXPECT_TRUE(copy->durationSet);
    // Different pointers show that the clone made its own attribute. Setting the copy's rate to 1
    // must then leave the source at 12.
    EXPECT_NE(copy->emissionRate, source->emissionRate);
    copy->setEmissionRate(fixed(1));
    EXPECT_EQ(source->emissionRate->getValue(0), 12);
}

// --- Shapes ---------------------------------------------------------------------------------------

TEST_F(FxEmittersTest, BoxFillsItsVolume) {
    System* system = started("box.pfx");
    ASSERT_NE(system, nullptr);
    System* technique = techniqueOf(system);
    technique->update(0.1f);
    const auto particles = live(technique);
    ASSERT_EQ(particles.size(), 10u);
    for (ax::FxParticle3D* particle : particles) {
        // The limits are half extents: 5, 2 and 1 bound a box of 10 × 4 × 2 centred on the origin,
        // with a little room for rounding.
        EXPECT_LT(std::fabs(particle->position.x), 5.0001f);
        EXPECT_LT(std::fabs(particle->position.y), 2.0001f);
        EXPECT_LT(std::fabs(particle->position.z), 1.0001f);
    }
}

TEST_F(FxEmittersTest, SteppingCircleWrapsOnceAroundAndLiesInItsPlane) {
    System* system = started("circle.pfx");
    ASSERT_NE(system, nullptr);
    auto* circle = static_cast<ax::FxCircleEmitter*>(techniqueOf(system)->getEmitters().at(0));
    EXPECT_EQ(circle->emitterType, "Circle");
    EXPECT_FALSE(circle->emitRandom);
    // No update runs in this test, so the technique is prepared by hand before the emitter is
    // called directly.
    techniqueOf(system)->prepare();
    // One particle serves all the calls; each call has to overwrite the position and direction
    // left by the one before.
    ax::FxParticle3D particle;
    std::vector<float> angles;
    for (int i = 0; i < 13; ++i) {
        circle->initParticleForEmission(&particle);
        angles.push_back(circle->circleAngle);
        EXPECT_NEAR(particle.position.x, 0, 1e-4f);  // the normal (1, 0, 0) turns the circle into the y-z plane
        EXPECT_NEAR(particle.position.length(), 10, 1e-3f);
        EXPECT_NEAR(particle.direction.length(), 1, 1e-4f);  // outwards, at velocity 1
    }
    // The values fit a step of 0.5 radians taken before each placement: twelve calls reach 12 ×
    // 0.5 = 6.0, and the thirteenth reaches 6.5, which wraps past 2π (6.2832) to 0.2168.
    EXPECT_NEAR(angles[11], 6.0f, 1e-4f);
    EXPECT_NEAR(angles[12], 0.2168f, 1e-4f);
    // A normal straight down is half a turn about x.
    circle->setNormal(Vec3(0, -1, 0));
    // A half turn about x is the quaternion (1, 0, 0, 0), as sin 90° = 1 and cos 90° = 0. Opposite
    // vectors have a zero cross product and so give no rotation axis, which makes this direction a
    // case of its own.
    EXPECT_NEAR(circle->circleOrientation.x, 1, 1e-6f);
    EXPECT_NEAR(circle->circleOrientation.w, 0, 1e-6f);
}

TEST_F(FxEmittersTest, SteppingLineWalksToItsEndOnce) {
    System* system = started("line.pfx");
    ASSERT_NE(system, nullptr);
    System* technique = techniqueOf(system);
    technique->update(0.1f);
    auto* line = static_cast<ax::FxLineEmitter*>(technique->getEmitters().at(0));
    EXPECT_NEAR(line->scaledMinIncrement, 17.3205f, 1e-3f);
    EXPECT_NEAR(line->scaledMaxIncrement, 17.3205f, 1e-3f);
    std::vector<float> heights;
    for (ax::FxParticle3D* particle : live(technique)) heights.push_back(particle->position.y);
    ASSERT_GE(heights.size(), 4u);
    EXPECT_EQ(heights[0], 0);
    size_t walked = 1;
    // The walk is followed up to the first height that reaches 100; later entries are not
    // compared. A step is the minimum increment plus a random part of the maximum, so it lies
    // between 17.32 and 2 × 17.32 = 34.64.
    for (; walked < heights.size() && heights[walked - 1] < 100; ++walked) {
        const float stepLength = heights[walked] - heights[walked - 1];
        EXPECT_GE(stepLength, 17.32f);
        EXPECT_LE(stepLength, 34.65f);
    }
    // The longest steps give 0, 34.6, 69.3 and 103.9, which is four entries; the shortest need six
    // steps to reach 103.9, which makes seven.
    EXPECT_GE(walked, 4u);
    EXPECT_LE(walked, 7u);
    // Forced emission also dries up after one burst, so it is switched off to let the zero come
    // from the finished walk.
    line->forceEmission = false;  // the walk is over: no more until a restart
    EXPECT_EQ(line->calculateRequestedParticles(1), 0u);
}

TEST_F(FxEmittersTest, PositionListsSequentialAndRandom) {
    System* system = started("position.pfx");
    ASSERT_NE(system, nullptr);
    System* technique = techniqueOf(system);
    technique->update(0.1f);
    std::vector<Vec3> placed;
    for (ax::FxParticle3D* particle : live(technique)) placed.push_back(particle->position);
    // The exact comparison covers the order too: the entries are used one after another as listed.
    EXPECT_EQ(placed, (std::vector<Vec3>{Vec3(1, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 3)}));
    // A second step leaves the count at 3, as the list is walked once and does not start over.
    technique->update(0.1f);
    EXPECT_EQ(live(technique).size(), 3u);

    // Drawn at random, every entry turns up, the last one included.
    auto* random = ax::FxPositionEmitter::create();
    random->addPosition(Vec3(1, 0, 0));
    random->addPosition(Vec3(2, 0, 0));
    holding(random);
    std::set<float> seen;
    for (int i = 0; i < 50; ++i) {
        ax::FxParticle3D particle;
        random->initParticlePosition(&particle);
        seen.insert(particle.position.x);
    }
    // Equality of the sets works both ways: an index draw that could not reach the last entry
    // would leave out 2, and a placement off the list would add a value.
    EXPECT_EQ(seen, (std::set<float>{1, 2}));
}

TEST_F(FxEmittersTest, SphereSurfaceOnAnEllipsoidAndOutwards) {
    auto* sphere = ax::FxSphereSurfaceEmitter::create();
    sphere->setRadius(10);
    sphere->setAutoDirection(true);
    // Without spread the direction is purely the automatic one, so the outward check below is not
    // blurred by a random angle.
    sphere->setAngle(fixed(0));
    holding(sphere);
    sphere->notifyRescaled(Vec3(2, 1, 1));
    for (int i = 0; i < 50; ++i) {
        ax::FxParticle3D particle;
        sphere->initParticleForEmission(&particle);
        const Vec3& p = particle.position;
        // Radius 10 scaled by (2, 1, 1) gives half axes of 20, 10 and 10, whose squares are the
        // divisors 400, 100 and 100. A sum of 1 means the point lies on the surface, not inside.
        EXPECT_NEAR(p.x * p.x / 400 + p.y * p.y / 100 + p.z * p.z / 100, 1, 1e-4f);
        EXPECT_GT(particle.direction.dot(p), 0);
    }
}

TEST_F(FxEmittersTest, MeshSurfaceEmitsOnlyWithAMeshAndFromTheEmitter) {
    System* system = started("mesh.pfx");
    ASSERT_NE(system, nullptr);
    System* technique = techniqueOf(system);
    // Placed away from the origin so that a start at the emitter can be told from a position left
    // at zero.
    technique->setPosition3D(Vec3(4, 5, 6));
    auto* mesh = static_cast<ax::FxMeshSurfaceEmitter*>(technique->getEmitters().at(0));
    EXPECT_EQ(mesh->meshName, "rock.mesh");
    EXPECT_EQ(mesh->distribution, ax::FxMeshSurfaceEmitter::Homogeneous);  // "vertex" is not a distribution
    EXPECT_EQ(mesh->meshScale, Vec3(2, 2, 2));
    technique->update(0.5f);
    const auto particles = live(technique);
    ASSERT_EQ(particles.size(), 5u);
    for (ax::FxParticle3D* particle : particles) {
        // A recycled record would keep its previous life's position; each starts at the emitter.
        EXPECT_NEAR(particle->initialPosition.x, 4, 1e-5f);
        EXPECT_NEAR(particle->initialPosition.z, 6, 1e-5f);
    }
    auto* copy = static_cast<ax::FxMeshSurfaceEmitter*>(mesh->clone());
    // A clone takes the settings but not the triangles. Until it has its own, it must request
    // nothing.
    EXPECT_FALSE(copy->meshTriangles);
    EXPECT_EQ(copy->calculateRequestedParticles(1), 0u);
    auto* unnamed = ax::FxMeshSurfaceEmitter::create();
    // This one is prepared, unlike the clone above, and still has no mesh because it has no name.
    // The long step of 10 s would expose a positive rate getting through.
    holding(unnamed);
    EXPECT_EQ(unnamed->calculateRequestedParticles(10), 0u);
}

TEST_F(FxEmittersTest, RecycledMeshSurfaceParticleStartsAtTheEmitter) {
    auto* mesh = ax::FxMeshSurfaceEmitter::create();
    mesh->setMeshName("rock.mesh", true);
    System* technique = holding(mesh);
    // The move comes after the preparation, so the placement has to use the position at the moment
    // of emission, not one stored earlier.
    technique->setPosition3D(Vec3(1, 2, 3));
    ax::FxParticle3D particle;
    particle.position = Vec3(90, 90, 90);  // where its previous life ended
    mesh->initParticleForEmission(&particle);
    EXPECT_EQ(particle.position, Vec3(1, 2, 3));
}

// --- Slaves ---------------------------------------------------------------------------------------

TEST_F(FxEmittersTest, SlaveTechniqueShadowsEachMasterParticle) {
    System* system = started("slave.pfx");
    ASSERT_NE(system, nullptr);
    System* masters = techniqueOf(system, 0);
    System* shadows = techniqueOf(system, 1);
    shadows->update(0.1f);  // prepares the slave: it now listens to the masters
    masters->update(0.1f);  // 50 a second: 5 masters
    const auto leaders = live(masters);
    const auto followers = live(shadows);
    ASSERT_EQ(leaders.size(), 5u);
    ASSERT_EQ(followers.size(), 5u);
    // The followers are in the order of their masters, so equal indexes make a pair. Each follower
    // carries one behaviour, which points at the master particle it shadows.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(followers[i]->initialPosition, leaders[i]->initialPosition);
        ASSERT_EQ(followers[i]->behaviours.size(), 1u);
        EXPECT_EQ(static_cast<ax::FxSlaveBehaviour*>(followers[i]->behaviours[0])->masterParticle, leaders[i]);
    }
    // The followers keep to their masters' positions.
    masters->update(0.1f);
    shadows->update(0.1f);
    EXPECT_EQ(live(shadows)[0]->position.x, leaders[0]->position.x);
}

TEST_F(FxEmittersTest, SlaveWithoutMasterNeverEmits) {
    // started() would start the system too early here: the master's name has to change before the
    // slave prepares and looks for it.
    System* system = keep(System::create(script("slave.pfx")));
    ASSERT_NE(system, nullptr);
    auto* slave = static_cast<ax::FxSlaveEmitter*>(techniqueOf(system, 1)->getEmitters().at(0));
    slave->setMasterTechniqueName("nobody");
    system->startSystem();
    // The same order as in the test above, shadows first, so the zero comes from the unknown name
    // and not from a slave that began listening too late.
    techniqueOf(system, 1)->update(0.1f);
    techniqueOf(system, 0)->update(0.1f);
    EXPECT_EQ(techniqueOf(system, 1)->getAliveParticleCount(), 0);
}

TEST_F(FxEmittersTest, UnPreparedOrRemovedSlaveStopsListening) {
    System* system = started("slave.pfx");
    ASSERT_NE(system, nullptr);
    System* masters = techniqueOf(system, 0);
    System* shadows = techniqueOf(system, 1);
    shadows->update(0.1f);
    auto* slave = static_cast<ax::FxSlaveEmitter*>(shadows->getEmitters().at(0));
    EXPECT_TRUE(slave->isListening());
    // Being disabled is the normal state of a listening slave, so unpreparing must not skip
    // emitters that are off.
    EXPECT_FALSE(slave->isEnabled());
    shadows->unPrepare();  // the slave is disabled, yet it leaves its master
    EXPECT_FALSE(slave->isListening());
    shadows->update(0.1f);
    // Removing the slave's technique while the masters go on emitting must not reach it.
    system->removeChild(shadows);
    masters->update(0.1f);
    masters->update(0.1f);
    // Two steps of 0.1 s at 50 a second give 5 + 5 masters.
    EXPECT_EQ(masters->getAliveParticleCount(), 10);
}

// --- Translator -----------------------------------------------------------------------------------

System* translated(particle3dtest::ScriptText& text) {
    System* system = System::createEmpty();
    ax::FxAbstractNodeList nodes;
    // top() returns null past the last top-level node, which ends the loop. The system comes back
    // unkept, so the caller passes it to keep().
    for (size_t i = 0; text.top(i); ++i) nodes.push_back(text.top(i));
    ax::FxTranslateManager::getInstance()->translateParticleSystem(system, nodes);
    return system;
}

TEST_F(FxEmittersTest, TranslatorReadsSharedKeywords) {
    particle3dtest::ScriptText text(R"(
system s
{
    technique t
    {
        emitter point lower
        {
        }
        emitter Point first
        {
            emission_rate 25 30
            time_to_live 4
            colour 1 0 0
            orientation 0 0 0 1
            emits emitter_particle trail
            enabled yes
            start_texture_coords 3
            unknown_word 5
            velocity dyn_random
            {
                min 10
                max 20
            }
        }
        emitter Box second
        {
            emits visual_particle
            colour 1 0 0 0.5
            start_texture_coords_range 3
            duration 2
            camera_dependency
            {
            }
        }
        emitter Circle third
        {
            angle 30
            circle_em_normal 1 0 0 9
        }
    }
}
)");
    System* system = keep(translated(text));
    System* technique = techniqueOf(system);
    // The script has four emitter blocks, but "point" in lower case names no type and builds
    // nothing; type names are case-sensitive.
    ASSERT_EQ(technique->getEmitters().size(), 3u);
    ax::FxEmitter* first = technique->getEmitters()[0];
    EXPECT_EQ(first->emitterType, "Point");
    EXPECT_EQ(first->name, "first");
    // The rate stays at its default of 10 rather than taking the first of the two values.
    EXPECT_EQ(first->emissionRate->getValue(0), 10);  // two values fail the check
    EXPECT_EQ(first->timeToLive->getValue(0), 4);
    EXPECT_EQ(first->particleColor, ax::Vec4(1, 1, 1, 1));  // three values leave the colour
    // Orientations are read with w first, so the script's 0 0 0 1 sets z, not w.
    EXPECT_EQ(first->particleOrientation.w, 0);
    EXPECT_EQ(first->particleOrientation.z, 1);
    EXPECT_EQ(first->emitsKind, ax::FxParticle3D::Emitter);
    EXPECT_EQ(first->emitsName, "trail");
    // "yes" does not count as true, and the emitter ends up disabled.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->particleTextureCoordsRangeStart, 3);
    // The nested block is read even though it follows unknown_word: an unknown keyword is passed
    // over and does not end the emitter's block.
    EXPECT_EQ(first->velocity->getType(), ax::FxDynamicAttribute::Type::Random);
    ax::FxEmitter* second = technique->getEmitters()[1];
    EXPECT_EQ(second->emitsKind, ax::FxParticle3D::Visual);
    EXPECT_EQ(second->particleColor, ax::Vec4(1, 0, 0, 0.5f));
    // start_texture_coords and start_texture_coords_range write the same field, as the first two
    // emitters show.
    EXPECT_EQ(second->particleTextureCoordsRangeStart, 3);
    EXPECT_TRUE(second->durationSet);
    auto* third = static_cast<ax::FxCircleEmitter*>(technique->getEmitters()[2]);
    EXPECT_EQ(third->angle->getValue(0), 30);  // the spread, not the circle's start angle
    EXPECT_EQ(third->initialCircleAngle, 0);
    // Of the four values the first three make the normal, and the surplus 9 is ignored.
    EXPECT_EQ(third->normal, Vec3(1, 0, 0));
}

}  // namespace fxemitterstest
