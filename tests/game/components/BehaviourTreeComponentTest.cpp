/*
 * Checks that BehaviourTreeComponent is saved as a tree name plus an optional order flag, and that
 * its running state stays out of copies. The factory resolves names through a
 * BehaviourTreeLibrary, so a component can only be read if its tree can be loaded. The fixture
 * therefore builds a mod, node services, the library and the factory on top of one another.
 */
#include "ComponentCases.h"
#include "support/NodeServiceStandIns.h"
#include "support/LogCapture.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BehaviourTreeComponentFactory.h"

namespace components {
namespace {

// Carries no data; it only gives the running state something that is not null.
struct TestNodeData final : behaviours::NodeData {};

class BehaviourTreeComponentTest : public ::testing::Test {
protected:
    // The order matters: each member is built from the one before it, and destruction runs the
    // other way.
    vdl::test::ModFixture modFixture;
    vdl::test::DetachedNodeServices nodeServices{modFixture.mod};
    behaviours::BehaviourTreeLibrary library{nodeServices.services()};
    BehaviourTreeComponentFactory factory{&library};
};

TEST_F(BehaviourTreeComponentTest, ReadsWritesAndRefuses)
{
    vdl::test::LogCapture log; // the loader's warnings about missing files
    // The flag must be a real JSON bool, so 1 is refused, and false is left out when saving. A
    // name that is a path is reported like any unknown tree.
    test::checkCases(factory, {
        {R"({"t":"unit"})", R"({"t":"unit"})"},
        {R"({"t":"unit","po":true})", R"({"t":"unit","po":true})"},
        {R"({"po":false,"t":"unit"})", R"({"t":"unit"})"},
        {R"({"t":"nosuch"})", nullptr, "BehaviourTree: No such behaviour tree 'nosuch'"},
        {R"({"t":"../data/mod"})", nullptr, "BehaviourTree: No such behaviour tree '../data/mod'"},
        {R"({"x":1})", nullptr, "BehaviourTree: Unrecognised key 'x'"},
        {R"({"po":"yes"})", nullptr, "BehaviourTree: Did not expect String in state '2'"},
        {R"({"t":true})", nullptr, "BehaviourTree: Did not expect Bool in state '1'"},
        {R"({"po":1})", nullptr, "BehaviourTree: Did not expect Uint here."},
    });
}

TEST_F(BehaviourTreeComponentTest, UnknownTreeLeavesNoComponent)
{
    vdl::test::LogCapture log;
    EXPECT_FALSE(test::read(factory, R"({"t":"nosuch","po":true})").ok);
    // The failed read must not leave a half-filled component behind, where the next
    // takeComponent() would hand it out.
    EXPECT_EQ(factory.takeComponent(), nullptr);
    // The next value reads normally.
    auto tree = test::readAs<BehaviourTreeComponent>(factory, R"({"t":"unit"})");
    ASSERT_TRUE(tree);
    // The component points at the library's own tree, so looking the name up again gives the same
    // pointer.
    EXPECT_EQ(tree->tree, library.getTree("unit"));
}

TEST_F(BehaviourTreeComponentTest, CloneKeepsTreeAndOrderButNotTheRunningState)
{
    BehaviourTreeComponent component;
    component.tree = library.getTree("unit");
    component.orderInProgress = true;
    component.sharedNodeData = std::make_unique<TestNodeData>();
    component.nodeDataById[3] = std::make_unique<TestNodeData>();
    component.nodeDataByType[5] = std::make_unique<TestNodeData>();

    auto copy = component.clone();
    const auto& cloned = static_cast<const BehaviourTreeComponent&>(*copy);
    EXPECT_EQ(cloned.tree, component.tree);
    EXPECT_TRUE(cloned.orderInProgress);
    EXPECT_EQ(cloned.sharedNodeData, nullptr);
    EXPECT_TRUE(cloned.nodeDataById.empty());
    EXPECT_TRUE(cloned.nodeDataByType.empty());
    // A clone never made to differ still compares unequal here, so equality cannot be used to
    // check a copy or a reload as in the other component tests.
    EXPECT_FALSE(cloned.equals(component)); // written in every save

    // Drops the node data but keeps the order flag, which belongs to the saved state.
    component.resetRunningState();
    EXPECT_EQ(component.sharedNodeData, nullptr);
    EXPECT_TRUE(component.nodeDataById.empty());
    EXPECT_TRUE(component.nodeDataByType.empty());
    EXPECT_TRUE(component.orderInProgress);
}

} // namespace
} // namespace components
