/*
 * Checks that addSideFactories, given an empty list, adds one factory for each of ten expected
 * component types, in whatever order. The loop gathers the types while it checks each factory's
 * uniqueness and name against its own type.
 */
#include "components/ComponentFactoryGroups.h"

#include <gtest/gtest.h>

#include <set>

namespace components {
namespace {

TEST(SideFactoriesTest, AddsOneFactoryPerSideScoringAndDeploymentType)
{
    FactoryList factories;
    addSideFactories(ComponentFactoryDeps{}, factories);
    std::set<ComponentType> types;
    for (const auto& factory : factories) {
        types.insert(factory->componentType());
        // Only the turn counter must be alone in a state.
        EXPECT_EQ(factory->isUnique(), factory->componentType() == ComponentType::TurnCounter)
            << factory->name();
        EXPECT_EQ(factory->name(), componentTypeName(factory->componentType()));
    }
    const std::set<ComponentType> expected = {ComponentType::Side, ComponentType::Allegiance,
        ComponentType::TurnCounter, ComponentType::AI, ComponentType::CoreForce, ComponentType::Objective,
        ComponentType::VictoryPoints, ComponentType::ControlPoint, ComponentType::ScenarioPoints,
        ComponentType::Deployment};
    // The set alone would hide a repeat: eleven factories with one type twice still give ten
    // types.
    EXPECT_EQ(factories.size(), expected.size());
    EXPECT_EQ(types, expected);
}

} // namespace
} // namespace components
