// The Space statistics block. A refresh clears everything for no unit; otherwise it fills the unit
// rows (which need a SpaceDefence, a global blueprint, an Allegiance and the side's Side), shows
// the weapons (one list when the unit has fewer than two weapon groups, else one group per
// panel), the close weapon when the unit can charge, the select buttons on a new unit, the picture
// and the panel backgrounds. Tab choices run with `m_busy` set, so the HUD's own refresh in answer
// to the new weapon leaves the panels alone.
#include "gameui/panels/SpaceStatViews.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gameui/panels/HelpUnitImages.h"
#include "gameui/panels/PanelStrings.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/panels/SpaceWeaponStatViewGroup.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "menuui/UILookup.h"
#include "orders/OrderType.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace gameui {

namespace {

// The id that stands for no unit: refresh clears the block for it, and a child link holding it
// does not count as a passenger.
constexpr uint32_t kNoUnit = 0xFFFFFFFFu;

// Cuts the fraction off toward zero instead of rounding, so 7.9 gives "7". The value must fit a
// 64-bit integer, since the cast is undefined outside that range.
std::string wholePartText(float value)
{
    return std::to_string(static_cast<int64_t>(value));
}

} // namespace

// Binds in stages. A missing weapon panel ends the constructor early with m_bound still false;
// refresh then returns at once, no commands are registered and the destructor has none to remove.
// The members set after that point, such as m_closeStats, may therefore be used only once the
// block is bound.
SpaceStatViews::SpaceStatViews(const staticmodel::Mod& mod, ax::Node& root, const state::EntityManager& entities,
    const art::Frames& frames, const logic::CombatInfo& combat, const logic::EntityInfo& entityInfo,
    scripting::CommandManager& commands, WeaponButtons* weapons, wincontrollers::TooltipCollection& tooltips,
    OverlayLayout layout, const HelpUnitImages& helpImages)
    : m_mod(mod)
    , m_entities(entities)
    , m_combat(combat)
    , m_entityInfo(entityInfo)
    , m_blockCapitals(mod.getBlockCapitalUnitStats())
    , m_frames(frames)
    , m_commands(commands)
    , m_weapons(weapons)
    , m_helpImages(helpImages)
{
    // Row i of the layout belongs to entry i of the mod's list, which gives it its type and
    // display. An entry without a layout is skipped and the later ones keep their own numbers.
    const std::vector<staticmodel::StatTypeEntry> unitEntries = mod.getStatTypeLists().unitStats();
    for (size_t i = 0; i < unitEntries.size(); ++i)
        if (ax::ui::Layout* row = menuui::findChildLayout(&root, "unitStats" + std::to_string(i)))
            m_unitRows.emplace_back(row, frames, m_blockCapitals, 8, tooltips, unitEntries[i]);

    // A mod that shows all weapons of a group at once needs one panel, which is reused for
    // whichever group is chosen. Otherwise there are two panels, one for each of the first two
    // groups.
    for (int i = 0; i < (mod.showAllWeaponsInGroup() ? 1 : 2); ++i) {
        ax::ui::ImageView* panel = menuui::findChildImageViewOrWarn(&root, "weapon" + std::to_string(i), "SpaceStatViews");
        if (panel == nullptr)
            return;
        m_groups.push_back(std::make_unique<SpaceWeaponStatViewGroup>(
            mod, panel, frames, i, m_blockCapitals, weapons,
            [this](uint32_t group, uint32_t tab) { selectWeaponTab(group, tab); }, tooltips, layout));
    }
    // The scale from the layout is kept because refresh sets it again for each new picture.
    m_unitImage = menuui::findChildSprite(&root, "selectedUnitImage");
    if (m_unitImage != nullptr)
        m_unitImageScale = m_unitImage->getScale();
    m_unitInfoPanel = menuui::findChildImageView(&root, "selectedUnitInfo");
    m_closePanel = menuui::findChildImageView(&root, "weaponClose0");
    menuui::listenToTouches(m_closeTouch, m_closePanel,
        [this](ax::Object*, ax::ui::Widget::TouchEventType) { onCloseWeaponTouched(); });
    m_closeStats = std::make_unique<SpaceWeaponStatView>(mod, m_closePanel, frames, 0, m_blockCapitals, true, tooltips);
    if (m_closePanel != nullptr) {
        // The close weapon's tab is numbered after the last ranged panel: "weapon1Tab0" with one
        // panel, "weapon2Tab0" with two. selectWeaponTab relies on the same numbering when it
        // takes group m_groups.size() as the close weapon.
        m_closeTab = menuui::findChildButton(m_closePanel, "weapon" + std::to_string(m_groups.size()) + "Tab0");
        if (m_closeTab != nullptr) {
            // Sprite::create returns an autoreleased object, so adding it to the tab is what keeps
            // it alive. The centred anchor lets setCloseTabIcon place it by the middle of the tab.
            m_closeTabIcon = ax::Sprite::create();
            m_closeTab->addChild(m_closeTabIcon);
            m_closeTabIcon->setAnchorPoint({0.5f, 0.5f});
        }
    }
    m_factionPanel = menuui::findChildImageView(&root, "panelFaction");
    m_unitPanel = menuui::findChildImageView(&root, "panelUnit");
    // Only the single-panel mode has group buttons. In the other mode the list stays empty and
    // setSelectButtons has nothing to do.
    if (mod.showAllWeaponsInGroup())
        for (int i = 0; i < 3; ++i)
            if (ax::ui::Button* button = menuui::findChildButton(&root, "selectWeapon" + std::to_string(i)))
                m_selectButtons.push_back(button);
    // Must be set before the refresh below, which would otherwise return at its guard and leave
    // the controls as the layout file has them. The clearing also needs m_closeStats, so it cannot
    // move up before that is made.
    m_bound = true;
    refresh(kNoUnit, 0, nullptr, false);
    m_commands.registerCommand("weaponTab", [this](uint32_t group, uint32_t tab) { selectWeaponTab(group, tab); }, "", this);
    m_commands.registerCommand("weaponGroup", [this](uint32_t group) { selectWeaponGroup(group); }, "", this);
}

// The registered commands capture this object, so they have to be gone before it is. They exist
// only if the constructor reached its end.
SpaceStatViews::~SpaceStatViews()
{
    if (m_bound)
        m_commands.unregisterOwner(this);
}

// Maps a figure onto the eight steps of a bar: 30 with a maximum of 60 gives 30 / 60 * 8 = 4. With
// precise stats the figure is passed through as it is and the maximum is not looked up.
float SpaceStatViews::scaled(float value, const char* key) const
{
    return m_mod.showPreciseStats() ? value : value / m_mod.getStatMaximum(key) * 8.0f;
}

// Charging is not a stored property: it depends on whether the unit's behaviour tree handles the
// Charge order. The answer decides on the close weapon panel, the strength row and the extra
// select button.
bool SpaceStatViews::canCharge(uint32_t entity) const
{
    return m_entityInfo.treeHandlesOrder(entity, orders::OrderType::Charge);
}

// Switches off the panels from index `from` to the last; an index at or past the end changes
// nothing.
void SpaceStatViews::switchGroupsOff(size_t from)
{
    for (size_t i = from; i < m_groups.size(); ++i)
        m_groups[i]->switchOff();
}

void SpaceStatViews::clear()
{
    for (StatView& row : m_unitRows)
        row.hide();
    switchGroupsOff(0);
    if (m_unitImage != nullptr)
        m_unitImage->setVisible(false);
    menuui::setImageViewImage(m_unitInfoPanel, "core-ingame/panel-unitinfo-off.png");
    m_closeStats->hide();
    if (m_closePanel != nullptr)
        m_closePanel->setVisible(false);
    menuui::setImageViewImage(m_factionPanel, "core-ingame/panel-faction-off.png");
    if (m_unitPanel != nullptr)
        m_unitPanel->setVisible(false);
    // Passing the full count keeps setSelectButtons away from the disabled picture, and -1 leaves
    // no button pressed. That call also enables every button, so the loop that disables them has
    // to come after it.
    setSelectButtons(-1, m_selectButtons.size());
    for (ax::ui::Button* button : m_selectButtons)
        button->setEnabled(false);
}

void SpaceStatViews::refresh(uint32_t entity, uint32_t selectedGroup, const staticmodel::RangedWeaponSpec* selectedWeapon,
    bool closeOutOfRange)
{
    // While selectWeaponTab is changing the panels, a refresh that comes back from the new weapon
    // ends here. Without this it would redraw the groups in the middle of the loop that selects
    // and deselects them.
    if (!m_bound || m_busy)
        return;
    // The old id is kept because m_entity is overwritten next, and the select buttons are set up
    // again only when the unit differs. Clearing also stores the no-unit id, so picking the same
    // unit after a deselection counts as new.
    const uint32_t previous = m_entity;
    m_entity = entity;
    m_groupChosen = false;
    if (entity == kNoUnit) {
        clear();
        return;
    }
    const auto* defence = m_entities.getComponent<components::SpaceDefenceComponent>(entity);
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(entity);
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(entity);
    const bool charges = canCharge(entity);
    // Clearing does not end the refresh here. A unit with a defence but no behaviour tree still
    // gets its rows filled afterwards, while one without a defence keeps them hidden because
    // fillUnitStats returns early.
    if (tree == nullptr || defence == nullptr)
        clear();
    fillUnitStats(entity, charges);

    const int32_t count = m_combat.getWeaponGroupCount(entity);
    const bool showAll = m_mod.showAllWeaponsInGroup();
    // With no group or a single one, the weapons go into one list in the first panel, and the
    // selectedGroup argument plays no part.
    if (count < 2) {
        std::vector<logic::WeaponRef> refs;
        m_combat.listRangedWeapons(entity, refs, true);
        m_combat.listRangedWeapons(entity, refs, false);
        // When both listings leave the list empty, the weapons of group 0 are tried before the
        // panels are switched off.
        if (refs.empty())
            m_combat.getWeaponsInGroup(entity, refs, 0);
        // In the single-panel mode the close weapon takes the place of the ranged panel, so a
        // pending close choice switches the ranged one off even if the unit has ranged weapons.
        if (showAll && m_closeSelected) {
            m_groups.front()->switchOff();
        } else if (!refs.empty()) {
            m_groups.front()->show(refs, GroupFire::Unfired, GroupChoice::Chosen, selectedWeapon);
            switchGroupsOff(1);
        } else {
            switchGroupsOff(0);
        }
    } else {
        for (int32_t k = 0; k < count; ++k) {
            std::vector<logic::WeaponRef> refs;
            m_combat.getWeaponsInGroup(entity, refs, k);
            // One fired weapon marks the whole group: with three weapons of which one has fired,
            // the group is shown as Fired.
            const GroupFire fire = std::any_of(refs.begin(), refs.end(),
                [](const logic::WeaponRef& ref) { return ref.hasFired(); }) ? GroupFire::Fired : GroupFire::Unfired;
            const GroupChoice choice = static_cast<uint32_t>(k) == selectedGroup ? GroupChoice::Chosen : GroupChoice::Unchosen;
            // With two panels, group k goes to panel k and a third group or later has no panel.
            // With one panel only the selected group is drawn: for three groups and selectedGroup
            // 1, groups 0 and 2 are passed over.
            if (!showAll && static_cast<size_t>(k) < m_groups.size())
                m_groups[static_cast<size_t>(k)]->show(refs, fire, choice, selectedWeapon);
            else if (showAll && choice == GroupChoice::Chosen)
                m_groups.front()->show(refs, fire, GroupChoice::Chosen, selectedWeapon);
        }
        switchGroupsOff(static_cast<size_t>(count));
    }

    // A close weapon needs all three: the component, a weapon set in it, and a unit able to
    // charge.
    const bool closeShown = close != nullptr && close->weapon != nullptr && charges;
    if (closeShown) {
        m_closeStats->showClose(close->weapon, close->strength, closeOutOfRange);
        if (m_closePanel != nullptr) {
            // In the single-panel mode the close panel stays hidden until the close weapon has
            // been chosen. In the two-panel mode it is shown whenever the unit has a usable close
            // weapon.
            m_closePanel->setVisible(!showAll || m_closeSelected);
            // The close panel is moved onto the place of a ranged panel: the only one in the
            // single-panel mode, the second one otherwise.
            const size_t beside = showAll ? 0 : 1;
            if (beside < m_groups.size())
                m_closePanel->setPosition(m_groups[beside]->getPosition());
            menuui::setImageViewImage(m_closePanel, "core-ingame/panel-weapon-selected.png");
            // Stored because the icon is also redrawn by tab and touch choices, which do not read
            // the component. It has to be set before the icon call that follows, which builds the
            // picture name from it.
            m_closeShot = close->a;
            setCloseTabIcon(!m_groups.front()->isShowingWeapons());
        }
        // The choice lasts for one refresh that shows the close weapon. The next one goes back to
        // the ranged weapons unless the close weapon has been chosen again.
        m_closeSelected = false;
    } else {
        m_closeStats->hide();
        if (m_closePanel != nullptr)
            m_closePanel->setVisible(false);
    }
    // Only a new unit puts the buttons back to the first group, so refreshing the same unit keeps
    // the group the player pressed. Two groups and a usable close weapon enable 2 + 1 = 3 buttons.
    if (entity != previous)
        setSelectButtons(0, static_cast<size_t>(count) + ((close != nullptr && charges) ? 1 : 0));

    if (m_unitImage != nullptr) {
        const components::Blueprint* blueprint = m_entities.getBlueprint(entity);
        ax::SpriteFrame* frame = blueprint != nullptr ? m_helpImages.findForBlueprint(*blueprint) : nullptr;
        if (frame != nullptr) {
            m_unitImage->setVisible(true);
            m_unitImage->setSpriteFrame(frame);
            // The layout's scale is put back before the frame scaling works on the sprite, so
            // every picture starts from the same scale and not from what the previous one left.
            m_unitImage->setScale(m_unitImageScale);
            m_frames.scaleNodeSize(*m_unitImage);
        } else {
            m_unitImage->setVisible(false);
        }
    }
    menuui::setImageViewImage(m_unitInfoPanel, "core-ingame/panel-unitinfo.png");
    menuui::setImageViewImage(m_factionPanel, "core-ingame/panel-faction.png");
    if (m_unitPanel != nullptr)
        m_unitPanel->setVisible(true);
}

// Checks what the rows need in a fixed order and logs only the first thing lacking. Each later
// test relies on the earlier ones: the side, for example, is looked up through the allegiance.
// Past this check defence, allegiance and side are not null, while the close weapon, the
// obstruction and both side specifications may still be.
void SpaceStatViews::fillUnitStats(uint32_t entity, bool charges)
{
    const auto* defence = m_entities.getComponent<components::SpaceDefenceComponent>(entity);
    const components::Blueprint* blueprint = m_entities.getBlueprint(entity);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    const auto* side = allegiance != nullptr ? m_entities.getComponent<components::SideComponent>(allegiance->side) : nullptr;
    const char* missing = defence == nullptr ? "UnitInfo: %u lacks space defence"
        : blueprint == nullptr || blueprint->fileRoot() == nullptr ? "UnitInfo: %u lacks global blueprint"
        : allegiance == nullptr ? "UnitInfo: %u lacks allegiance"
        : side == nullptr ? "UnitInfo: %u lacks side"
                          : nullptr;
    if (missing != nullptr) {
        logger_log(LOGGER_WARNING, missing, entity);
        return;
    }
    const staticmodel::SideSpec* sideSpec = side->sideSpec;
    // The unit's own specification comes before that of its side, so a unit can show another
    // faction than the side it fights for. The Allegiance row keeps to the side's specification.
    const staticmodel::SideSpec* faction = allegiance->sideSpec != nullptr ? allegiance->sideSpec : sideSpec;
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(entity);
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(entity);
    // Stays empty for a unit without an obstruction or an interpenetration type, which the type
    // row below has to allow for.
    const std::string passage = obstruction != nullptr && obstruction->interpenetration != nullptr
        ? m_mod.interpenetrationTypes().nameOf(*obstruction->interpenetration)
        : std::string();

    // A figure as a bar, or as its whole part beside no title.
    const auto armour = [&](StatView& row, const char* title, const char* tooltip, float value, const char* key) {
        // This test is the opposite of the one in the toughness row, so a unit shows either its
        // armour rows or its toughness, not both.
        if (!defence->a)
            row.hide();
        else if (row.getEntry().displayType == staticmodel::StatDisplayType::Bar)
            row.setValue(translated(title), translated(tooltip), scaled(value, key), 8.0f);
        else
            row.setText("", "", wholePartText(scaled(value, key)), translated(tooltip));
    };
    const auto figure = [&](StatView& row, bool shown, const char* title, float value, const char* key) {
        if (!shown)
            row.hide();
        else if (row.getEntry().displayType == staticmodel::StatDisplayType::Bar)
            row.setValue(translated(title), "", scaled(value, key), 8.0f);
        else
            row.setText(translated(title), translated(title), wholePartText(scaled(value, key)), translated(title));
    };
    for (StatView& row : m_unitRows) {
        const staticmodel::StatDisplayType display = row.getEntry().displayType;
        switch (row.getType()) {
        case staticmodel::StatType::Allegiance:
            row.setText(translated("Allegiance"), translated("Allegiance"), sideSpec != nullptr ? sideSpec->displayName : "", translated("Allegiance"));
            break;
        case staticmodel::StatType::ArmourFront:
            armour(row, "Front", "Front Armour", defence->fr, "frontArmour");
            break;
        case staticmodel::StatType::ArmourRear:
            armour(row, "Rear", "Rear Armour", defence->re, "rearArmour");
            break;
        case staticmodel::StatType::ArmourSide:
            armour(row, "Side", "Side Armour", defence->fl, "flankArmour");
            break;
        case staticmodel::StatType::Faction:
            row.setIcon("core-ingame/icon-faction-" + (faction != nullptr ? faction->code : std::string()) + ".png",
                faction != nullptr ? faction->displayName : std::string());
            break;
        case staticmodel::StatType::Nightvision:
            row.setText(translated("Nightvision"), translated("Nightvision"), "NV", translated("Nightvision"));
            break;
        case staticmodel::StatType::Quality:
            // Needs both the component and an icon display. The name is lowered for the file name
            // only; a quality named "Elite" would give "icon-quality-elite.png" and the caption
            // "Elite Quality".
            if (const auto* quality = m_entities.getComponent<components::QualityComponent>(entity);
                quality != nullptr && display == staticmodel::StatDisplayType::Icon) {
                const std::string name = components::troopQualityNames.nameOf(quality->q);
                row.setIcon("core-ingame/icon-quality-" + vdl::utils::toLowerAscii(name) + ".png", name + " Quality");
            }
            break;
        case staticmodel::StatType::Speed:
            if (const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
                mobility != nullptr && display == staticmodel::StatDisplayType::Text)
                row.setText(translated("Speed"), translated("Speed"), wholePartText(mobility->movement), "");
            break;
        case staticmodel::StatType::Transport:
            if (display == staticmodel::StatDisplayType::Text) {
                const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity);
                int32_t carried = 0;
                // Permanent links and links without an entity are not passengers. Three links of
                // which one is permanent give 2, shown as "2/4" if the transporter's capacity is
                // 4, and an empty transport shows plain "0".
                if (links != nullptr && links->transport)
                    for (const components::ChildLink& link : links->links)
                        carried += !link.permanent && link.entity != kNoUnit;
                std::string load = "0";
                if (carried >= 1) {
                    // Without a transporter specification there is no capacity to show.
                    load = std::to_string(carried);
                    // The links pointer needs no test here: the count can reach 1 only if the
                    // component was found.
                    if (links->transporter != nullptr)
                        load += "/" + std::to_string(links->transporter->capacity);
                }
                row.setText(translated("Transport"), translated("Transport"), load, translated("Transport"));
            }
            break;
        case staticmodel::StatType::UnitStrength:
            // The argument is worked out even when the row is going to be hidden, so the null test
            // has to be repeated for the value.
            figure(row, close != nullptr && charges, "Strength", close != nullptr ? static_cast<float>(close->strength) : 0.0f,
                "unitStrength");
            break;
        case staticmodel::StatType::UnitToughness:
            figure(row, !defence->a, "Toughness", static_cast<float>(defence->t), "unitToughness");
            break;
        case staticmodel::StatType::UnitType: {
            std::string type;
            // Two separate sets of names. In the first, no obstruction gives an empty text and all
            // but "walker" counts as a tank; in the second, all but "artillery" and "vehicle"
            // counts as infantry, an empty name included.
            if (defence->a)
                type = obstruction == nullptr ? "" : passage == "walker" ? translated("Walker") : translated("Tank");
            else
                type = passage == "artillery" ? translated("Artillery") : passage == "vehicle" ? translated("Vehicle") : translated("Infantry");
            row.setText("Type", "Type", type, "Type");
            break;
        }
        case staticmodel::StatType::VictoryPoints:
            if (const auto* points = m_entities.getComponent<components::VictoryPointsComponent>(entity);
                points != nullptr && display == staticmodel::StatDisplayType::Text) {
                // The format writes six decimals, so 2.5 becomes "2.500000". The longest finite
                // float takes a sign, 39 digits, the point and 6 decimals, 47 characters, which
                // with the closing zero just fill the 48 bytes.
                char value[48];
                std::snprintf(value, sizeof value, "%f", static_cast<double>(points->value));
                row.setText(translated("Victory Points"), translated("Victory Points"), value, "");
            }
            break;
        default:
            row.hide();
            break;
        }
    }
}

// Answers the "weaponTab" command and the tabs of the ranged panels. A group below the number of
// panels is a ranged one, the number just after them is the close weapon, and a higher number does
// nothing.
void SpaceStatViews::selectWeaponTab(uint32_t group, uint32_t tab)
{
    const auto signedGroup = static_cast<int32_t>(group);
    if (signedGroup >= 0 && static_cast<size_t>(signedGroup) < m_groups.size()) {
        // Set for the whole loop because selecting a tab can bring a refresh back into this
        // object; the other panels must be deselected before the next one is let through.
        m_busy = true;
        for (size_t i = 0; i < m_groups.size(); ++i) {
            if (i == group)
                m_groups[i]->selectTab(static_cast<int32_t>(tab));
            else
                m_groups[i]->deselect();
        }
        m_busy = false;
        // A ranged tab is now the chosen one, so the close panel and its icon go back to their
        // unselected pictures.
        if (m_closePanel != nullptr && m_closePanel->isVisible())
            menuui::setImageViewImage(m_closePanel, "core-ingame/panel-weapon.png");
        setCloseTabIcon(false);
    } else if (group == m_groups.size()) {
        // Set before the choice so that a refresh made in answer to it already finds the close
        // weapon selected; in the single-panel mode that refresh needs the flag to keep the close
        // panel visible.
        m_closeSelected = true;
        selectCloseWeapon();
    }
}

// Answers the "weaponGroup" command. Numbers below the unit's group count are ranged groups, and
// one at or above it means the close weapon if the unit has one: with two groups, 0 and 1 are
// ranged and 2 is close.
void SpaceStatViews::selectWeaponGroup(uint32_t group)
{
    if (m_entity == kNoUnit)
        return;
    m_groupChosen = true;
    const bool charges = canCharge(m_entity);
    const int32_t count = m_combat.getWeaponGroupCount(m_entity);
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(m_entity);
    // Both sides are compared as 64-bit signed values, so neither a large group number nor a
    // negative count changes its meaning through a conversion.
    if (static_cast<int64_t>(group) < count) {
        std::vector<logic::WeaponRef> refs;
        m_combat.getWeaponsInGroup(m_entity, refs, static_cast<int32_t>(group));
        if (m_mod.showAllWeaponsInGroup() && !m_groups.empty()) {
            if (refs.empty()) {
                // A group number with no weapons (groups need not be consecutive): nothing to show.
                switchGroupsOff(0);
            } else {
                // The list is not empty here, so its first weapon can serve as the selected one.
                // The panel has to be filled with this group before its first tab is selected.
                m_groups.front()->show(refs, GroupFire::Unfired, GroupChoice::Chosen, refs.front().spec());
                m_groups.front()->selectTab(0);
            }
        }
    } else if (close != nullptr) {
        switchGroupsOff(0);
        m_closeSelected = true;
        m_closeStats->showClose(close->weapon, close->strength, false);
        selectCloseWeapon();
    }
    setSelectButtons(static_cast<int32_t>(group), static_cast<size_t>(count) + (charges ? 1 : 0));
}

// Shared by the commands and the touch on the close panel. The weapon is chosen first and the
// panels are marked afterwards, so the marks hold over whatever a refresh in answer to the choice
// has drawn.
void SpaceStatViews::selectCloseWeapon()
{
    if (m_weapons != nullptr)
        m_weapons->selectFirstCloseWeapon();
    menuui::setImageViewImage(m_closePanel, "core-ingame/panel-weapon-selected.png");
    for (const auto& group : m_groups)
        group->deselect();
    setCloseTabIcon(true);
}

// The panel may be missing or hidden for the current unit, and a touch then chooses nothing.
void SpaceStatViews::onCloseWeaponTouched()
{
    if (m_closePanel != nullptr && m_closePanel->isVisible())
        selectCloseWeapon();
}

// Puts the picture name together from two independent parts, which gives four icons. With both set
// the name is "core-ingame/icon-melee-shot-selected.png".
void SpaceStatViews::setCloseTabIcon(bool selected)
{
    if (m_closeTab == nullptr || m_closeTabIcon == nullptr)
        return;
    const std::string name =
        std::string("core-ingame/icon-melee") + (m_closeShot ? "-shot" : "") + (selected ? "-selected" : "") + ".png";
    if (ax::SpriteFrame* frame = m_frames.findFrame(name)) {
        m_closeTabIcon->setSpriteFrame(frame);
        m_frames.applyScale(*m_closeTabIcon);
    } else {
        // A missing frame is only logged: the sprite keeps the picture it had and is still centred
        // below.
        logger_log(LOGGER_WARNING, "Missing frame '%s'", name.c_str());
    }
    m_closeTabIcon->setPosition({m_closeTab->getContentSize().width * 0.5f, m_closeTab->getContentSize().height * 0.5f});
}

// Shows `selected` as pressed and enables the first `enabledCount` buttons. With 1 and 2 for three
// buttons, the second is pressed, the first two are enabled and the third is disabled. A selected
// index that matches no button, such as -1, leaves none pressed.
void SpaceStatViews::setSelectButtons(int32_t selected, size_t enabledCount)
{
    for (size_t i = 0; i < m_selectButtons.size(); ++i) {
        ax::ui::Button* button = m_selectButtons[i];
        menuui::setButtonNormalImage(button, static_cast<int32_t>(i) == selected ? "core-ingame/button-action-pressed.png"
                                                                                 : "core-ingame/button-action.png");
        if (i < enabledCount) {
            button->setEnabled(true);
        } else {
            button->setEnabled(false);
            menuui::setButtonDisabledImage(button, "core-ingame/button-action-disabled.png");
        }
    }
}

} // namespace gameui
