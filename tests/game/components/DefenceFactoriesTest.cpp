// The defence group: every type has its factory, and one entity object carrying all of them (bare
// and object forms mixed) reads through the entity factory and writes back.
#include "ComponentTestSupport.h"

#include "components/ComponentFactorySet.h"

#include <gtest/gtest.h>

namespace components {
namespace {

// The entity test below spells out the same ten types again with their values, so a type added
// here needs an entry there too.
constexpr ComponentType kDefenceTypes[] = {
    ComponentType::HitPoints, ComponentType::TankDefence, ComponentType::Cover, ComponentType::NapoleonicDefence,
    ComponentType::SpaceDefence, ComponentType::AncientDefence, ComponentType::Quality, ComponentType::MoralePoints,
    ComponentType::Vision, ComponentType::Inventory,
};

// Besides being present, each factory must report the type it was found under and the name of that
// type, since this name is the key its component has in an entity object.
TEST(DefenceFactoriesTest, EveryTypeHasItsFactory)
{
    // These factories can be made with default dependencies, as none of the calls here needs
    // anything from them.
    ComponentFactorySet set(ComponentFactoryDeps{});
    for (ComponentType type : kDefenceTypes) {
        SCOPED_TRACE(componentTypeName(type));
        ComponentFactory* factory = set.find(type);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->componentType(), type);
        EXPECT_EQ(factory->name(), componentTypeName(type));
        EXPECT_FALSE(factory->isUnique());
    }
}

TEST(DefenceFactoriesTest, OneEntityCarriesEveryTypeAndWritesItBack)
{
    // Each value is followed by another key, so a factory that finished too early or too late
    // would make the next one fail.
    const std::pair<ComponentType, const char*> values[] = {
        {ComponentType::Quality, R"("Elite")"},
        {ComponentType::HitPoints, R"({"c":3,"f":4,"zoc":1})"},
        {ComponentType::Vision, R"(4)"},
        {ComponentType::TankDefence, R"({"a":true,"fr":2.5,"fl":1.0,"afa":"Ranged"})"},
        {ComponentType::Inventory, R"({"a":{"he":-1,"mg":10}})"},
        {ComponentType::Cover, R"({"s":2,"h":1,"ch":true})"},
        {ComponentType::NapoleonicDefence, R"({"tt":"Lancers","f":"Square","tc":true})"},
        {ComponentType::SpaceDefence, R"({"a":true,"fr":1.5,"ah":"ERA","uhp":1})"},
        {ComponentType::MoralePoints, R"({"c":2,"f":3,"r":true})"},
        {ComponentType::AncientDefence, R"({"tt":"Beast","fan":2,"tr":true})"},
    };
    // The text holds one character before the first entry, so a size above 1 means that an entry
    // came before and a comma is due: {"Quality":"Elite","HitPoints":{ and so on.
    std::string text = "{";
    for (const auto& [type, json] : values)
        text += std::string(text.size() > 1 ? "," : "") + "\"" + componentTypeName(type) + "\":" + json;
    text += "}";

    ComponentFactorySet set(ComponentFactoryDeps{});
    state::EntityFactory entityFactory;
    // Registration has to come before the read, as the entity factory picks the factory for each
    // key from what was registered. The set is declared first and so is destroyed after the entity
    // factory that uses its factories.
    set.registerWith(entityFactory);
    DraftEntity draft;
    entityFactory.setDraft(&draft);
    vdl::utils::NestedJsonReader reader;
    ASSERT_TRUE(reader.read(vdl::utils::DataSource::fromText(text.c_str(), "entity"), entityFactory))
        << reader.errorMessage();
    // The entity factory was given just the address of this local draft, so it is detached as soon
    // as the read is over.
    entityFactory.setDraft(nullptr);

    for (const auto& [type, json] : values) {
        SCOPED_TRACE(componentTypeName(type));
        const Component* component = draft.get(type);
        ASSERT_NE(component, nullptr);
        // Written text may differ from the input, as defaults can be added or dropped, so the
        // components are compared and not the strings. Each is read back alone through the same
        // factory that took part in the entity read, which also shows that the factory is ready
        // for another value.
        const std::string written = test::write(*set.find(type), *component);
        test::ReadResult back = test::read(*set.find(type), written);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_TRUE(back.component->equals(*component));
    }
}

} // namespace
} // namespace components
