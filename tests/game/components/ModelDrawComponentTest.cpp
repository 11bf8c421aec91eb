/*
 * Checks how a model name in JSON becomes a drawable component, and how components without a model
 * are reported. The factory looks names up through two managers owned by the fixture, and reading
 * fails when no resource is found. Components can also be built directly with no model, and
 * validation catches those by logging a warning and returning false. A log capture lets the tests
 * read these warnings.
 */
#include "ComponentCases.h"
#include "support/LogCapture.h"

#include "art/ModelResourceManager.h"
#include "components/ModelDrawComponentFactory.h"
#include "staticmodel/ModelSpecManager.h"
#include "state/EntityManager.h"

namespace components {
namespace {

// The managers come before the factory that keeps their addresses, so they outlive it.
class ModelDrawComponentTest : public ::testing::Test {
protected:
    staticmodel::ModelSpecManager specs;
    art::ModelResourceManager resources;
    ModelDrawComponentFactory factory{&specs, &resources};
};

TEST_F(ModelDrawComponentTest, ReadsWritesAndRefuses)
{
    vdl::test::LogCapture log; // the loader's warnings about missing files
    // A null second text marks a case that must fail with the third. A vfow of false is the
    // default and is not written back, and the order of the keys in the input does not matter.
    test::checkCases(factory, {
        {R"({"s":"infantry"})", R"({"s":"infantry"})"},
        {R"({"s":"infantry","vfow":true})", R"({"s":"infantry","vfow":true})"},
        {R"({"vfow":false,"s":"tank"})", R"({"s":"tank"})"},
        {R"({"s":"infantry","vfow":"yes"})", nullptr,
            "ModelDraw: ModelDrawComponent: Did not expect a string after key 2"},
        {R"({"s":"nosuch"})", nullptr, "ModelDraw: Could not get model resource for nosuch"},
        // Names from saved games never lead out of the model folder.
        {R"({"s":"../mod"})", nullptr, "ModelDraw: Could not get model resource for ../mod"},
        {R"({"s":"infantry","x":1})", nullptr, "ModelDraw: ModelDrawComponent: Unrecognised key 'x'"},
        {R"({"vfow":1})", nullptr, "ModelDraw: Did not expect Uint here."},
    });
}

TEST_F(ModelDrawComponentTest, SameNameGivesTheSameResources)
{
    auto a = test::readAs<ModelDrawComponent>(factory, R"({"s":"infantry"})");
    auto b = test::readAs<ModelDrawComponent>(factory, R"({"s":"infantry","vfow":true})");
    ASSERT_TRUE(a && b);
    // Both components share one model pointer, so at this point vfow is their sole difference.
    // Clearing it makes them equal.
    EXPECT_EQ(a->model, b->model);
    EXPECT_FALSE(a->equals(*b));
    b->visibleInFogOfWar = false;
    EXPECT_TRUE(a->equals(*b));
}

TEST_F(ModelDrawComponentTest, WithoutManagersEveryNameIsUnknown)
{
    // Null managers are allowed: the lookup fails with the same message as an unknown name.
    ModelDrawComponentFactory bare(nullptr, nullptr);
    EXPECT_EQ(test::read(bare, R"({"s":"infantry"})").error, "ModelDraw: Could not get model resource for infantry");
}

TEST_F(ModelDrawComponentTest, ComparesTheUnsavedDrawingFlagsToo)
{
    ModelDrawComponent a;
    ModelDrawComponent b;
    // The drawing state and the drawn position are left out of equality, while changed and hidden
    // count although neither is saved.
    b.drawingState = 7;
    b.drawnPosition = ax::Vec3(1, 2, 3);
    EXPECT_TRUE(a.equals(b));
    b.changed = false;
    EXPECT_FALSE(a.equals(b));
    // Copying a back undoes the change to changed, so hidden alone causes the next difference.
    b = a;
    b.hidden = true;
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(a.drawnPosition.x, FLT_MAX);
}

TEST_F(ModelDrawComponentTest, ValidationRefusesComponentsWithoutAModel)
{
    vdl::test::LogCapture log;
    ModelDrawComponent none;
    // The caller's text ends the warning, which is how the message names the place of the fault.
    EXPECT_FALSE(factory.validateOne(none, DraftEntity(), "in spawnable entity 'tank'"));
    EXPECT_TRUE(log.contains("warning: No model resource in spawnable entity 'tank'"));

    auto drawn = test::readAs<ModelDrawComponent>(factory, R"({"s":"tank"})");
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(factory.validateOne(*drawn, DraftEntity(), "in test"));

    state::EntityManager entities;
    // The manager takes over the component it is given, so it gets a clone and drawn stays usable.
    entities.addComponent(drawn->clone(), 4);
    EXPECT_TRUE(factory.validateAll(entities));
    // Added as 9 and then 2, but the warnings must come in entity order, 2 before 9.
    entities.addComponent(std::make_unique<ModelDrawComponent>(), 9);
    entities.addComponent(std::make_unique<ModelDrawComponent>(), 2);
    EXPECT_FALSE(factory.validateAll(entities));
    const auto lines = log.lines();
    // Stops the test before size() - 2 could wrap below zero. The last two lines are used because
    // earlier steps have logged warnings too.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "warning: No model resource for entity 2");
    EXPECT_EQ(lines[lines.size() - 1], "warning: No model resource for entity 9");
}

} // namespace
} // namespace components
