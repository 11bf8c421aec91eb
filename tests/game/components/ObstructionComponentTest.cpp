#include "ComponentCases.h"

#include "components/ObstructionComponentFactory.h"
#include "staticmodel/InterpenetrationTypeList.h"

#include <rapidjson/document.h>

#include <functional>

namespace components {
namespace {

staticmodel::InterpenetrationTypeList makeTypes()
{
    rapidjson::Document document;
    document.Parse(R"({"foot": {"moving": ["foot"], "movingNoStop": []},
                       "wreck": {"moving": [], "movingNoStop": ["foot"]}})");
    return staticmodel::InterpenetrationTypeList(document);
}

class ObstructionComponentTest : public ::testing::Test {
protected:
    staticmodel::InterpenetrationTypeList types = makeTypes();
    ObstructionComponentFactory factory{&types};
};

TEST_F(ObstructionComponentTest, ReadsTheBareAndTheObjectForm)
{
    test::checkCases(factory, {
        {R"("wreck")", R"({"it":"wreck"})"},
        {R"("")", R"({"it":""})"},
        {R"({"it":"foot","fe":"Column","em":"OnEnterAndLeave"})", R"({"it":"foot","fe":"Column","em":"OnEnterAndLeave"})"},
        // "fee" equal to "fe" is still written, or it would come back as Standard.
        {R"({"it":"foot","fe":"Column","fee":"Column"})", R"({"it":"foot","fe":"Column","fee":"Column"})"},
        {R"({"fee":"Line"})", R"({"it":"","fee":"Line"})"},
        {R"({"l":true})", R"({"it":"","no":63})"},
        {R"({"l":1})", R"({"it":"","no":63})"},
        {R"({"l":2})", R"({"it":""})"},
        {R"({"l":-1})", R"({"it":""})"},
        {R"({"l":false,"no":5})", R"({"it":"","no":5})"},
        {R"({"no":-1})", R"({"it":"","no":255})"},
        {R"({"no":300})", R"({"it":"","no":44})"}, // the low 8 bits
        {R"({"ro":true,"lt":true})", R"({"it":"","lt":true,"ro":true})"},
        {R"({"lt":"x","ro":"y","no":"z","l":"w"})", R"({"it":""})"}, // texts under flags are passed over
        {R"("nosuch")", nullptr, "Obstruction: Unrecognised InterpenetrationType 'nosuch'"},
        {R"({"it":"nosuch"})", nullptr, "Obstruction: Unrecognised InterpenetrationType 'nosuch'"},
        {R"({"fe":"Wedge"})", nullptr, "Obstruction: Unrecognised MorphTo 'Wedge'"},
        {R"({"fee":"COUNT"})", nullptr, "Obstruction: Unrecognised MorphTo 'COUNT'"},
        {R"({"em":"Always"})", nullptr, "Obstruction: Unrecognised EndsMovement 'Always'"},
        {R"({"zz":1})", nullptr, "Obstruction: Unrecognised string 'zz'"},
        {R"({"fe":true})", nullptr, "Obstruction: Did not expect Bool here"},
        {R"({"fe":-1})", nullptr, "Obstruction: Did not expect Int here"},
        {R"({"fe":1})", nullptr, "Obstruction: Did not expect Uint here"},
        {R"({"fe":{}})", nullptr, "Obstruction: Did not expect StartObject; already in object"},
        {R"({"no":1.5})", nullptr, "Obstruction: Did not expect Double here."},
    });
}

TEST_F(ObstructionComponentTest, WithoutTypesOnlyTheEmptyNameReads)
{
    ObstructionComponentFactory bare(nullptr);
    EXPECT_TRUE(test::read(bare, R"("")").ok);
    EXPECT_EQ(test::read(bare, R"("foot")").error, "Obstruction: Unrecognised InterpenetrationType 'foot'");
}

TEST_F(ObstructionComponentTest, ComparesAllSevenFields)
{
    ObstructionComponent base;
    base.interpenetration = types.find("foot");
    const std::function<void(ObstructionComponent&)> changes[] = {
        [&](ObstructionComponent& c) { c.interpenetration = types.find("wreck"); },
        [](ObstructionComponent& c) { c.formationOnEntry = MorphTo::Square; },
        [](ObstructionComponent& c) { c.formationOnEntryAlternative = MorphTo::Square; },
        [](ObstructionComponent& c) { c.occupiedSides = 1; },
        [](ObstructionComponent& c) { c.lt = true; },
        [](ObstructionComponent& c) { c.endsMovement = staticmodel::TerrainEndsMovement::OnEnter; },
        [](ObstructionComponent& c) { c.ro = true; },
    };
    for (const auto& change : changes) {
        ObstructionComponent other = base;
        change(other);
        EXPECT_FALSE(base.equals(other));
    }
    EXPECT_TRUE(base.clone()->equals(base));
}

} // namespace
} // namespace components
