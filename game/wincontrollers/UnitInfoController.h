// The unit information window ("unit-info"): a scrolling sheet about one kind of unit (title,
// picture, movement, armour and defence, each ranged weapon with its effect by range, help text),
// shown for a unit on the map or for a bare blueprint. For units on the map, "showPreviousUnit" and
// "showNextUnit" step through the kinds of unit in play, one representative per kind.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

// The blueprint read from a file that `blueprint` is, or descends from; null for none.
const components::Blueprint* globalBlueprintOf(const components::Blueprint* blueprint);

// One representative unit per kind (global blueprint), for the units of one side and for all the
// others, each list ordered by the kind's name. Built once; it does not follow later spawns.
class UnitTypeList {
public:
    UnitTypeList(uint32_t side, const state::EntityManager& entities);

    // The first id of the list, or -1 when it is empty.
    uint32_t firstOwnUnit() const;
    uint32_t firstOtherUnit() const;
    // The representative of the next (previous) kind in the list of the unit's side (own or
    // other), wrapping around; the id unchanged when its kind is not in that list.
    uint32_t nextUnit(uint32_t id) const { return step(id, +1); }
    uint32_t previousUnit(uint32_t id) const { return step(id, -1); }

private:
    struct Kinds {
        std::vector<uint32_t> ids;
        std::map<std::string, uint32_t> byName;
    };
    uint32_t step(uint32_t id, int direction) const;

    const state::EntityManager& m_entities;
    uint32_t m_side;
    Kinds m_own;
    Kinds m_other;
};

class UnitInfoController final : public WindowController {
public:
    // `helpImages` may be null (the unit picture is then left as the layout has it).
    UnitInfoController(const art::Frames& frames, ax::Node* root, state::EntityManager& entities, logic::CombatInfo& combat,
        logic::EntityInfo& entityInfo, scripting::CommandManager& commands, const staticmodel::Mod& mod,
        staticmodel::BlueprintHelp& help, const logic::HelpImageSource* helpImages);
    ~UnitInfoController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override {}
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // A unit on the map (the in-game interface and the selected-unit panel call it after opening
    // the window).
    void show(uint32_t entity);
    // A blueprint with no unit behind it (the army editor); `side` may be null.
    void showBlueprint(const components::Blueprint* blueprint, const staticmodel::SideSpec* side);

    uint32_t currentEntity() const { return m_currentEntity; }
    const UnitTypeList* unitTypes() const { return m_unitTypes.get(); }

private:
    // `entity` is -1 for a blueprint.
    void showUnit(uint32_t entity, const components::Blueprint* blueprint, const staticmodel::SideSpec* side);
    // Fills the weapons block below `cursor` and returns the cursor after it.
    float showWeapons(uint32_t entity, float cursor, const components::MobilityComponent* mobility);
    float showHelp(const components::Blueprint& global, float cursor);
    void fitScrollView(float cursor);
    void forgetExtraRows();
    void step(bool forward);

    const art::Frames& m_frames;
    ax::Node* m_root;
    state::EntityManager& m_entities;
    logic::CombatInfo& m_combat;
    logic::EntityInfo& m_entityInfo;
    staticmodel::BlueprintHelp& m_help;
    const logic::HelpImageSource* m_helpImages;
    ax::ui::ScrollView* m_scrollView = nullptr;
    std::unique_ptr<UnitTypeList> m_unitTypes;
    uint32_t m_currentEntity = static_cast<uint32_t>(-1);
    // The copies the last show added (rows, and each later weapon's name, picture and lines).
    std::vector<ax::Node*> m_extraRows;
    bool m_weaponsShown = true;
    float m_imageScale;
};

} // namespace wincontrollers
