/*
 * Fills the unit window from an entity or a bare blueprint, and steps from one kind of unit to the
 * next. show() and showBlueprint() find the blueprint and side and both end in showUnit(), which
 * writes the fixed labels and then passes a falling y position, the cursor, through showWeapons()
 * and showHelp() to fitScrollView(). The layout holds one weapon block; further weapons and rows
 * are clones of it, kept in m_extraRows and removed when the next unit is shown. UnitTypeList
 * picks one unit per kind and side, and the previous and next commands walk through those.
 */
#include "wincontrollers/UnitInfoController.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ScreenTexts.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Node.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wincontrollers {

namespace unitinfo {

// Marks "no entity", as when a bare blueprint is shown or a side has no units. As an unsigned
// number it is 4294967295.
constexpr uint32_t kNone = static_cast<uint32_t>(-1);
// Movement and after-moving factors at or near this size are treated as zero.
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr const char* kContext = "UnitInfo";
constexpr const char* kHelpSheet = "help/help.plist";
// The names of components::ArmourType's values, by index.
constexpr std::array<const char*, 4> kArmourNames = {"None", "Normal", "Heavy", "Leather"};

// 1-based; 0 beyond the table.
float at(const std::vector<float>& table, int32_t range)
{
    // The lower bound matters for range 0, which would pass the size test and then read before the
    // table. With {6, 4, 2}, range 1 gives 6, range 3 gives 2 and range 4 gives 0.
    return range >= 1 && static_cast<size_t>(range) <= table.size() ? table[static_cast<size_t>(range) - 1] : 0.0f;
}

std::string translated(const char* id)
{
    return vdl::utils::translate(id);
}

// The top of a control in its parent's space.
float topOf(const ax::Node* node)
{
    // The bounding box takes anchor and scale into account, so controls anchored differently can
    // be compared, provided they share a parent.
    return node->getBoundingBox().getMaxY();
}

// The controls of the weapons block: the templates the first weapon fills and every later weapon
// copies, one block below the other.
struct WeaponTemplates {
    ax::ui::Text* name = nullptr;
    ax::ui::Text* afterMoving = nullptr;
    ax::Sprite* sprite = nullptr;
    std::array<ax::ui::Text*, 3> row{};
    std::array<ax::ui::Text*, 3> headers{};

    // The headings are left out on purpose: a layout may lack them, and the code that uses them
    // tests each for null.
    bool complete() const
    {
        return name != nullptr && afterMoving != nullptr && sprite != nullptr &&
               std::all_of(row.begin(), row.end(), [](const ax::ui::Text* cell) { return cell != nullptr; });
    }
    // The top of the block as the layout places it: the highest of the name, picture, headings
    // and first row.
    float top() const
    {
        // Reads the name, the sprite and the first cell without a check, so complete() has to be
        // true first.
        float highest = std::max({topOf(name), topOf(sprite), topOf(row[0])});
        for (const ax::ui::Text* header : headers) {
            if (header != nullptr)
                highest = std::max(highest, topOf(header));
        }
        return highest;
    }
};

// One weapon as the window lists it.
struct ListedWeapon {
    // Not owned, and not null: links without a weapon are skipped when the list is gathered.
    const staticmodel::RangedWeaponSpec* spec;
    // The share of effect kept after moving: 0 means the weapon cannot shoot then, 0.5 is shown as
    // 50%.
    float afterMovingFactor;
};

} // namespace unitinfo

const components::Blueprint* globalBlueprintOf(const components::Blueprint* blueprint)
{
    // Units are grouped, named and described by this root blueprint, so variants with the same
    // root count as one kind.
    return blueprint != nullptr ? blueprint->fileRoot() : nullptr;
}

// ---- UnitTypeList ---------------------------------------------------------------------------

UnitTypeList::UnitTypeList(uint32_t side, const state::EntityManager& entities)
    : m_entities(entities)
    , m_side(side)
{
    // A unit has to be selectable as well as belong to a side to be listed.
    const uint64_t needed =
        components::componentBit(components::ComponentType::Allegiance) |
        components::componentBit(components::ComponentType::Selectable);
    // Ascending ids, so that the representative of a kind does not depend on hash order.
    for (const uint32_t id : entities.holdersInIdOrder(components::ComponentType::Allegiance)) {
        const components::Blueprint* global = globalBlueprintOf(entities.getBlueprint(id));
        if (global == nullptr || !entities.hasComponents(id, needed))
            continue;
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        Kinds& kinds = allegiance->side == side ? m_own : m_other;
        // emplace() keeps the first entry, so the lowest id stands for its kind: units 7 and 9 of
        // one kind are listed as 7.
        kinds.byName.emplace(global->name(), id);
    }
    // The ids are laid out in the order of byName, which becomes the order of stepping. They are a
    // snapshot; units created later are not added.
    for (Kinds* kinds : {&m_own, &m_other}) {
        for (const auto& [name, id] : kinds->byName)
            kinds->ids.push_back(id);
    }
}

uint32_t UnitTypeList::firstOwnUnit() const
{
    return m_own.ids.empty() ? unitinfo::kNone : m_own.ids.front();
}

uint32_t UnitTypeList::firstOtherUnit() const
{
    return m_other.ids.empty() ? unitinfo::kNone : m_other.ids.front();
}

// Starts from the representative of the unit's kind, since the unit itself need not be in the
// list. A unit without a blueprint, or of a kind the list does not know, gets its own id back.
uint32_t UnitTypeList::step(uint32_t id, int direction) const
{
    const components::Blueprint* global = globalBlueprintOf(m_entities.getBlueprint(id));
    if (global == nullptr)
        return id;
    // The unit's own side picks the list, so that a kind both sides field never leads from one
    // side's units to the other's.
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    const Kinds& kinds = allegiance != nullptr && allegiance->side == m_side ? m_own : m_other;
    const auto known = kinds.byName.find(global->name());
    if (known == kinds.byName.end())
        return id;
    const uint32_t representative = known->second;
    // The search succeeds, as every id in byName was copied to ids; for the same reason count is
    // at least 1 here.
    const auto found = std::find(kinds.ids.begin(), kinds.ids.end(), representative);
    const auto count = static_cast<std::ptrdiff_t>(kinds.ids.size());
    // Adding count before the remainder keeps a step back from the first entry positive: with
    // three kinds, (0 - 1 + 3) % 3 is 2, the last one. A step forward from there, (2 + 1 + 3) % 3,
    // wraps to 0.
    const std::ptrdiff_t index = (found - kinds.ids.begin() + direction + count) % count;
    return kinds.ids[static_cast<size_t>(index)];
}

// ---- UnitInfoController ---------------------------------------------------------------------

UnitInfoController::UnitInfoController(const art::Frames& frames, ax::Node* root, state::EntityManager& entities,
    logic::CombatInfo& combat, logic::EntityInfo& entityInfo, scripting::CommandManager& commands,
    const staticmodel::Mod& mod, staticmodel::BlueprintHelp& help, const logic::HelpImageSource* helpImages)
    : m_frames(frames)
    , m_root(root)
    , m_entities(entities)
    , m_combat(combat)
    , m_entityInfo(entityInfo)
    , m_help(help)
    , m_helpImages(helpImages)
    , m_imageScale(mod.getHelpUnitImageScale())
{
    // Both commands end in step(), which does nothing until a real entity has been shown, because
    // showUnit() then makes the list they walk.
    commands.registerCommand("showPreviousUnit", [this] { step(false); }, "", this);
    commands.registerCommand("showNextUnit", [this] { step(true); }, "", this);
}

UnitInfoController::~UnitInfoController() = default;

void UnitInfoController::show(uint32_t entity)
{
    const components::Blueprint* blueprint = m_entities.getBlueprint(entity);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    if (allegiance == nullptr) {
        logger_log(LOGGER_WARNING, "UnitInfo: %u lacks allegiance", entity);
        return;
    }
    // A side is an entity too: the id in the allegiance leads to the component holding the side's
    // spec.
    const auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side);
    if (side == nullptr) {
        logger_log(LOGGER_WARNING, "UnitInfo: %u lacks side", entity);
        return;
    }
    // Like the two checks above, a failure returns before any control is touched, so the window
    // keeps what it showed.
    if (blueprint == nullptr) {
        logger_log(LOGGER_WARNING, "UnitInfo: %u lacks blueprint", entity);
        return;
    }
    showUnit(entity, blueprint, side->sideSpec);
}

void UnitInfoController::showBlueprint(const components::Blueprint* blueprint, const staticmodel::SideSpec* side)
{
    if (blueprint == nullptr) {
        logger_log(LOGGER_WARNING, "UnitInfo: %d lacks blueprint", -1);
        return;
    }
    // Where a morph variant is found, it is shown in place of the blueprint passed in.
    if (const components::Blueprint* variant = m_entityInfo.findMorphVariant(*blueprint))
        blueprint = variant;
    // There is no entity to step from, so the buttons are hidden.
    for (const char* name : {"previousButton", "nextButton"}) {
        if (ax::ui::Button* button = menuui::findChildButton(m_root, name))
            button->setVisible(false);
    }
    // With kNone no weapons are gathered and the air weapon check is skipped; the rest comes from
    // the blueprint alone.
    showUnit(unitinfo::kNone, blueprint, side);
}

void UnitInfoController::showUnit(uint32_t entity, const components::Blueprint* blueprint,
    const staticmodel::SideSpec* side)
{
    using namespace unitinfo;
    const components::Blueprint* global = globalBlueprintOf(blueprint);
    if (global == nullptr) {
        logger_log(LOGGER_WARNING, "UnitInfo: %u lacks global blueprint", entity);
        return;
    }
    // The last unit's copies have to go before new ones are made, or they would stay underneath
    // the new rows.
    forgetExtraRows();
    // Assumed until showWeapons() finds none; showHelp() reads it for its spacing.
    m_weaponsShown = true;
    m_currentEntity = entity;
    // Made once, for the first entity shown, whose side becomes the list's own side. The
    // allegiance can be used unchecked because show() has already tested it.
    if (entity != kNone && m_unitTypes == nullptr) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
        m_unitTypes = std::make_unique<UnitTypeList>(allegiance->side, m_entities);
    }

    // Title.
    const auto* selectable = global->component<components::SelectableComponent>();
    std::string title;
    if (selectable != nullptr) {
        title = (side != nullptr ? translated(side->displayName.c_str()) : std::string()) + " " +
                translated(selectable->name.c_str());
    }
    // A layout may build the title as a plain or as a bitmap font label, so both are tried.
    if (ax::ui::Text* label = menuui::findChildText(m_root, "titleLabel"))
        label->setString(title);
    else if (ax::ui::TextBMFont* bitmapLabel = menuui::findChildTextBMFont(m_root, "titleLabel"))
        bitmapLabel->setString(title);

    // Picture.
    if (ax::Sprite* sprite = menuui::findChildSprite(m_root, "unitSprite"); sprite != nullptr && m_helpImages != nullptr) {
        if (ax::SpriteFrame* frame = m_helpImages->findForBlueprint(*global)) {
            sprite->setSpriteFrame(frame);
            m_frames.applyScale(*sprite);
            // The mod's factor is applied on top of the scale applyScale() has left on the sprite,
            // so it has to come after that call.
            sprite->setScale(sprite->getScaleX() * m_imageScale, sprite->getScaleY() * m_imageScale);
        }
    }

    // Movement.
    const auto* mobility = global->component<components::MobilityComponent>();
    if (ax::ui::Text* speed = menuui::findChildText(m_root, "speedLabel")) {
        // Rounded to the nearest whole number, halves away from zero: 3.5 is shown as 4. A unit
        // without movement is asked for an air weapon before it is called immobile.
        if (mobility != nullptr && mobility->movement > kEpsilon)
            speed->setString(formatMessage("Movement: %i", static_cast<int>(std::lround(mobility->movement))));
        else if (entity != kNone && m_combat.hasAirbombWeapon(entity))
            speed->setString(translated("Movement: Air"));
        else
            speed->setString(translated("Movement: None"));
    }

    // Armour and defence.
    float cursor = 0.0f;
    ax::ui::Text* armour = menuui::findChildText(m_root, "armourLabel");
    ax::ui::Text* defence = menuui::findChildText(m_root, "defenceLabel");
    ax::ui::Text* defence2 = menuui::findChildText(m_root, "defenceLabel2");
    if (armour != nullptr && defence != nullptr && defence2 != nullptr) {
        // The starting point for what follows. If the unit has no weapons it comes back unchanged
        // from showWeapons(), and the help text moves up to this height.
        cursor = defence2->getPositionY();
        const std::string armourTitle = translated("Armour") + ": ";
        if (const auto* tank = global->component<components::TankDefenceComponent>()) {
            armour->setString(armourTitle + translated(tank->a ? "Armoured" : "Soft"));
            defence->setString(formatMessage("Defence (front): %.0f", static_cast<double>(tank->fr)));
            defence2->setString(formatMessage("Defence (flank): %.0f", static_cast<double>(tank->fl)));
        } else if (const auto* ancient = global->component<components::AncientDefenceComponent>()) {
            const auto index = static_cast<size_t>(ancient->a);
            // The bound guards the name table: an index of 4 or more leaves just the heading.
            armour->setString(armourTitle + (index < kArmourNames.size() ? translated(kArmourNames[index]) : ""));
        } else {
            // Cuirassiers wear armour the rules know by their troop type, and their help says so.
            const auto* line = global->component<components::NapoleonicDefenceComponent>();
            const bool armoured = line != nullptr && line->tt == components::NapoleonicTroopType::ArmouredCavalry;
            armour->setString(armourTitle + translated(armoured ? "Armoured" : "None"));
            defence->setString("");
            defence2->setString("");
        }
    }

    // The order is fixed: each step places its content at the height the one before it left, and
    // the last needs the lowest point reached.
    cursor = showWeapons(entity, cursor, mobility);
    cursor = showHelp(*global, cursor);
    fitScrollView(cursor);
}

// The first weapon is written into the layout's own controls, later ones into copies. Returns the
// height just below the last line written, or the cursor as given when there is nothing to list.
float UnitInfoController::showWeapons(uint32_t entity, float cursor, const components::MobilityComponent* mobility)
{
    using namespace unitinfo;
    std::vector<ListedWeapon> weapons;
    if (entity != kNone) {
        std::vector<logic::WeaponHolder> holders;
        m_combat.getRangedWeaponHolders(entity, holders);
        for (const logic::WeaponHolder& holder : holders) {
            for (const components::RangedWeaponLink& link : holder.second->links) {
                if (link.weapon != nullptr)
                    weapons.push_back({link.weapon, link.moveRateMultiplier});
            }
        }
    }
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    // Loaded before the pictures are looked up by name below; a lookup that finds no frame is
    // handled there.
    if (ax::FileUtils::getInstance()->isFileExist(kHelpSheet))
        cache->addSpriteFramesWithFile(kHelpSheet);

    WeaponTemplates templates;
    templates.name = menuui::findChildText(m_root, "weaponNameLabel");
    templates.afterMoving = menuui::findChildText(m_root, "weaponAfterMovingLabel");
    templates.sprite = menuui::findChildSprite(m_root, "weaponSprite");
    for (size_t column = 0; column < 3; ++column) {
        const std::string number = std::to_string(column + 1);
        templates.row[column] = menuui::findChildText(m_root, "weaponRow1Col" + number);
        templates.headers[column] = menuui::findChildText(m_root, "weaponColHeader" + number);
    }
    // Leaves before any control is changed, since the loop below uses these templates without
    // testing them.
    if (!templates.complete())
        return cursor;

    // Cleared up front because the loop writes it only for a moving unit whose first weapon is not
    // an airbomb; otherwise the previous unit's sentence would remain.
    templates.afterMoving->setString("");
    if (weapons.empty()) {
        m_weaponsShown = false;
        templates.name->setString("");
        for (ax::ui::Text* cell : templates.row)
            cell->setString("");
        templates.sprite->setVisible(false);
    }
    // Switched both ways, because the unit shown before may have left the headings hidden.
    for (ax::ui::Text* header : templates.headers) {
        if (header != nullptr)
            header->setVisible(!weapons.empty());
    }

    const bool moves = mobility != nullptr && mobility->movement > kEpsilon;
    // Measured once, before the first weapon's name and picture go into the templates, so that one
    // value serves every later block.
    const float blockTop = templates.top();
    // Every weapon after the first is a copy of the block, moved down so that its top meets the
    // cursor the weapon before it left.
    const auto copyText = [this](ax::ui::Text* model, float down) {
        // The parent keeps the copy alive; m_extraRows holds a plain pointer for removing it
        // later.
        auto* copy = static_cast<ax::ui::Text*>(model->clone());
        model->getParent()->addChild(copy);
        copy->setPosition(ax::Vec2(model->getPositionX(), model->getPositionY() - down));
        m_extraRows.push_back(copy);
        return copy;
    };
    for (size_t w = 0; w < weapons.size(); ++w) {
        const staticmodel::RangedWeaponSpec& weapon = *weapons[w].spec;
        // With the block's top at 400 and the cursor at 250, down is 150, and a control at 380
        // gets its copy at 230.
        const float down = w == 0 ? 0.0f : blockTop - cursor;
        const auto place = [&](ax::ui::Text* model) { return w == 0 ? model : copyText(model, down); };

        place(templates.name)->setString(translated(weapon.displayName.c_str()));
        for (ax::ui::Text* header : templates.headers) {
            if (header != nullptr && w > 0)
                copyText(header, down);
        }

        ax::SpriteFrame* picture = cache->getSpriteFrameByName("help/weapon-" + weapon.helpIcon + ".png");
        ax::Sprite* sprite = templates.sprite;
        // A later weapon gets a sprite of its own only if it has a picture. Without one, sprite
        // still points at the first weapon's, and neither branch below touches it.
        if (w > 0 && picture != nullptr) {
            sprite = m_frames.createSpriteFromFrame(picture);
            sprite->setName(templates.sprite->getName());
            sprite->setAnchorPoint(templates.sprite->getAnchorPoint());
            sprite->setPosition(templates.sprite->getPosition() - ax::Vec2(0.0f, down));
            templates.sprite->getParent()->addChild(sprite);
            m_extraRows.push_back(sprite);
        }
        if (picture != nullptr) {
            sprite->setSpriteFrame(picture);
            // A unit without weapons may have hidden the sprite earlier.
            sprite->setVisible(true);
            m_frames.applyScale(*sprite);
        } else if (w == 0) {
            // The first weapon has no picture, so the sprite is hidden rather than left with an
            // old one.
            sprite->setVisible(false);
        }

        const staticmodel::RangedAttackProfile* profile = weapon.defaultRangedProfile();
        int32_t k = 0;
        // One row per range, both ends included: a minimum of 1 and a maximum of 3 give rows with
        // k of 0, 1 and 2.
        for (int32_t range = weapon.minimumRange; range <= weapon.maximumRange; ++range, ++k) {
            std::array<ax::ui::Text*, 3> cells{};
            for (size_t column = 0; column < 3; ++column) {
                ax::ui::Text* model = templates.row[column];
                // The first row of the first weapon is the template itself. Other rows lie k row
                // heights lower: with down 150, height 30 and k 2, the copy sits 210 below the
                // template.
                cells[column] = w == 0 && k == 0
                    ? model
                    : copyText(model, down + static_cast<float>(k) * model->getContentSize().height);
            }
            cells[0]->setString(fmt::format("{}", range));
            // Without a default profile the range is still listed and the value cells stay blank;
            // with one, a range beyond its table shows 0.
            cells[1]->setString(profile != nullptr ? fmt::format("{}", at(profile->byRange, range)) : "");
            cells[2]->setString(profile != nullptr ? fmt::format("{}", at(profile->byRangeVsArmoured, range)) : "");
            // The bottom of this row, taking the cell's y as its top. After the last row it is
            // where the sentence or the next block begins.
            cursor = cells[0]->getPositionY() - cells[0]->getContentSize().height;
        }

        // The sentence has a meaning only for a unit that moves, and airbombs are left out.
        if (moves && !weapon.isAirbomb()) {
            // No shift is needed for the copy, as its y is set to the cursor below.
            ax::ui::Text* line = w == 0 ? templates.afterMoving : copyText(templates.afterMoving, 0.0f);
            const float factor = weapons[w].afterMovingFactor;
            line->setString(factor < kEpsilon
                    ? translated("Cannot shoot after moving")
                    : formatMessage("Can shoot after moving, with %.0f%% effectiveness",
                          static_cast<double>(factor) * 100.0));
            line->setPosition(ax::Vec2(line->getPositionX(), cursor));
            cursor = line->getPositionY() - line->getContentSize().height;
        }
    }
    return cursor;
}

float UnitInfoController::showHelp(const components::Blueprint& global, float cursor)
{
    ax::ui::Text* label = menuui::findChildText(m_root, "mainHelpLabel");
    const staticmodel::BlueprintHelpEntry* entry = m_help.find(vdl::utils::StringPool::intern(global.name()));
    const auto* selectable = global.component<components::SelectableComponent>();
    vdl::utils::StringPool::Handle text = entry != nullptr ? entry->helpText : nullptr;
    // The help table comes first; the blueprint's own help is used when there is no entry or the
    // entry has no text.
    if (text == nullptr && selectable != nullptr)
        text = selectable->help;
    if (label == nullptr)
        return cursor;
    if (text == nullptr) {
        label->setString("");
        return cursor;
    }
    label->setIgnoreSize(true);
    // A fixed width of 860 with height 0 wraps the text and lets it grow downwards as far as it
    // needs. This has to be set before the height is read.
    label->setTextAreaSize(ax::Size(860.0f, 0.0f));
    const std::string help = unitinfo::translated(vdl::utils::StringPool::c_str(text));
    // Without a weapons block the help would follow the defence labels directly, so an empty line
    // is put in front; it counts in the height measured next.
    label->setString(m_weaponsShown ? help : "\n" + help);
    const float height = label->getContentSize().height;
    // Here y is the text's lower edge, so the block fills the space from the cursor down to the
    // value returned.
    label->setPositionY(cursor - height);
    return cursor - height;
}

void UnitInfoController::fitScrollView(float cursor)
{
    m_scrollView = menuui::findChildScrollViewOrWarn(m_root, "mainScrollView", unitinfo::kContext);
    if (m_scrollView == nullptr)
        return;
    const ax::Size oldInner = m_scrollView->getInnerContainerSize();
    // The content reaches from the old top down to the cursor, which may be negative: an inner
    // height of 600 and a cursor of -150 need 750. It is never made smaller than the visible area.
    const float height = std::max(oldInner.height - cursor, m_scrollView->getContentSize().height);
    m_scrollView->setInnerContainerSize(ax::Size(m_scrollView->getContentSize().width, height));
    const float rise = height - oldInner.height;
    // Positions count from the bottom, so a changed height would shift the content against the
    // top. Moving every child by the difference keeps its distance from the top: in the example
    // all rise by 150 and the lowest point lands at 0.
    for (ax::Node* child : m_scrollView->getInnerContainer()->getChildren())
        child->setPositionY(child->getPositionY() + rise);
}

void UnitInfoController::forgetExtraRows()
{
    // Removal from the parent can destroy the node, so the pointers are dropped right after the
    // loop.
    for (ax::Node* row : m_extraRows)
        row->removeFromParent();
    m_extraRows.clear();
}

void UnitInfoController::step(bool forward)
{
    if (m_unitTypes == nullptr)
        return;
    const uint32_t next = forward ? m_unitTypes->nextUnit(m_currentEntity) : m_unitTypes->previousUnit(m_currentEntity);
    // Goes through show(), which looks the components up again: if the unit has lost them since
    // the list was made, a warning is logged and the window stays as it is. Nothing is rebuilt
    // when the step leads back to the same unit.
    if (next != m_currentEntity)
        show(next);
}

bool UnitInfoController::mouseScrolled(const ax::Vec2&, const ax::Vec2& scroll)
{
    // The pointer's position is ignored, so the wheel scrolls the text from anywhere. A purely
    // sideways scroll is reported as not handled.
    return scroll.y != 0.0f && menuui::scrollContentBy(m_scrollView, scroll.y);
}

} // namespace wincontrollers
