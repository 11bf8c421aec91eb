/*
 * Checks the deployment component's JSON form, its refusals and its comparison. Reading accepts
 * keys in any order and fills gaps with defaults, while writing uses one fixed order and leaves
 * out the areas and the arrival chance when they are unset. Each written text is read again and
 * must give an equal component. Areas are pooled pointers, with null for none.
 */
#include "components/DeploymentComponent.h"
#include "components/DeploymentComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;
using vdl::utils::StringPool;

TEST(DeploymentComponentTest, ReadsEveryKeyAndWritesInOrder)
{
    DeploymentComponentFactory factory;
    struct Case {
        const char* json;
        bool mayDeploy;
        bool deployed;
        int32_t arrivalChance;
        const char* written;
    };
    // An arrival chance of -1 is the default and is not written, while 0 and -5 are real values
    // and are. For "md" the number 1 reads as true but 2 as false, so it is not a test for
    // nonzero. The case with five keys gives them in nearly reverse order to show that the output
    // order does not follow the input.
    const Case cases[] = {
        {"{}", false, false, -1, R"({"c":0,"t":0,"md":false,"d":false})"},
        {R"({"ra":-1})", false, false, -1, R"({"c":0,"t":0,"md":false,"d":false})"},
        {R"({"ra":0})", false, false, 0, R"({"c":0,"t":0,"md":false,"d":false,"ra":0})"},
        {R"({"ra":-5})", false, false, -5, R"({"c":0,"t":0,"md":false,"d":false,"ra":-5})"},
        {R"({"md":1,"d":true})", true, true, -1, R"({"c":0,"t":0,"md":true,"d":true})"},
        {R"({"md":2,"d":0})", false, false, -1, R"({"c":0,"t":0,"md":false,"d":false})"},
        {R"({"ra":40,"aa":"south","ap":"north","t":3,"c":25})", false, false, 40,
            R"({"c":25,"t":3,"md":false,"d":false,"ap":"north","aa":"south","ra":40})"},
        // An empty area reads as no area, which is how it is written.
        {R"({"ap":"","aa":""})", false, false, -1, R"({"c":0,"t":0,"md":false,"d":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto deployment = test::expectWrittenStably<DeploymentComponent>(factory, c.json, c.written);
        ASSERT_TRUE(deployment);
        EXPECT_EQ(deployment->mayDeploy, c.mayDeploy);
        EXPECT_EQ(deployment->deployed, c.deployed);
        EXPECT_EQ(deployment->arrivalChance, c.arrivalChance);
        EXPECT_TRUE(deployment->equals(*test::roundTrip(factory, *deployment)));
    }
}

TEST(DeploymentComponentTest, RefusesWhatItCannotRead)
{
    DeploymentComponentFactory factory;
    // The cost refuses -1 because of its sign, although "ra" takes negative numbers in the test
    // above. Of the wrong kinds, a bool for "ra" has a message of its own.
    test::expectRefusals(factory, {
        {R"({"cost":1})", "Deployment: Unrecognised String 'cost'"},
        {R"({"c":"ten"})", "Deployment: Did not expect String here"},
        {R"({"ap":1})", "Deployment: Did not expect Uint here"},
        {R"({"c":-1})", "Deployment: Did not expect Int here"},
        {R"({"md":-1})", "Deployment: Did not expect Int here"},
        {R"({"ra":true})", "Deployment: Did not expect a bool here"},
        {R"({"c":1.5})", "Deployment: Did not expect Double here."},
    });
}

// Each case alters one field of a fresh copy, so a failure names the field that equals overlooked.
TEST(DeploymentComponentTest, EqualsComparesAllSeven)
{
    DeploymentComponent base;
    // With the area set and the alternative left null, the last case can give the alternative the
    // same name, "north". A comparison that mixed up the two fields would then be caught.
    base.area = StringPool::intern("north");
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(DeploymentComponent&);
    };
    const Case cases[] = {
        {"cost", [](DeploymentComponent& d) { d.cost = 1; }},
        {"turn", [](DeploymentComponent& d) { d.turn = 2; }},
        {"may deploy", [](DeploymentComponent& d) { d.mayDeploy = true; }},
        {"deployed", [](DeploymentComponent& d) { d.deployed = true; }},
        {"arrival chance", [](DeploymentComponent& d) { d.arrivalChance = 50; }},
        {"area", [](DeploymentComponent& d) { d.area = StringPool::intern("south"); }},
        {"alternative area", [](DeploymentComponent& d) { d.alternativeArea = StringPool::intern("north"); }},
    };
    EXPECT_TRUE(base.equals(*base.clone()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeploymentComponent changed = base;
        c.change(changed);
        EXPECT_FALSE(base.equals(changed));
    }
}

} // namespace
} // namespace components
