/*
 * Checks how affectors come out of script text, which particles they act on, where they stand and
 * how they are copied with their technique. The script tests build a technique, then read its
 * affector list by index, so the order of the script blocks matters. The per-particle tests skip
 * scripts and drive a CountingAffector by hand. Rejected words and malformed values show up as a
 * missing list entry or an unchanged default, not as an error.
 */
#include <gtest/gtest.h>

#include "ComponentFixture.h"
#include "TestComponents.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxColliders.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxForceAffectors.h"

namespace fxaffectortest {

using particle3dtest::adopt;
using particle3dtest::componentAt;
using System = ax::FxParticleSystem3D;

class FxAffectorTest : public particle3dtest::ComponentFixture {};

// Counts what the base's per-particle entry hands on.
struct CountingAffector : ax::FxAffector {
    // The counters rise only when one of the two hooks is reached, so a test can tell a skipped
    // particle from a handled one without any force being computed.
    void firstParticleUpdate(ax::FxParticle3D*, float) override { ++first; }
    void updatePUAffector(ax::FxParticle3D*, float) override { ++updated; }
    int first = 0;
    int updated = 0;
};

// Eight blocks give three affectors. The second, third and seventh count; a lower-case type, the
// two Dummy types, a longer word starting with a known type and a block without a type add nothing
// to the list.
TEST_F(FxAffectorTest, TypeWordsAreMatchedWholeAndCaseSensitively) {
    System* t = techniqueWith(R"(
    affector gravity {}
    affector Gravity {}
    affector Gravity pull { gravity 3 }
    affector Dummy01 { force_vector 1 2 3 }
    affector Dummy02 {}
    affector GravityX {}
    affector LinearForce "quoted name" {}
    affector {}
)");
    const auto& affectors = t->getAffectors();
    ASSERT_EQ(affectors.size(), 3u);
    auto* plain = componentAt<ax::FxGravityAffector>(affectors, 0);
    auto* named = componentAt<ax::FxGravityAffector>(affectors, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(plain->affectorType, "Gravity");
    EXPECT_EQ(plain->name, "");
    EXPECT_EQ(named->name, "pull");
    EXPECT_EQ(named->gravity, 3);
    EXPECT_EQ(plain->technique(), t);
    ASSERT_NE(componentAt<ax::FxLinearForceAffector>(affectors, 2), nullptr);
    EXPECT_EQ(t->findAffector("pull"), named);
    auto* manager = ax::FxAffectorManager::getInstance();
    // Having a translator does not mean an affector can be made: Dummy01 has the first, yet
    // createAffector returns null for it, which matches its block leaving no entry.
    EXPECT_NE(manager->getTranslator("Dummy01"), nullptr);
    EXPECT_EQ(manager->createAffector("Dummy01"), nullptr);
    EXPECT_EQ(manager->createAffector("gravity"), nullptr);
}

// Values that do not fit leave the default standing: two numbers for a position keep (0, 0, 0),
// mass_affector x keeps 1, and an unknown specialisation keeps Default. Both yes and 0 end as
// disabled. A repeated excluded emitter is stored once, so "a b a" becomes {a, b}.
TEST_F(FxAffectorTest, BaseKeywords) {
    System* t = techniqueWith(R"(
    affector LinearForce a { enabled yes  position 1 2  mass_affector 3  affect_specialisation special_ttl_decrease }
    affector LinearForce b { enabled true  position 1 2 3  affect_specialisation special_nothing  exclude_emitter a b a }
    affector LinearForce c { enabled 0  affect_specialisation special_ttl_increase  mass_affector x }
)");
    ASSERT_EQ(t->getAffectors().size(), 3u);
    struct Case {
        bool enabled;
        ax::Vec3 position;
        float mass;
        int32_t specialisation;
        std::vector<std::string> excluded;
    };
    const Case cases[] = {
        {false, {0, 0, 0}, 3, ax::FxAffector::TtlDecrease, {}},
        {true, {1, 2, 3}, 1, ax::FxAffector::Default, {"a", "b"}},
        {false, {0, 0, 0}, 1, ax::FxAffector::TtlIncrease, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto* affector = componentAt<ax::FxAffector>(t->getAffectors(), i);
        EXPECT_EQ(affector->enabled, cases[i].enabled);
        EXPECT_EQ(affector->position, cases[i].position);
        EXPECT_EQ(affector->massAffector, cases[i].mass);
        EXPECT_EQ(affector->affectSpecialisation, cases[i].specialisation);
        EXPECT_EQ(affector->excludedEmitters, cases[i].excluded);
    }
}

TEST_F(FxAffectorTest, SpecialisationFactorOverALife) {
    ax::FxParticle3D* p = particle();
    struct Case {
        int32_t specialisation;
        float fraction, factor;
    };
    const Case cases[] = {
        {ax::FxAffector::Default, 0.25f, 1},    {ax::FxAffector::TtlIncrease, 0, 0},     {ax::FxAffector::TtlIncrease, 1, 1},
        {ax::FxAffector::TtlDecrease, 0, 1},    {ax::FxAffector::TtlDecrease, 1, 0},     {ax::FxAffector::TtlDecrease, 0.25f, 0.75f},
    };
    CountingAffector affector;
    for (const Case& c : cases) {
        affector.affectSpecialisation = c.specialisation;
        p->timeFraction = c.fraction;
        EXPECT_EQ(affector.calculateAffectSpecialisationFactor(p), c.factor);
        // Without a particle there is no fraction to read, and the factor is 1 even while
        // TtlDecrease is set.
        EXPECT_EQ(affector.calculateAffectSpecialisationFactor(nullptr), 1);
    }
}

// Particles of excluded emitters are left alone, by exact name; the first particle of a pass
// still gets the first-particle hook when its emitter is excluded.
TEST_F(FxAffectorTest, ExcludedEmittersAndTheFirstParticle) {
    // The two emitters differ only in case, which shows that excluding "a" does not catch "A".
    auto* a = adopt(new particle3dtest::TestEmitter("a", 0));
    auto* upper = adopt(new particle3dtest::TestEmitter("A", 0));
    CountingAffector affector;
    affector.addEmitterToExclude("a");
    affector.addEmitterToExclude("b");
    ax::FxParticle3D* fromA = particle();
    fromA->parentEmitter = a;
    ax::FxParticle3D* fromUpper = particle();
    fromUpper->parentEmitter = upper;
    ax::FxParticle3D* orphan = particle();
    // The last argument marks the first particle of a pass. The hook runs once here, while the
    // exclusion of "a" keeps updated at 0.
    affector.process(fromA, 0.1f, true);
    EXPECT_EQ(affector.first, 1);
    EXPECT_EQ(affector.updated, 0);
    // Both particles get through: "A" is not on the list, and the orphan has no emitter set here
    // that could match. The flag is false, so first stays at 1.
    affector.process(fromUpper, 0.1f, false);
    affector.process(orphan, 0.1f, false);
    EXPECT_EQ(affector.first, 1);
    EXPECT_EQ(affector.updated, 2);
}

// The offset is scaled, turned, then moved: (1, 0, 0) doubles to (2, 0, 0), a quarter turn about z
// makes it (0, 2, 0), and the technique's position brings it to (10, 2, 0).
TEST_F(FxAffectorTest, DerivedPositionTurnsAndScalesWithTheTechnique) {
    System* t = technique();
    t->setPosition3D(ax::Vec3(10, 0, 0));
    t->setRotationQuat(ax::Quaternion(ax::Vec3(0, 0, 1), 1.5707964f));
    auto* affector = adopt(new CountingAffector);
    affector->position = ax::Vec3(1, 0, 0);
    EXPECT_EQ(affector->getDerivedPosition(), ax::Vec3(1, 0, 0)) << "without a technique";
    t->addAffector(affector);
    affector->notifyRescaled(ax::Vec3(2, 2, 2));
    const ax::Vec3 derived = affector->getDerivedPosition();
    // A tolerance is needed because the float angle is only close to a right angle.
    EXPECT_NEAR(derived.x, 10, 1e-5);
    EXPECT_NEAR(derived.y, 2, 1e-5);
}

// A copied technique's affectors are new affectors of the same types with the same settings,
// sharing no attribute.
TEST_F(FxAffectorTest, CopiesAreMadeByTypeNameWithTheirSettings) {
    System* system = translate(R"(
system s
{
    technique t
    {
        affector BoxCollider box { box_width 7  friction 0.5  exclude_emitter e  position 1 2 3 }
        affector Jet { acceleration dyn_random { min 1  max 2 } }
    }
}
)");
    System* copy = keep(system->clone());
    System* t = techniqueOf(copy);
    auto* box = componentAt<ax::FxBoxCollider>(t->getAffectors(), 0);
    auto* jet = componentAt<ax::FxJetAffector>(t->getAffectors(), 1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(box->name, "box");
    EXPECT_EQ(box->affectorType, "BoxCollider");
    EXPECT_EQ(box->width, 7);
    EXPECT_EQ(box->friction, 0.5f);
    EXPECT_EQ(box->position, ax::Vec3(1, 2, 3));
    EXPECT_EQ(box->excludedEmitters, std::vector<std::string>{"e"});
    EXPECT_EQ(box->technique(), t);
    auto* original = componentAt<ax::FxJetAffector>(techniqueOf(system)->getAffectors(), 1);
    // The pointers must differ while the type stays Random: the clone holds an attribute of its
    // own, so releasing or changing one leaves the other alone.
    EXPECT_NE(jet->dynAcceleration, original->dynAcceleration);
    EXPECT_EQ(jet->dynAcceleration->getType(), ax::FxDynamicAttribute::Type::Random);
}

}  // namespace fxaffectortest
