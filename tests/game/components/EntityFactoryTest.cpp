/*
 * Checks how an entity object is taken apart: each key selects a component factory, whose result
 * goes into the attached draft, while "blueprint" is kept as a name. The factories must be
 * registered and a draft attached before a read. Writing goes the other way, from a component's
 * type to its factory. The warnings for repeated components and replaced drafts are checked
 * through captured log output.
 */
#include "components/EntityFactory.h"

#include "support/LogCapture.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentFactorySet.h"
#include "components/DraftEntity.h"
#include "components/ParentLinkComponent.h"
#include "utils/JsonWriter.h"
#include "utils/NestedJsonReader.h"

#include <gtest/gtest.h>

namespace state {
namespace {

using components::ComponentType;

// Holds everything a read needs. The factory set is declared before the entity factory, so it is
// built first and destroyed last, and the registered factories outlive their user.
struct Reading {
    components::ComponentFactorySet factories{components::ComponentFactoryDeps{}};
    EntityFactory entityFactory;
    components::DraftEntity draft;
    vdl::utils::NestedJsonReader reader;

    Reading() { factories.registerWith(entityFactory); }

    // Clears the draft so that a second read does not see components of the first. Detaching it
    // afterwards also keeps the next call from logging that a draft was replaced.
    bool read(const char* json)
    {
        draft.clear();
        entityFactory.setDraft(&draft);
        const bool ok = reader.read(vdl::utils::DataSource::fromText(json, "entity"), entityFactory);
        entityFactory.setDraft(nullptr);
        return ok;
    }
};

TEST(EntityFactoryTest, FillsTheDraftAndRemembersTheBlueprint)
{
    Reading reading;
    // The blueprint stands between two components to show that its plain string does not disturb
    // the key that follows.
    ASSERT_TRUE(reading.read(R"({"ParentLink":7,"blueprint":"line-infantry","ChildLinks":{"l":[{"e":3}]}})"));
    EXPECT_EQ(reading.entityFactory.currentBlueprintName(), "line-infantry");
    // The cast is unchecked and relies on the draft filing each component under its own type.
    auto* parent = static_cast<components::ParentLinkComponent*>(reading.draft.get(ComponentType::ParentLink));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->parent, 7u);
    auto* links = static_cast<components::ChildLinksComponent*>(reading.draft.get(ComponentType::ChildLinks));
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->links.size(), 1u);

    // A new object forgets the last blueprint name.
    ASSERT_TRUE(reading.read(R"({"ParentLink":1})"));
    EXPECT_EQ(reading.entityFactory.currentBlueprintName(), "");
}

TEST(EntityFactoryTest, RefusesUnknownAndWronglyCasedCodes)
{
    // Codes are matched with their case, so "Parentlink" is as unknown as "Nothing". "COUNT" is
    // the name of the end marker and not of a component, so it must fail too.
    const char* codes[] = {R"({"Parentlink":7})", R"({"Nothing":{}})", R"({"COUNT":1})"};
    for (const char* json : codes) {
        // A new set of objects for each code keeps one refused read from influencing the next.
        Reading reading;
        EXPECT_FALSE(reading.read(json)) << json;
        EXPECT_NE(reading.reader.errorMessage().find("EntityFactory: Unrecognised factory code '"), std::string::npos)
            << reading.reader.errorMessage();
    }
    Reading reading;
    // The blueprint must be a string; a number fails the whole read even though the component
    // before it was fine.
    EXPECT_FALSE(reading.read(R"({"ParentLink":7,"blueprint":3})"));
}

TEST(EntityFactoryTest, ALaterValueOfTheSameTypeWinsWithAWarning)
{
    // The capture has to exist before the read, as the warning is logged while reading.
    vdl::test::LogCapture log;
    Reading reading;
    // A repeated key is not an error: the read succeeds and the draft ends up with the parent 8,
    // not 7.
    ASSERT_TRUE(reading.read(R"({"ParentLink":7,"ParentLink":8})"));
    EXPECT_TRUE(log.contains("EntityFactory: More than one ParentLink component"));
    EXPECT_EQ(static_cast<components::ParentLinkComponent*>(reading.draft.get(ComponentType::ParentLink))->parent, 8u);
}

TEST(EntityFactoryTest, WarnsWhenADraftReplacesAnother)
{
    vdl::test::LogCapture log;
    EntityFactory factory;
    components::DraftEntity first;
    components::DraftEntity second;
    factory.setDraft(&first);
    // Detaching in between makes the next draft a fresh start. Going straight from the first to
    // the second, as below, is what sets off the warning.
    factory.setDraft(nullptr);
    EXPECT_FALSE(log.contains("Already had"));
    factory.setDraft(&first);
    factory.setDraft(&second);
    EXPECT_TRUE(log.contains("EntityFactory: Already had a DraftEntity."));
}

TEST(EntityFactoryTest, WritesThroughTheFactoryOfTheComponentsType)
{
    Reading reading;
    components::ParentLinkComponent link;
    link.parent = 12;
    vdl::utils::JsonWriter writer;
    // The component is passed without a key and the factory is chosen by its type. The output is
    // the bare value, as the key belongs to whoever writes the entity around it.
    reading.entityFactory.writeComponent(link, writer);
    EXPECT_EQ(writer.text(), "12");
    EXPECT_NE(reading.factories.find(ComponentType::ChildLinks), nullptr);
    // Equal pointers show that the entity factory uses the set's own factories and not copies.
    EXPECT_EQ(reading.entityFactory.factory(ComponentType::ParentLink), reading.factories.find(ComponentType::ParentLink));
}

} // namespace
} // namespace state
