/*
 * Turns an evaluated ranged combat into the odds shown for a shooter or its target, under the
 * Napoleonic or the tank rules. The maker builds the view of whichever family it is asked for, and
 * createShootingModifierView narrows the factory's result to the view type of this layer. Each
 * show() then checks that the combat belongs to its own family, copies it, and passes the copy
 * with the shot count, chance and summary to the shared fill().
 */
#include "gameui/combat/ShootingModifierViews.h"

#include "combat/EraFactory.h"
#include "combat/NapoleonicCombat.h"
#include "combat/TankCombat.h"
#include "gameui/combat/CloseCombatModifierView.h"
#include "gameui/panels/PanelText.h"
#include "utils/Log.h"

namespace gameui {

// The first three arguments serve the shared view; the rest are forwarded to the column's
// constructor and must keep that constructor's order, which is why root, frames and attacker
// appear twice.
NapoleonicShootingModifierView::NapoleonicShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker,
    const logic::EntityInfo& entityInfo, const state::EntityManager& entities, const staticmodel::Mod& mod)
    : ShootingViewOf(root, frames, attacker, root, frames, entityInfo, entities, attacker, mod)
{
}

void NapoleonicShootingModifierView::show(const orders::Order&, const combat::RangedCombat& combat,
    const staticmodel::World*, bool textsOnLeft)
{
    // A combat of another family leaves the view as it was: only the warning is logged.
    const auto* napoleonic = dynamic_cast<const combat::NapoleonicCombat*>(&combat);
    if (napoleonic == nullptr) {
        logger_log(LOGGER_WARNING, "NapoleonicShootingModifierView: the combat is not of the Napoleonic rules");
        return;
    }
    const combat::NapoleonicCombat copy = *napoleonic;
    fill(copy, textsOnLeft, copy.dice, copy.hitChance, attacksSummary(copy.dice, copy.hitChance));
}

TankShootingModifierView::TankShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker)
    : ShootingViewOf(root, frames, attacker, root, frames, attacker)
{
}

void TankShootingModifierView::show(const orders::Order&, const combat::RangedCombat& combat,
    const staticmodel::World*, bool textsOnLeft)
{
    const auto* tank = dynamic_cast<const combat::TankCombat*>(&combat);
    if (tank == nullptr) {
        logger_log(LOGGER_WARNING, "TankShootingModifierView: the combat is not of the tank rules");
        return;
    }
    const combat::TankCombat copy = *tank;
    // With 3 shots at 0.35 the summary reads "3 attacks, each with" and, on the next line, "35
    // chance of success"; a count of 0 also takes the plural form.
    const int count = copy.shots;
    const float chance = copy.chancePerShot;
    // This summary's second message has no percent sign of its own.
    const std::string summary = (count == 1 ? std::string(vdl::utils::translate("1 attack, with"))
                                            : formatTranslated("{} attacks, each with", count)) +
        "\n" + formatTranslated("{:.0f} chance of success", chance * 100.0f);
    fill(copy, textsOnLeft, count, chance, summary);
}

std::unique_ptr<combat::ShootingModifierView> ShootingModifierViewMaker::createTankView(
    const combat::ShootingModifierViewSetup& setup)
{
    return std::make_unique<TankShootingModifierView>(setup.root, setup.frames, setup.attacker);
}

std::unique_ptr<combat::ShootingModifierView> ShootingModifierViewMaker::createNapoleonicView(
    const combat::ShootingModifierViewSetup& setup)
{
    return std::make_unique<NapoleonicShootingModifierView>(
        setup.root, setup.frames, setup.attacker, setup.entityInfo, setup.entities, setup.mod);
}

std::unique_ptr<ShootingModifierView> createShootingModifierView(combat::EraFactory& factory,
    const combat::ShootingModifierViewSetup& setup)
{
    // `made` keeps ownership until the cast has succeeded, so a view of a foreign type is
    // destroyed on the null return. Releasing before the check would leak it.
    std::unique_ptr<combat::ShootingModifierView> made = factory.createShootingModifierView(setup);
    auto* view = dynamic_cast<ShootingModifierView*>(made.get());
    if (view == nullptr)
        return nullptr;
    made.release();
    return std::unique_ptr<ShootingModifierView>(view);
}

} // namespace gameui
