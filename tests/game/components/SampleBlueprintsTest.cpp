// The sample mod's blueprints: every file loads with the game's factories and definitions, without
// a warning, and the parent chains and variants are the ones the scenarios rely on.
#include "components/BlueprintManager.h"

#include "behaviours/BehaviourTreeLibrary.h"

#include "components/ComponentFactorySet.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "support/NodeServiceStandIns.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "components/EntityFactory.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

namespace components {
namespace {

struct SampleMod {
    // The mod's definitions (interpenetration types, ...) that components name.
    vdl::test::ModFixture modFixture;
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::WeaponSpecManager weapons;
    vdl::test::DetachedNodeServices nodeServices{modFixture.mod};
    behaviours::BehaviourTreeLibrary trees{nodeServices.services()};
    gamerules::LandMovementAbility land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;
    ComponentFactorySet factories{deps()};
    state::EntityFactory entityFactory;
    BlueprintManager blueprints{entityFactory};

    SampleMod() { factories.registerWith(entityFactory); }

    ComponentFactoryDeps deps()
    {
        ComponentFactoryDeps deps;
        deps.mod = &modFixture.mod;
        deps.formationLayouts = &formations;
        deps.transporterSpecs = &transporters;
        deps.weaponSpecs = &weapons;
        deps.behaviourTrees = &trees;
        deps.landMovement = &land;
        deps.airMovement = &air;
        deps.seaMovement = &sea;
        return deps;
    }
};

// The blueprint names of one folder under data/blueprints/.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : vdl::utils::listDirectory(vdl::utils::getExecutableDirectory() + "data/blueprints/" + folder))
        if (!entry.isFolder && entry.name.size() > 5 && entry.name.ends_with(".json"))
            names.push_back(entry.name.substr(0, entry.name.size() - 5));
    return names;
}

TEST(SampleBlueprintsTest, EveryBlueprintLoadsWithoutAWarning)
{
    SampleMod mod;
    // Blueprints load when first asked for; the mod's own art warnings before that are not theirs.
    vdl::test::LogCapture log;
    size_t count = 0;
    for (const char* folder : {"", "variants/", "weapon-spawn/"}) {
        for (const std::string& name : namesIn(folder)) {
            const Blueprint* blueprint = mod.blueprints.findBlueprint(name);
            EXPECT_NE(blueprint, nullptr) << name;
            ++count;
        }
    }
    EXPECT_GE(count, 20u);
    EXPECT_EQ(log.warnings(), 0) << (log.lines().empty() ? "" : log.lines().front());
}

TEST(SampleBlueprintsTest, LineInfantryDescendsFromInfantryAndHasAGuardVariant)
{
    SampleMod mod;
    const Blueprint* grenadiers = mod.blueprints.findBlueprint("fr-grenadiers");
    ASSERT_NE(grenadiers, nullptr);
    std::vector<std::string> chain;
    for (const Blueprint* b = grenadiers; b != nullptr; b = b->parent())
        chain.push_back(b->name());
    EXPECT_EQ(chain, (std::vector<std::string>{"fr-grenadiers", "grenadiers", "line-infantry", "infantry"}));
    // The grenadiers' own grade wins over the infantry's.
    ASSERT_NE(grenadiers->component<QualityComponent>(), nullptr);
    EXPECT_EQ(static_cast<int>(grenadiers->component<QualityComponent>()->q), 3);

    const Blueprint* line = mod.blueprints.findBlueprint("fr-line-infantry");
    ASSERT_NE(line, nullptr);
    std::vector<std::string> variants;
    mod.blueprints.findVariants(*line, variants);
    EXPECT_EQ(variants, (std::vector<std::string>{"fr-line-infantry_guard"}));
    EXPECT_NE(mod.blueprints.getBlueprintFrom("gun-smoke", BlueprintManager::Warn::Yes, BlueprintSource::WeaponSpawn),
        nullptr);
}

// A unit shoots with the weapon profile of the formation it stands in; a ranged unit whose weapon
// has none for its starting formation can never fire (the voltigeurs' musket served only the close
// formations, so they stood all battle in open order without a shot).
TEST(SampleBlueprintsTest, EveryRangedUnitCanFireInTheFormationItStartsIn)
{
    SampleMod mod;
    size_t ranged = 0;
    for (const char* folder : {"", "variants/"}) {
        for (const std::string& name : namesIn(folder)) {
            const Blueprint* blueprint = mod.blueprints.findBlueprint(name);
            ASSERT_NE(blueprint, nullptr) << name;
            const auto* weapons = blueprint->component<RangedWeaponComponent>();
            const auto* defence = blueprint->component<NapoleonicDefenceComponent>();
            if (weapons == nullptr || defence == nullptr)
                continue;
            for (const RangedWeaponLink& link : weapons->links) {
                ASSERT_NE(link.weapon, nullptr) << name;
                ++ranged;
                EXPECT_NE(link.weapon->rangedProfileFor(static_cast<int32_t>(defence->f)), nullptr)
                    << name << " cannot fire in formation " << napoleonicFormationNames.nameOf(defence->f);
            }
        }
    }
    EXPECT_GE(ranged, 8u);
}

// A unit its side's player cannot select is lost to him: taps find nothing on its hex and the header
// cannot name it. Every blueprint a scenario or an army places as a unit (one that takes hits) is
// selectable under a name, the plain ones that sides without blueprints of their own field too.
TEST(SampleBlueprintsTest, EveryUnitCanBeSelectedUnderAName)
{
    SampleMod mod;
    size_t units = 0;
    for (const char* folder : {"", "variants/"}) {
        for (const std::string& name : namesIn(folder)) {
            const Blueprint* blueprint = mod.blueprints.findBlueprint(name);
            ASSERT_NE(blueprint, nullptr) << name;
            if (blueprint->component<HitPointsComponent>() == nullptr)
                continue;
            ++units;
            const auto* selectable = blueprint->component<SelectableComponent>();
            if (selectable == nullptr)
                ADD_FAILURE() << name << " cannot be selected";
            else
                EXPECT_FALSE(selectable->name.empty()) << name;
        }
    }
    EXPECT_GE(units, 20u);
}

} // namespace
} // namespace components
