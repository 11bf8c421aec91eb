/*
 * Drives the HUD buttons that change a unit's formation, arm a merge mode and pass the selection
 * on within a hex. Both classes work from the entity last given to refresh, which settles
 * visibility, pictures and the merge on offer. Merging takes two steps: refresh works out a
 * candidate mode for the unit, and toggleMerge then arms or disarms it. Orders and selection
 * changes go out through the HudOrders pointer, so LeaderButtons needs setPossibleOrders before a
 * refresh can offer anything.
 */
#include "gameui/hud/FormationButtons.h"

#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "ui/Button.h"
#include "utils/Log.h"

#include <string>
#include <vector>

namespace gameui {

namespace {

constexpr int32_t kArtilleryTroopCategory = 2;

// The length test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool endsWithText(const std::string& text, std::string_view ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Goes by the current formation, not by the troop category that selectNextInHex uses; a unit
// without the component counts as not artillery.
bool isArtilleryFormation(const state::EntityManager& entities, uint32_t entity)
{
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    return defence != nullptr && defence->f == components::NapoleonicFormation::Artillery;
}

} // namespace

FormationButton::FormationButton(const state::EntityManager& entities, scripting::CommandManager& commands,
    const logic::EntityInfo&, const staticmodel::Mod& mod)
    : m_mod(mod), m_entities(entities), m_commands(commands)
{
    // Registered with this object as owner so that the destructor can withdraw it; the lambda
    // holds a bare pointer to this object.
    m_commands.registerCommand("changeFormation", [this] { changeFormation(); }, "", this);
}

FormationButton::~FormationButton() { m_commands.unregisterOwner(this); }

void FormationButton::setButton(ax::ui::Button* button)
{
    if (button == nullptr)
        return;
    m_button = button;
    // Stays hidden until a refresh finds a Morph order for the selected unit.
    m_button->setVisible(false);
}

void FormationButton::refresh(int32_t entity)
{
    if (m_button == nullptr)
        return;
    m_selected = entity;
    const bool found = entity != kNoSelection && firstOrderOf(m_orders, orders::OrderType::Morph, entity) != nullptr;
    // A missing selection never counts as found, so the cast to unsigned only sees a real entity.
    if (found)
        choosePicture(static_cast<uint32_t>(entity));
    m_button->setVisible(found);
}

// A unit with child links is pictured by its formation: the full name first, then the base name,
// then the base name with the infantry prefix. A unit without them goes by its interpenetration
// type, again plain before prefixed. When neither gives a name the button keeps the picture it
// had.
void FormationButton::choosePicture(uint32_t entity)
{
    std::string chosen;
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        if (links->formation == nullptr)
            return;
        std::string name = links->formation->name;
        // The suffix is seven characters long, so "column-leader" is cut to "column" and a
        // leader's formation shares the plain formation's picture.
        if (endsWithText(name, "-leader"))
            name.resize(name.size() - 7);
        if (frameExists(overlayFrame(m_mod, "/button-formation-" + name + ".png"))) {
            menuui::trySetButtonImages(m_button, overlayFrame(m_mod, "/button-formation-" + name + ".png"), true);
            return;
        }
        const std::string& base = links->formation->baseName;
        chosen = overlayFrame(m_mod, "/button-formation-" + base + ".png");
        if (!frameExists(chosen))
            chosen = overlayFrame(m_mod, "/button-formation-infantry-" + base + ".png");
    } else {
        const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(entity);
        if (obstruction == nullptr || obstruction->interpenetration == nullptr)
            return;
        const std::string& name = m_mod.interpenetrationTypes().nameOf(*obstruction->interpenetration);
        chosen = overlayFrame(m_mod, "/button-formation-" + name + ".png");
        if (!frameExists(chosen))
            chosen = overlayFrame(m_mod, "/button-formation-infantry-" + name + ".png");
    }
    menuui::setButtonImages(m_button, chosen, true);
}

void FormationButton::changeFormation()
{
    // The command does not look at the button's visibility, so it has to cope with there being no
    // Morph entry.
    if (const orders::PossibleOrder* entry = lastOrderOf(m_orders, orders::OrderType::Morph))
        m_orders->issue(entry->order);
}

LeaderButtons::LeaderButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
    logic::PositionInfo& positions, const logic::EntityInfo& entityInfo)
    : m_mod(mod)
    , m_entities(entities)
    , m_positions(positions)
    , m_entityInfo(entityInfo)
    , m_mergeButton(menuui::findChildButton(root, "leaderMergeButton"))
    , m_selectButton(menuui::findChildButton(root, "leaderSelectButton"))
{
}

// Shows the button with the sheet's picture at `path` as its only image; `warning` names a
// missing frame.
void LeaderButtons::showWithPicture(ax::ui::Button& button, const char* path, const char* warning)
{
    button.setVisible(true);
    const std::string frame = overlayFrame(m_mod, path);
    // With the frame missing, the button is still shown, with whatever image it had, and the log
    // names the frame.
    if (frameExists(frame))
        button.loadImages(frame, "", "", ax::ui::Widget::TextureResType::PLIST);
    else
        logger_log(LOGGER_WARNING, warning, frame.c_str());
}

void LeaderButtons::showMerge(const char* path, const char* warning) { showWithPicture(*m_mergeButton, path, warning); }

void LeaderButtons::showSelect(const char* path, const char* warning) { showWithPicture(*m_selectButton, path, warning); }

// An entity without a hex gives an empty list, since the output is cleared before the hex is
// tested. The entity itself can be among the results, so callers skip it.
void LeaderButtons::unitsInHex(uint32_t entity, std::vector<uint32_t>& out) const
{
    out.clear();
    const int32_t hex = m_positions.getHexIndex(entity);
    if (hex < 0)
        return;
    m_positions.findEntitiesInHex(hex,
        components::componentBit(components::ComponentType::Allegiance) |
            components::componentBit(components::ComponentType::Selectable),
        out);
}

// Runs in a fixed order: the leader rules, then the artillery rules if both buttons ended hidden,
// then the permanent merge, which can replace an earlier picture and candidate. The later steps
// read the visibility the earlier ones left behind.
void LeaderButtons::refresh(int32_t entity)
{
    // Cleared before the early return below, so that a refresh without buttons or orders leaves
    // toggleMerge nothing to arm.
    m_candidateMode = MergeMode::Off;
    // A merge mode belongs to the unit that armed it: another unit starts with its plain moves.
    if (entity != m_selected)
        m_mode = MergeMode::Off;
    m_selected = entity;
    if (m_mergeButton == nullptr || m_selectButton == nullptr || m_orders == nullptr)
        return;
    const uint32_t local = m_orders->side();
    const bool leader = isLeader(m_entities, entity);
    const int32_t category = entity != kNoSelection ? m_entityInfo.getTroopCategory(static_cast<uint32_t>(entity)) : 3;
    uint32_t side = 0;
    const bool ours = sideOf(m_entities, entity, side) && side == local;
    // Used only in branches where the unit is known to be ours, so the cast of a missing selection
    // does no work.
    const auto id = static_cast<uint32_t>(entity);
    if (ours && leader && m_entities.getComponent<components::PositionComponent>(id) != nullptr) {
        showMerge("/button-formation-merge-general.png", "Missing leader button image: '%s'");
        m_candidateMode = MergeMode::LeaderMerge;
    } else {
        m_mergeButton->setVisible(false);
        // The mode goes with its button, for example when an armed leader no longer has a
        // position.
        if (m_mode == MergeMode::LeaderMerge)
            m_mode = MergeMode::Off;
    }
    m_selectButton->setVisible(false);
    if (ours) {
        std::vector<uint32_t> units;
        unitsInHex(id, units);
        bool otherLeader = false, otherUnit = false;
        for (const uint32_t other : units) {
            uint32_t otherSide = 0;
            if (other == id || !sideOf(m_entities, other, otherSide) || otherSide != local)
                continue;
            (isLeader(m_entities, other) ? otherLeader : otherUnit) = true;
        }
        // Each side of the pair needs the other: a leader needs a non-leader in the hex and a
        // non-leader needs a leader. Two leaders alone get no select button.
        if (leader && otherUnit)
            showSelect("/button-formation-select-general.png", "Missing leader button image: '%s'");
        else if (!leader && otherLeader)
            showSelect(category == kArtilleryTroopCategory ? "/button-formation-select-artillery.png"
                                                      : "/button-formation-select-unit.png",
                "Missing leader button image: '%s'");
    }
    const bool bothHidden = !m_mergeButton->isVisible() && !m_selectButton->isVisible();
    // A local leader on the map does not get here, because its merge button is already showing.
    if (bothHidden && m_entityInfo.anyArtilleryVariantExists())
        artilleryStep(entity, local);
    // A leader keeps the button it was given above. Other units go on, so a gun unit with merge
    // capacity ends with PermanentMerge as its candidate even if the artillery step had set
    // ArtilleryAttachment.
    if (ours && !(leader && (m_mergeButton->isVisible() || m_selectButton->isVisible())))
        permanentMergeStep(id, category);
    // An armed mode may not outlive its offer: a unit that armed PermanentMerge and has since lost
    // its merge capacity drops back to Off here.
    if (m_candidateMode == MergeMode::Off)
        m_mode = MergeMode::Off;
}

// Repeats the leader scheme with artillery formation in the leader's place, for units that have a
// NapoleonicDefenceComponent. It sets both buttons afresh, whatever the selection's side.
void LeaderButtons::artilleryStep(int32_t entity, uint32_t local)
{
    if (entity == kNoSelection)
        return;
    const auto id = static_cast<uint32_t>(entity);
    if (m_entities.getComponent<components::NapoleonicDefenceComponent>(id) == nullptr)
        return;
    const bool artillery = isArtilleryFormation(m_entities, id);
    uint32_t side = 0;
    const bool ours = sideOf(m_entities, entity, side) && side == local;
    constexpr const char* kWarning = "Missing artillery button image: '%s'";
    if (ours && artillery && m_entities.getComponent<components::PositionComponent>(id) != nullptr) {
        showMerge("/button-formation-merge-artillery.png", kWarning);
        m_candidateMode = MergeMode::ArtilleryAttachment;
    } else {
        m_mergeButton->setVisible(false);
        if (m_mode == MergeMode::ArtilleryAttachment)
            m_mode = MergeMode::Off;
    }
    m_selectButton->setVisible(false);
    if (!ours)
        return;
    std::vector<uint32_t> units;
    unitsInHex(id, units);
    bool otherArtillery = false, otherNonArtillery = false;
    // One pass notes both kinds, as the selected unit's own kind decides below which of them
    // matters.
    for (const uint32_t other : units) {
        uint32_t otherSide = 0;
        if (other == id || !sideOf(m_entities, other, otherSide) || otherSide != local)
            continue;
        (isArtilleryFormation(m_entities, other) ? otherArtillery : otherNonArtillery) = true;
    }
    if (artillery && otherNonArtillery)
        showSelect("/button-formation-select-artillery.png", kWarning);
    else if (!artillery && otherArtillery)
        showSelect("/button-formation-select-unit.png", kWarning);
}

void LeaderButtons::permanentMergeStep(uint32_t entity, int32_t category)
{
    if (!m_entityInfo.hasMergeCapacity(entity))
        return;
    const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    // The troop category is tested before the troop type, so artillery gets its own picture and
    // the cavalry one covers every other type that is not infantry.
    const char* path = category == kArtilleryTroopCategory ? "/button-formation-merge-artillery.png"
        : defence->tt != components::NapoleonicTroopType::Infantry ? "/button-formation-merge-cavalry.png"
                                                                     : "/button-formation-merge-infantry.png";
    showMerge(path, "Missing permanent merge button image: '%s'");
    m_candidateMode = MergeMode::PermanentMerge;
}

void LeaderButtons::toggleMerge()
{
    if (m_selected == -1 || m_orders == nullptr)
        return;
    // Pressing while any mode is armed disarms it, even if the candidate has changed since;
    // otherwise the last refresh's candidate is armed, which may itself be Off.
    m_mode = m_mode != MergeMode::Off ? MergeMode::Off : m_candidateMode;
}

void LeaderButtons::selectNextInHex()
{
    if (m_selected == -1 || m_orders == nullptr)
        return;
    const uint32_t local = m_orders->side();
    const auto s = static_cast<uint32_t>(m_selected);
    enum class Kind { Leader, Artillery, Ordinary };
    // Leadership is tested first, so a leader whose troop category is artillery still counts as a
    // leader.
    const auto kindOf = [this](uint32_t id) {
        return isLeader(m_entities, id)                                   ? Kind::Leader
            : m_entityInfo.getTroopCategory(id) == kArtilleryTroopCategory ? Kind::Artillery
                                                                          : Kind::Ordinary;
    };
    const Kind selected = kindOf(s);
    std::vector<uint32_t> units;
    unitsInHex(s, units);
    // A unit of the preferred kind ends the search at once, while the second choice is overwritten
    // as the loop runs, so its last match counts. With a leader selected and ordinary units 4 and
    // 7 followed by artillery 9, the choice is 9; without 9 it is 7. The signed 64-bit type keeps
    // -1 apart from all 32-bit ids.
    int64_t chosen = -1, candidate = -1;
    for (const uint32_t d : units) {
        uint32_t side = 0;
        if (d == s || !sideOf(m_entities, d, side) || side != local)
            continue;
        const Kind kind = kindOf(d);
        if (selected == Kind::Leader) {
            if (kind == Kind::Artillery) {
                chosen = d;
                break;
            }
            if (kind != Kind::Leader)
                candidate = d;
        } else if (selected == Kind::Ordinary) {
            if (kind == Kind::Leader) {
                chosen = d;
                break;
            }
            if (kind == Kind::Artillery)
                candidate = d;
        } else {
            if (kind == Kind::Ordinary) {
                chosen = d;
                break;
            }
            if (kind == Kind::Leader)
                candidate = d;
        }
    }
    const int64_t result = chosen != -1 ? chosen : candidate;
    // With neither kind present the selection stays put, so two ordinary units alone in a hex do
    // not pass it between them.
    if (result != -1)
        m_orders->selectEntity(static_cast<int32_t>(result));
}

} // namespace gameui
