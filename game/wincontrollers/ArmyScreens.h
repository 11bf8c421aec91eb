// What the army builder's screens share: the check of army names before they become file names,
// the row of an army (flag, era, points, name) the armies list and the play screen fill alike,
// and the picker of era, nation, force size and army specification of the new-army and the
// computer-army screens. The nodes belong to the window's tree. Main thread only.
#pragma once

#include "net/SessionWindows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Vec2.h"
#include "wincontrollers/Forward.h"

namespace wincontrollers {

// Army names become file names ("armies/" + name + ".json"): an empty name, one that begins with
// "." or that holds a control character is refused, with the message window saying so, before any
// read, write or delete. True when the name may be used.
bool acceptArmyName(menuui::WindowManager& windows, const std::string& name);
// An army is played only as the rules of its army list allow: one whose file cannot be read, or
// that breaks one of them (armies::ArmySpecChoice::brokenRule), is refused with the
// message window saying what is wrong, for the person to mend it in the editor. True when it may be
// played.
bool acceptArmyToPlay(menuui::WindowManager& windows, const std::string& name, armies::ArmySpecList& specs);

// The four widgets of an army's row.
struct ArmyRowWidgets {
    ax::ui::ImageView* flag = nullptr;
    ax::ui::Text* era = nullptr;
    ax::ui::Text* points = nullptr;
    ax::ui::Text* name = nullptr;
};

// Fills the row of the army file `name`: the flag of its specification's side (the fallback code's
// flag when the side's own is missing), the era's title and "points/limit"; the name always. An
// army that cannot be read gets only its name. The flags' sheet is loaded first (loadFlagSheet).
void fillArmyRow(const ArmyRowWidgets& row, const std::string& name, armies::ArmySpecList& specs,
    const staticmodel::Mod& mod);
// The sprite frame of a side's flag: "<overlay buttons texture>/flag-<code>.png".
std::string flagFrameName(const staticmodel::Mod& mod, const std::string& code);
// Loads the sheet of the flags (the battle HUD's overlay buttons) unless it is loaded: a battle
// loads it, but the army screens and the multiplayer window may be shown before any battle.
void loadFlagSheet(const staticmodel::Mod& mod);

// The force sizes offered: the restriction alone when it is 1 or more, else the mod's range
// (an increment of 0 or less offers the minimum alone, with a warning).
std::vector<int32_t> offeredArmySizes(const staticmodel::Mod& mod, int32_t restrictedPoints);

// Era, nation, force size and specification lists over one window's nodes ("eraScrollView" with
// "eraLabel", "pointsScrollView" with "maxPointsLabel", the nation list "listNation", and the
// specification buttons of "mainScrollView" from "selectArmyButton").
class ArmyPicker {
public:
    ArmyPicker(ax::Node* root, std::string windowName, armies::ArmySpecList& specs, const staticmodel::Mod& mod);
    ~ArmyPicker();
    ArmyPicker(const ArmyPicker&) = delete;
    ArmyPicker& operator=(const ArmyPicker&) = delete;

    // Whether a touched specification is taken (index into specs()); whether era touches count.
    std::function<void(int32_t index)> onChooseSpec;
    std::function<bool()> eraLocked;

    // The nation list and the lookups; false when the nation list is missing.
    bool buildNationList();
    // Builds every list for `restrictions`; `filterNations`: the nation restriction narrows the
    // nations offered.
    void build(const armies::ForceBuilderRestrictions& restrictions, bool filterNations);

    void chooseEra(int32_t index);
    void chooseNation(int32_t index);
    void choosePoints(int32_t index);
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll);

    // The selected size label's number; -1 without one.
    int32_t selectedPointsValue() const;
    const std::vector<const armies::ArmySpec*>& specs() const { return m_specs; }
    const std::vector<ax::ui::Text*>& pointsLabels() const { return m_pointsLabels; }
    const std::vector<ax::ui::Text*>& eraLabels() const { return m_eraLabels; }
    const std::vector<ax::ui::Button*>& specButtons() const { return m_specButtons; }
    const std::vector<const staticmodel::SideSpec*>& nations() const { return m_nations; }
    const staticmodel::SideSpec* selectedNation() const { return m_selectedNation; }
    int32_t selectedPoints() const { return m_selectedPoints; }
    int32_t selectedEra() const { return m_selectedEra; }
    bool hasNationList() const { return m_nationList != nullptr; }
    ax::ui::ScrollView* mainScrollView() const { return m_mainScrollView; }
    ax::ui::ImageView* eraMarker() const { return m_eraSelectedImage; }
    ax::ui::ImageView* pointsMarker() const { return m_maxPointsSelectedImage; }

private:
    void buildPoints(int32_t restrictedPoints);
    void buildEras();
    void updatePointsMarker();
    void updateEraMarker();
    void updateNationList();
    void updateSpecsList();
    std::string selectedEraCode() const;

    ax::Node* m_root;
    std::string m_windowName;
    armies::ArmySpecList& m_armySpecs;
    const staticmodel::Mod& m_mod;
    armies::ForceBuilderRestrictions m_restrictions;
    std::unique_ptr<menuui::SelectionList> m_nationList;
    std::map<std::string, std::vector<const staticmodel::SideSpec*>> m_sidesByEra;
    std::vector<const staticmodel::SideSpec*> m_nations;
    const staticmodel::SideSpec* m_selectedNation = nullptr;
    ax::ui::ScrollView* m_mainScrollView = nullptr;
    ax::ui::ScrollView* m_pointsScrollView = nullptr;
    ax::ui::ScrollView* m_eraScrollView = nullptr;
    ax::ui::ImageView* m_eraSelectedImage = nullptr;
    ax::ui::ImageView* m_maxPointsSelectedImage = nullptr;
    ax::ui::Button* m_firstSpecButton = nullptr;
    std::vector<ax::ui::Text*> m_pointsLabels;
    int32_t m_selectedPoints = 0;
    float m_pointsHeight = 0.0f;
    float m_firstPointsY = 0.0f;
    std::vector<std::string> m_eraCodes;
    std::vector<ax::ui::Text*> m_eraLabels;
    int32_t m_selectedEra = 0;
    float m_eraHeight = 0.0f;
    float m_firstEraY = 0.0f;
    std::vector<ax::ui::Button*> m_specButtons;
    float m_specTemplateY = 0.0f;
    bool m_specsReady = false;
    std::vector<const armies::ArmySpec*> m_specs;
};

} // namespace wincontrollers
