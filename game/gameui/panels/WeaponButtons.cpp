/*
 * Builds the list of weapons the selected unit can use and shows it as a row of buttons with one
 * entry chosen. refresh() is the centre: it empties and rebuilds the list, then draws the buttons
 * and the name from it, and the methods that change the choice set the index and call it again.
 * Entries, close weapons and used flags run in parallel, so one index addresses the same weapon in
 * each. The queries read the list as the last refresh left it, so refresh() has to run first.
 * Until setPossibleOrders has supplied the orders, the list stays empty.
 */
#include "gameui/panels/WeaponButtons.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "utils/Log.h"

#include <algorithm>
#include <string>

namespace gameui {

namespace {

// Some attack profile can hit (a strength by range above 0.0001).
bool weaponCanHit(const staticmodel::RangedWeaponSpec* weapon)
{
    return weapon != nullptr && weapon->hasEffectiveAttack;
}

} // namespace

WeaponButtons::WeaponButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
    const logic::CombatInfo& combat, const logic::EntityInfo& entityInfo, const art::Frames& frames,
    wincontrollers::TooltipCollection& tooltips, scripting::CommandManager& commands)
    : m_combat(combat)
    , m_entityInfo(entityInfo)
    , m_frames(frames)
    , m_commands(commands)
    , m_mod(mod)
    , m_nextButton(menuui::findChildButton(root, "nextWeaponButton"))
    , m_infoBackground(menuui::findChildImageView(root, "weaponInfoBackground"))
    , m_infoLabel(menuui::findChildText(root, "weaponInfoLabel"))
    , m_entities(entities)
    , m_tooltips(tooltips)
{
    // The numbering must have no gaps: with weaponButton0, 1 and 3 in the layout the search stops
    // at 2 and button 3 is not found. A button's position in m_buttons is thus its number and also
    // the index of the entry it shows.
    for (int n = 0;; ++n) {
        ax::ui::Button* button = menuui::findChildButton(root, "weaponButton" + std::to_string(n));
        if (button == nullptr)
            break;
        m_buttons.push_back(button);
    }
    setShown(m_nextButton, false);
    // The lambda holds a bare this, so the command is registered with this object as owner; the
    // destructor unregisters by that owner, and the command cannot run on a destroyed object.
    m_commands.registerCommand("selectNextWeapon", [this] { selectNextWeapon(); }, "", this);
}

WeaponButtons::~WeaponButtons() { m_commands.unregisterOwner(this); }

void WeaponButtons::refresh(int32_t entity)
{
    if (entity != m_selected) {
        m_selected = entity;
        m_selectedIndex = 0;
    }
    // The info is hidden unless the list names a weapon; it is written once, at the end, so that
    // the label lays its text out only when the text changes.
    Info info;
    m_entries.clear();
    m_closeWeapons.clear();
    std::vector<bool> used;
    uint32_t side = 0;
    // No unit, an entity whose side is not found and a unit of another side all leave the list
    // empty, and the code below then hides buttons and name.
    if (entity != -1 && m_orders != nullptr && sideOf(m_entities, entity, side) && side == m_orders->side())
        buildList(static_cast<uint32_t>(entity), used);
    // Buttons appear only when there is a choice. With three entries and five layout buttons, 0 to
    // 2 are shown and 3 and 4 hidden; with one entry all five are hidden and only its name shows.
    if (m_entries.size() > 1) {
        for (size_t j = 0; j < m_entries.size(); ++j)
            showButton(j, used[j], static_cast<int32_t>(j) == m_selectedIndex, info);
        setShown(m_nextButton, true);
        for (size_t j = m_entries.size(); j < m_buttons.size(); ++j)
            m_buttons[j]->setVisible(false);
    } else {
        if (m_entries.size() == 1)
            info = {m_closeWeapons[0] != nullptr ? m_closeWeapons[0]->displayName : m_entries[0].ranged->displayName, true};
        for (ax::ui::Button* button : m_buttons)
            button->setVisible(false);
        setShown(m_nextButton, false);
    }
    showInfo(info);
}

// Each weapon is pushed to m_entries, m_closeWeapons and used together; leaving one out would
// shift the later indexes against each other. The order sets the button numbers: weapons of other
// holders, then the unit's own, then at most one close weapon. Two carried guns, one own rifle and
// a close weapon get 0, 1, 2 and 3.
void WeaponButtons::buildList(uint32_t entity, std::vector<bool>& used)
{
    const auto* own = m_entities.getComponent<components::RangedWeaponComponent>(entity);
    std::vector<logic::WeaponHolder> holders;
    m_combat.getRangedWeapons(entity, holders);
    for (const auto& [holder, weapons] : holders) {
        // The unit's own component is left to the loop below, which also checks the defence
        // component; taking it here too would list its weapons twice, once unchecked.
        if (weapons == own)
            continue;
        for (const components::RangedWeaponLink& link : weapons->links)
            if (weaponCanHit(link.weapon)) {
                m_entries.push_back({static_cast<int32_t>(holder), link.weapon});
                m_closeWeapons.push_back(nullptr);
                used.push_back(link.fired);
            }
    }
    const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    if (own != nullptr)
        for (const components::RangedWeaponLink& link : own->links)
            if (weaponCanHit(link.weapon) &&
                (defence == nullptr || link.weapon->rangedProfileFor(static_cast<int32_t>(defence->f)) != nullptr)) {
                m_entries.push_back({static_cast<int32_t>(entity), link.weapon});
                m_closeWeapons.push_back(nullptr);
                used.push_back(link.fired);
            }
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(entity);
    const bool unmoved =
        mobility == nullptr || mobility->moved == components::MovedThisTurn::No || m_mod.showAllWeaponsInGroup();
    const bool closeOrders = m_entityInfo.treeHandlesOrder(entity, orders::OrderType::Charge) ||
        m_entityInfo.treeHandlesOrder(entity, orders::OrderType::Melee);
    // A unit without a mobility component counts as unmoved, and either a charge or a melee order
    // in its tree is enough.
    if (unmoved && closeOrders && close != nullptr && close->weapon != nullptr &&
        (defence == nullptr || close->weapon->isFormationAvailable(static_cast<int32_t>(defence->f)))) {
        m_entries.push_back({-1, nullptr});
        m_closeWeapons.push_back(close->weapon);
        used.push_back(false);
    }
}

void WeaponButtons::showButton(size_t j, bool used, bool selected, Info& info)
{
    // The list can be longer than the row of buttons; an entry past the row has no button but can
    // still be chosen by index.
    if (j >= m_buttons.size())
        return;
    ax::ui::Button* button = m_buttons[j];
    button->setVisible(true);
    button->setEnabled(true);
    const staticmodel::WeaponSpec* close = m_closeWeapons[j];
    const staticmodel::RangedWeaponSpec* ranged = m_entries[j].ranged;
    // buildList sets exactly one of the two specs in an entry, so ranged needs no check when close
    // is null.
    const std::string& image = close != nullptr ? close->buttonImage : ranged->buttonImage;
    const std::string& sheet = m_mod.getOverlayButtonsTexture();
    const std::string picture = sheet + "/weapon-" + image + (selected ? "-selected" : "") + ".png";
    if (frameExists(picture)) {
        // The same picture again changes nothing; building the button's image anew is costly.
        if (button->getNormalImageName() != picture)
            menuui::trySetButtonImages(button, picture, false);
        // The overlay lives on as a named child of its button, so it is created once and
        // afterwards shown or hidden. Hiding matters because the same button may stand for
        // another, unused weapon after the next refresh.
        auto* overlay = dynamic_cast<ax::Sprite*>(button->getChildByName("weaponOverlay"));
        const bool later = m_mod.getEra() == staticmodel::Era::Space || m_mod.getEra() == staticmodel::Era::Modern;
        if (used && later) {
            if (overlay != nullptr) {
                overlay->setVisible(true);
            } else if ((overlay = m_frames.createSprite(sheet + "/weapon-used-overlay.png")) != nullptr) {
                overlay->setName("weaponOverlay");
                overlay->setPosition(0.0f, 0.0f);
                overlay->setAnchorPoint({0.0f, 0.0f});
                overlay->setScaleX(button->getScaleX());
                overlay->setScaleY(button->getScaleY());
                button->addChild(overlay);
            }
        } else if (overlay != nullptr) {
            overlay->setVisible(false);
        }
        if (selected)
            info = {close != nullptr ? close->displayName : ranged->displayName, true};
    } else {
        logger_log(LOGGER_WARNING, "Missing weapon button image: '%s' (weapon '%s')", picture.c_str(),
            (close != nullptr ? close->name : ranged->name).c_str());
    }
    // With action points the second button's tooltip gives a melee cost instead of a weapon name:
    // 3AP when the unit's links name a leader, 2AP when they do not or when it has no links
    // component.
    if (j == 1 && m_mod.usesActionPoints()) {
        const auto* links = m_selected != kNoSelection
            ? m_entities.getComponent<components::ChildLinksComponent>(static_cast<uint32_t>(m_selected))
            : nullptr;
        m_tooltips.setTooltip(button, links != nullptr && links->leader != state::kNoEntity ? "Melee (3AP)" : "Melee (2AP)");
    } else {
        // Every weapon button says which weapon it chooses.
        m_tooltips.setTooltip(button, close != nullptr ? close->displayName : ranged->displayName);
    }
}

void WeaponButtons::showInfo(const Info& info)
{
    if (m_infoBackground == nullptr || m_infoLabel == nullptr)
        return;
    m_infoBackground->setVisible(info.shown);
    m_infoLabel->setVisible(info.shown);
    // The text is set before the backing is sized below, since that size is read from the label;
    // in the other order the backing would keep the size of the previous name.
    m_infoLabel->setString(info.text);
    // The backing is as large as the name it backs: the controls beside the unit close up around
    // what is read, and a short name leaves room for the counters around it.
    m_infoBackground->setIgnoreSize(false);
    m_infoBackground->setContentSize(m_infoLabel->getContentSize());
}

// Clamps against the list of the last refresh, then rebuilds. With three entries 7 becomes 2 and
// -1 becomes 0, which is how selectWeapon falls back to the first entry when indexOf finds
// nothing. An empty list gives -1, which validSelection() rejects.
void WeaponButtons::selectIndex(int32_t index)
{
    if (m_selected == -1)
        return;
    const auto n = static_cast<int32_t>(m_entries.size());
    m_selectedIndex = n == 0 ? -1 : std::clamp(index, 0, n - 1);
    refresh(m_selected);
}

void WeaponButtons::selectNextWeapon()
{
    if (m_selected == -1)
        return;
    const auto n = static_cast<int32_t>(m_entries.size());
    // With three entries the index goes 0, 1, 2 and then stays at 2. With an empty list it becomes
    // -1, so nothing counts as chosen.
    m_selectedIndex = std::min(m_selectedIndex + 1, n - 1);
    if (m_selectedIndex < -1)
        m_selectedIndex = 0;
    refresh(m_selected);
}

void WeaponButtons::preferWeaponIn(const std::set<const staticmodel::RangedWeaponSpec*>& weapons)
{
    if (m_selected == -1 || !validSelection())
        return;
    const staticmodel::RangedWeaponSpec* current = m_entries[static_cast<size_t>(m_selectedIndex)].ranged;
    // A chosen close weapon has no ranged spec and is left as the choice.
    if (current == nullptr || weapons.count(current) != 0)
        return;
    for (size_t j = 0; j < m_entries.size(); ++j)
        if (static_cast<int32_t>(j) != m_selectedIndex && m_entries[j].ranged != nullptr &&
            weapons.count(m_entries[j].ranged) != 0) {
            selectIndex(static_cast<int32_t>(j));
            return;
        }
}

// The holder is compared as well as the weapon, since two units of the group may hold the same
// spec. The pair of -1 and null finds the close weapon.
int32_t WeaponButtons::indexOf(int32_t entity, const staticmodel::RangedWeaponSpec* weapon) const
{
    for (size_t j = 0; j < m_entries.size(); ++j)
        if (m_entries[j].entity == entity && m_entries[j].ranged == weapon)
            return static_cast<int32_t>(j);
    return -1;
}

int32_t WeaponButtons::firstCloseWeaponIndex() const
{
    const auto it = std::find_if(m_closeWeapons.begin(), m_closeWeapons.end(), [](auto* weapon) { return weapon != nullptr; });
    return it == m_closeWeapons.end() ? -1 : static_cast<int32_t>(it - m_closeWeapons.begin());
}

void WeaponButtons::selectFirstCloseWeapon()
{
    const int32_t index = firstCloseWeaponIndex();
    if (index >= 0)
        selectIndex(index);
}

int32_t WeaponButtons::firstRangedWeaponIndex() const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.ranged != nullptr; });
    return it == m_entries.end() ? -1 : static_cast<int32_t>(it - m_entries.begin());
}

// The index is -1 after a choice in an empty list, and it can lie past the end when the same
// unit's list has become shorter, because refresh() keeps it. The selected... getters rely on this
// check before they index.
bool WeaponButtons::validSelection() const
{
    return m_selected != -1 && m_selectedIndex >= 0 && static_cast<size_t>(m_selectedIndex) < m_entries.size();
}

const staticmodel::RangedWeaponSpec* WeaponButtons::selectedRangedWeapon() const
{
    return validSelection() ? m_entries[static_cast<size_t>(m_selectedIndex)].ranged : nullptr;
}

const staticmodel::WeaponSpec* WeaponButtons::selectedCloseWeapon() const
{
    return validSelection() ? m_closeWeapons[static_cast<size_t>(m_selectedIndex)] : nullptr;
}

// The component is that of the holder recorded in the entry, which can be a carried unit rather
// than the selected one. A close weapon has no holder and gives null.
components::RangedWeaponComponent* WeaponButtons::selectedWeaponComponent() const
{
    if (!validSelection())
        return nullptr;
    const int32_t holder = m_entries[static_cast<size_t>(m_selectedIndex)].entity;
    return holder == -1 ? nullptr : m_entities.getComponent<components::RangedWeaponComponent>(static_cast<uint32_t>(holder));
}

int32_t WeaponButtons::selectedWeaponGroup() const
{
    const components::RangedWeaponComponent* weapons = selectedWeaponComponent();
    const staticmodel::RangedWeaponSpec* weapon = selectedRangedWeapon();
    if (weapons == nullptr || weapon == nullptr)
        return 0;
    for (const components::RangedWeaponLink& link : weapons->links)
        if (link.weapon == weapon)
            return link.g;
    return 0;
}

} // namespace gameui
