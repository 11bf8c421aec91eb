// The presentation and behaviour group registers one factory for each of its fourteen types.
#include "components/ComponentFactoryGroups.h"

#include <gtest/gtest.h>

#include <set>

namespace components {
namespace {

TEST(PresentationFactoriesTest, RegistersEachTypeOnceAndOnlyScriptUIIsUnique)
{
    FactoryList factories;
    addPresentationFactories(ComponentFactoryDeps(), factories);
    const std::set<ComponentType> expected{ComponentType::ModelDraw, ComponentType::ScriptUI, ComponentType::Selectable,
        ComponentType::StaticDraw, ComponentType::Emitters, ComponentType::Sound, ComponentType::SymbolDraw,
        ComponentType::BehaviourTree, ComponentType::Obstruction, ComponentType::Morphable, ComponentType::Remnant,
        ComponentType::Buff, ComponentType::AirSupport, ComponentType::ElectronicWarfare};
    std::set<ComponentType> seen;
    for (const auto& factory : factories) {
        EXPECT_TRUE(seen.insert(factory->componentType()).second) << factory->name();
        EXPECT_EQ(factory->isUnique(), factory->componentType() == ComponentType::ScriptUI) << factory->name();
        EXPECT_EQ(factory->name(), componentTypeName(factory->componentType()));
    }
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace components
