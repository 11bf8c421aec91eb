#include "ComponentCases.h"
#include "support/LogCapture.h"

#include "components/MorphableComponentFactory.h"

namespace components {
namespace {

TEST(MorphableComponentTest, ReadsWritesAndRefuses)
{
    MorphableComponentFactory factory;
    test::checkCases(factory, {
        // The legacy "m" gives the morph type and is written as "mt".
        {R"({"b":"lancers","m":true})", R"({"b":"lancers","mt":"Mount"})"},
        {R"({"b":"lancers","m":false})", R"({"b":"lancers","mt":"Dismount"})"},
        {R"({"b":"x"})", R"({"b":"x","mt":"Formation"})"},
        {R"({"b":"x","mtd":"Move","mtd":"Formation"})", R"({"b":"x","mt":"Formation","mtd":"Formation","mtd":"Move"})"},
        {R"({"b":"x","ps":true})", R"({"b":"x","mt":"Formation"})"},
        {R"({"b":"x","ps":false})", R"({"b":"x","mt":"Formation","ps":false})"},
        {R"({"ml":"Locked","mt":"Scripting","dv":true,"b":"x"})", R"({"b":"x","mt":"Scripting","dv":true,"ml":"Locked"})"},
        {R"({"b":"x","ml":"Never","dv":false})", R"({"b":"x","mt":"Formation"})"},
        {R"({"mt":"Mount"})", nullptr, "Morphable: Missing blueprint"},
        {R"({"b":"x","mt":"Fly"})", nullptr, "Morphable: Unrecognised morph type 'Fly'"},
        {R"({"b":"x","mt":"COUNT"})", nullptr, "Morphable: Unrecognised morph type 'COUNT'"},
        {R"({"b":"x","mtd":"COUNT"})", nullptr, "Morphable: Unrecognised morph type 'COUNT'"},
        {R"({"b":"x","ml":"Sometimes"})", nullptr, "Morphable: Unrecognised morph lock 'Sometimes'"},
        {R"({"b":"x","m":"yes"})", nullptr, "Morphable: Did not expect string"},
        {R"({"b":"x","ps":"no"})", nullptr, "Morphable: Did not expect string"},
        {R"({"b":true})", nullptr, "Morphable: Did not expect bool"},
        {R"({"b":"x","zz":1})", nullptr, "Morphable: Unrecognised key 'zz'"},
        {R"({"b":"x","mt":1})", nullptr, "Morphable: Did not expect Uint here."},
    });
}

TEST(MorphableComponentTest, RepeatedFurtherTypesFormAnAscendingSet)
{
    MorphableComponentFactory factory;
    auto morph = test::readAs<MorphableComponent>(factory, R"({"b":"x","mtd":"Move","mtd":"Formation","mtd":"Move"})");
    ASSERT_TRUE(morph);
    EXPECT_EQ(morph->morphTypes, (std::set<MorphType>{MorphType::Formation, MorphType::Move}));
    EXPECT_STREQ(vdl::utils::StringPool::c_str(morph->blueprint), "x");
}

TEST(MorphableComponentTest, AFurtherTypeOutOfRangeIsNotWritten)
{
    vdl::test::LogCapture log;
    MorphableComponentFactory factory;
    MorphableComponent morph;
    morph.blueprint = vdl::utils::StringPool::intern("x");
    morph.morphTypes = {MorphType::Move, static_cast<MorphType>(6)};
    EXPECT_EQ(test::write(factory, morph), R"({"b":"x","mt":"Formation","mtd":"Move"})");
    EXPECT_TRUE(log.contains("warning: Encountered invalid mtd: 6"));
}

TEST(MorphableComponentTest, ComparesEverySavedField)
{
    MorphableComponent base;
    base.blueprint = vdl::utils::StringPool::intern("x");
    const std::function<void(MorphableComponent&)> changes[] = {
        [](MorphableComponent& c) { c.blueprint = vdl::utils::StringPool::intern("y"); },
        [](MorphableComponent& c) { c.morphType = MorphType::Move; },
        [](MorphableComponent& c) { c.psFlag = false; },
        [](MorphableComponent& c) { c.dvFlag = true; },
        [](MorphableComponent& c) { c.morphTypes.insert(MorphType::Mount); },
        [](MorphableComponent& c) { c.morphLock = MorphLock::OnTurnEnd; },
    };
    for (const auto& change : changes) {
        MorphableComponent other = base;
        change(other);
        EXPECT_FALSE(base.equals(other));
        EXPECT_FALSE(other.equals(base));
    }
    EXPECT_TRUE(base.clone()->equals(base));
}

} // namespace
} // namespace components
