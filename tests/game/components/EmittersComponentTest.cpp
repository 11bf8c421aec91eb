/*
 * Checks a component whose JSON form is an array of entries, each needing a nonempty "f" and
 * taking defaults for the rest. Entries keep their order, and values equal to a default are
 * dropped on writing. Since one factory reads entry after entry, what an entry leaves out must
 * come from the defaults and not from its neighbour.
 */
#include "ComponentCases.h"

#include "components/EmittersComponentFactory.h"

#include <functional>

namespace components {
namespace {

TEST(EmittersComponentTest, ReadsWritesAndRefuses)
{
    EmittersComponentFactory factory;
    // The defaults are position 0,0,0, activation Constant and scale 1, so an entry that spells
    // them all out is written as its "f" alone. A short position is filled up with zeros, [1,2]
    // becoming [1.0,2.0,0.0], while a fourth number is refused. The written order is "pos", "act",
    // "s", "f". A null second string marks a refusal.
    test::checkCases(factory, {
        // The second entry takes scale 1 and is written without "s".
        {R"([{"f":"smoke","s":2},{"f":"fire"}])", R"([{"s":2.0,"f":"smoke"},{"f":"fire"}])"},
        {R"([{"f":"smoke","pos":[1,2]}])", R"([{"pos":[1.0,2.0,0.0],"f":"smoke"}])"},
        {R"([{"f":"smoke","pos":[0,0,0],"act":"Constant","s":1}])", R"([{"f":"smoke"}])"},
        {R"([{"f":"spark","act":"HitSoft","s":-1,"pos":[0.5,-1,2]}])",
            R"([{"pos":[0.5,-1.0,2.0],"act":"HitSoft","s":-1.0,"f":"spark"}])"},
        {R"([{"f":"x","act":5}])", R"([{"f":"x"}])"}, // numbers elsewhere are passed over
        {R"([])", R"([])"},
        {R"([{"f":"smoke","pos":[1,2,3,4]}])", nullptr, "Emitters: Too many numbers in 'pos'"},
        {R"([{"s":2}])", nullptr, "Emitters: Missing emitter files ('f') property."},
        {R"([{"f":""}])", nullptr, "Emitters: Missing emitter files ('f') property."},
        {R"([{"f":"x","act":"COUNT"}])", nullptr, "Emitters: Unrecognised activation 'COUNT'"},
        {R"([{"f":"x","zz":1}])", nullptr, "Emitters: Unrecognised key 'zz'"},
        {R"([{"f":"x","s":"big"}])", nullptr, "Emitters: Did not expect 'big' for 's'"},
        {R"([{"f":"x","pos":"here"}])", nullptr, "Emitters: Did not expect 'here' for 'pos'"},
        {R"([{"f":"x","s":[1]}])", nullptr, "Emitters: Did not expect StartArray"},
        {R"({"f":"x"})", nullptr, "Emitters: Did not expect StartObject outside array"},
        {R"("x")", nullptr, "Emitters: Did not expect String here."},
    });
}

// If the position were not reset between entries, the second would come out as (4, 2, 3), with the
// last two numbers of the first.
TEST(EmittersComponentTest, AShortPositionTakesNothingFromTheEntryBefore)
{
    EmittersComponentFactory factory;
    auto emitters = test::readAs<EmittersComponent>(factory, R"([{"f":"a","pos":[1,2,3]},{"f":"b","pos":[4]}])");
    ASSERT_TRUE(emitters);
    // The size is asserted before the second entry is indexed, as going past the end of the vector
    // would be undefined.
    ASSERT_EQ(emitters->emitters.size(), 2u);
    EXPECT_EQ(emitters->emitters[1].position, ax::Vec3(4.0f, 0.0f, 0.0f));
}

TEST(EmittersComponentTest, ComparesEntriesInOrderWithinEpsilon)
{
    EmitterEntry entry;
    entry.emitterName = vdl::utils::StringPool::intern("smoke");
    entry.position = ax::Vec3(1.0f, 0.0f, 0.0f);
    EmittersComponent base;
    base.emitters = {entry};

    EmittersComponent near = base;
    near.emitters[0].position.x = 1.0f + 1e-8f;
    EXPECT_TRUE(base.equals(near));

    // One change alters the number of entries and the others a single field of the only entry. A
    // shift of 0.01 in the position is already large enough to count.
    const std::function<void(EmittersComponent&)> changes[] = {
        [](EmittersComponent& c) { c.emitters.clear(); },
        [](EmittersComponent& c) { c.emitters[0].emitterName = vdl::utils::StringPool::intern("fire"); },
        [](EmittersComponent& c) { c.emitters[0].position.y = 0.01f; },
        [](EmittersComponent& c) { c.emitters[0].scale = 1.5f; },
        [](EmittersComponent& c) { c.emitters[0].activation = EmitterActivation::Moving; },
    };
    for (const auto& change : changes) {
        // Each change starts from a new copy, so an earlier difference cannot hide one that equals
        // misses.
        EmittersComponent other = base;
        change(other);
        EXPECT_FALSE(base.equals(other));
    }
    EXPECT_TRUE(base.clone()->equals(base));
}

} // namespace
} // namespace components
