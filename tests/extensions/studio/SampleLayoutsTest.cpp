// The sample mod's window layouts: every compiled layout under data/ui loads, and every control
// that a screen looks up by name is there with the widget class the screen expects.
//
// One row per control; a window's rows stand together. To add a window, add its rows.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "StudioScene.h"
#include "base/ObjectFactory.h"
#include "studio/LayoutFormat.h"
#include "studio/LayoutSerializer.h"
#include "studio/SceneLoader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace studiotest_sample_layouts {

// The class a row expects of its control. A value is a test rather than one widget type:
// TextOrBitmapText takes either of two classes, and VerticalListView also looks at the list's
// direction. A new value needs an entry in kinds(), because the control test looks the value up
// with at(), which throws std::out_of_range when the entry is absent.
enum class Kind { Button, Text, TextOrBitmapText, CheckBox, ImageView, Layout, ListView, VerticalListView, ScrollView,
                  PageView, Slider, Sprite, TextField };

// Pairs the test for a kind with the words that describe it in a failure, so the control test can
// treat the kinds alike and needs no switch over Kind.
struct KindInfo {
    // Completes the sentence "control 'x' is no ...", so it is written in lower case and without
    // an article.
    const char* what;
    // Holds either a plain isA<T> instance or a lambda that combines several conditions; both take
    // the node as a base pointer and find its real class at run time.
    std::function<bool(ax::Node*)> is;
};

// Tests the run-time class of a node. Each instance is an ordinary function with the signature
// KindInfo::is wants, so isA<ax::ui::Button> can stand in the table without a lambda around it.
template <typename T>
bool isA(ax::Node* node) {
    // A subclass of T passes as well, which is why the kinds that must shut out a subclass add a
    // second, negated isA. A null node gives false.
    return dynamic_cast<T*>(node) != nullptr;
}

// Maps a kind to its test and its wording. The entries that exclude a subclass matter most here: a
// plain isA<ax::ui::Layout> would let a list view pass for a panel, and a plain
// isA<ax::ui::ScrollView> would let a list view pass for a scroll view.
const std::map<Kind, KindInfo>& kinds() {
    // Built at the first call and kept until the program ends, so the references the control test
    // takes into it stay valid.
    static const std::map<Kind, KindInfo> table = {
        {Kind::Button, {"button", isA<ax::ui::Button>}},
        {Kind::Text, {"text", isA<ax::ui::Text>}},
        {Kind::TextOrBitmapText,
         {"text or bitmap-font text", [](ax::Node* n) { return isA<ax::ui::Text>(n) || isA<ax::ui::TextBMFont>(n); }}},
        {Kind::CheckBox, {"check box", isA<ax::ui::CheckBox>}},
        {Kind::ImageView, {"image view", isA<ax::ui::ImageView>}},
        // Scroll, list and page views are layouts too; a "layout" control is a plain panel.
        {Kind::Layout,
         {"layout", [](ax::Node* n) { return isA<ax::ui::Layout>(n) && !isA<ax::ui::ScrollView>(n); }}},
        {Kind::ListView, {"list view", isA<ax::ui::ListView>}},
        // A list whose items stand one below the other (a list view reads its direction from
        // "DirectionType", not the scroll view's "ScrollDirectionType").
        {Kind::VerticalListView,
         {"vertical list view",
          [](ax::Node* n) {
              // The cast pointer is kept because getDirection() belongs to the list view class.
              // The null check has to stand first: with another kind of node the && stops there
              // and the direction is not asked for.
              auto* list = dynamic_cast<ax::ui::ListView*>(n);
              return list != nullptr && list->getDirection() == ax::ui::ScrollView::Direction::VERTICAL;
          }}},
        {Kind::ScrollView,
         {"scroll view", [](ax::Node* n) { return isA<ax::ui::ScrollView>(n) && !isA<ax::ui::ListView>(n); }}},
        {Kind::PageView, {"page view", isA<ax::ui::PageView>}},
        {Kind::Slider, {"slider", isA<ax::ui::Slider>}},
        {Kind::Sprite, {"sprite", isA<ax::Sprite>}},
        {Kind::TextField, {"text field", isA<ax::ui::TextField>}},
    };
    return table;
}

// One expectation: this window's layout contains a node of this name and this kind. Rows are plain
// values; the control test groups them by window before it loads anything.
struct Control {
    // The layout's file name without folder and extension, which compiledPath() turns into a path.
    // The pointer is not owned: the rows here pass string literals, and a row made from a
    // temporary string's c_str() would dangle.
    const char* window;
    // An owned string, unlike the window, because numbered() and several loops in controls() put
    // names together at run time.
    std::string name;
    // Chosen by the widget class in the layout, not by the name's prefix: "imgCoreUnit0" is a
    // Sprite while "imgBorder" is an ImageView.
    Kind kind;
};

// The rows of the windows whose controls are numbered.
std::vector<Control> numbered(const char* window, const std::vector<std::pair<std::string, Kind>>& stems, int first,
                              int last) {
    // Filled number by number, so the controls that share a number stand together: stems
    // "btnScenario" and "textBtn" give btnScenario1, textBtn1, btnScenario2 and so on.
    std::vector<Control> rows;
    // Both ends are included, so 1 to 6 makes six rows per stem and 0 to 7 makes eight. A last
    // below first makes none.
    for (int n = first; n <= last; ++n) {
        for (const auto& [stem, kind] : stems) {
            rows.push_back({window, stem + std::to_string(n), kind});
        }
    }
    // The rows come back as a fresh vector, which add() in controls() appends to the table.
    return rows;
}

// Builds the whole table of expectations once: first the literal rows, then the rows made by loops
// and by numbered(). The rows of one window may lie in several places, since the control test
// gathers them by window name. That test keeps pointers to the elements, so the table must not
// change after it is built.
const std::vector<Control>& controls() {
    // The lambda runs once, at the first call. It lets the table be const although loops and
    // appends are needed to fill it.
    static const std::vector<Control> table = [] {
        std::vector<Control> rows = {
            {"start-menu", "resumeGameButton", Kind::Button},
            {"start-menu", "newsfeedButton", Kind::Button},
            {"start-menu", "newsfeedButtonNotify", Kind::Button},
            {"start-menu", "versionLabel", Kind::Text},
            {"message", "titleLabel", Kind::Text},

            // The in-game menu (the mod's "mainMenuWindow") is driven by its buttons' scripts only.
            {"main-menu", "resumeButton", Kind::Button},
            {"main-menu", "saveGameButton", Kind::Button},
            {"main-menu", "loadGameButton", Kind::Button},
            {"main-menu", "settingsButton", Kind::Button},
            {"main-menu", "quitButton", Kind::Button},
            // Its network-game form, and the resignation it offers ("confirmResign" closes both).
            {"main-menu-multiplayer", "resumeButton", Kind::Button},
            {"main-menu-multiplayer", "resignButton", Kind::Button},
            {"main-menu-multiplayer", "quitButton", Kind::Button},
            {"confirm-resign", "confirmResignButton", Kind::Button},
            {"confirm-resign", "cancelButton", Kind::Button},

            // The sample's new game: the scenarios, the computer's level, the side played.
            {"new-game", "scenarioList", Kind::VerticalListView},
            {"new-game", "selectedHighlight", Kind::ImageView},
            {"new-game", "missionTitle", Kind::Text},
            {"new-game", "scrollDescription", Kind::ScrollView},
            {"new-game", "missionDescription", Kind::Text},
            {"new-game", "check-casual-ai", Kind::CheckBox},
            {"new-game", "check-standard-ai", Kind::CheckBox},
            {"new-game", "check-hard-ai", Kind::CheckBox},
            {"new-game", "check-pro-mode", Kind::CheckBox},
            {"new-game", "check-side-0", Kind::CheckBox},
            {"new-game", "check-side-1", Kind::CheckBox},
            {"new-game", "label-side-0", Kind::Text},
            {"new-game", "label-side-1", Kind::Text},
            {"new-game", "label-plays-first-0", Kind::Text},
            {"new-game", "label-plays-first-1", Kind::Text},
            {"new-game", "playButton", Kind::Button},
            {"choose-scenario", "textTitle", Kind::Text},
            {"choose-scenario", "textScenarioTitle", Kind::Text},
            {"choose-scenario", "textScenarioDesc", Kind::Text},
            {"choose-scenario", "textFactionFriendly", Kind::Text},
            {"choose-scenario", "textFactionEnemy", Kind::Text},
            {"choose-scenario", "panelPlayerSide", Kind::ImageView},
            {"choose-scenario", "panelEnemySide", Kind::ImageView},

            {"scenario-menu-battles-of-1815", "quatreBrasButton", Kind::Button},
            {"scenario-menu-battles-of-1815", "lignyButton", Kind::Button},

            {"scenario-briefing", "titleLabel", Kind::TextOrBitmapText},
            {"scenario-briefing", "descriptionLabel", Kind::Text},
            {"scenario-briefing", "scroll", Kind::ScrollView},
            {"scenario-briefing", "mainSlider", Kind::Slider},
            {"scenario-briefing", "spriteMapPreview", Kind::Sprite},
            {"scenario-briefing", "imgBorder", Kind::ImageView},

            {"choose-difficulty-level", "check-disable-loss-smoothing", Kind::CheckBox},
            {"choose-difficulty-level", "alreadyCompletedText", Kind::Text},

            {"objectives", "continueButton", Kind::Button},
            {"objectives", "backButton", Kind::Button},
            {"objectives", "viewReplayButton", Kind::Button},
            {"objectives", "skipReplayButton", Kind::Button},

            {"unit-info", "titleLabel", Kind::TextOrBitmapText},
            {"unit-info", "unitSprite", Kind::Sprite},
            {"unit-info", "previousButton", Kind::Button},
            {"unit-info", "nextButton", Kind::Button},
            {"unit-info", "mainScrollView", Kind::ScrollView},
            {"unit-info", "speedLabel", Kind::Text},
            {"unit-info", "armourLabel", Kind::Text},
            {"unit-info", "defenceLabel", Kind::Text},
            {"unit-info", "defenceLabel2", Kind::Text},
            {"unit-info", "mainHelpLabel", Kind::Text},
            {"unit-info", "weaponNameLabel", Kind::Text},
            {"unit-info", "weaponAfterMovingLabel", Kind::Text},
            {"unit-info", "weaponSprite", Kind::Sprite},
            {"unit-info", "weaponRow1Col1", Kind::Text},
            {"unit-info", "weaponRow1Col2", Kind::Text},
            {"unit-info", "weaponRow1Col3", Kind::Text},
            {"unit-info", "weaponColHeader1", Kind::Text},
            {"unit-info", "weaponColHeader2", Kind::Text},
            {"unit-info", "weaponColHeader3", Kind::Text},

            {"chart-ranged-weapons", "weaponNameText0", Kind::Text},
            {"chart-ranged-weapons", "heading1", Kind::Text},
            {"chart-ranged-weapons", "heading2", Kind::Text},
            {"chart-ranged-weapons", "vsSoftText0", Kind::Text},
            {"chart-ranged-weapons", "vsArmouredText0", Kind::Text},
            {"chart-ranged-weapons", "cell1", Kind::Text},
            {"chart-ranged-weapons", "mainScrollView", Kind::ScrollView},
            {"chart-ranged-weapons", "mainSlider", Kind::Slider},

            {"documentation", "panelSection0", Kind::Layout},
            {"documentation", "txtSectionTitle", Kind::Text},
            {"documentation", "txtTitle", Kind::Text},
            {"documentation", "txtContent", Kind::Text},
            {"documentation", "imgContent", Kind::ImageView},
            {"documentation", "listContent", Kind::VerticalListView},
            {"documentation", "listLinks", Kind::VerticalListView},
            {"documentation", "panelLink0", Kind::Layout},
            {"documentation", "txt", Kind::Text},
            {"documentation", "mainSlider", Kind::Slider},
            {"documentation", "titleLabel", Kind::Text},

            {"how-to-overlay", "Portal", Kind::PageView},

            {"map-overlay", "textNotify", Kind::Text},
            {"map-overlay", "selectedEntityName", Kind::Text},
            {"map-overlay", "selectedEntityNameBackground", Kind::ImageView},
            {"map-overlay", "formationButton", Kind::Button},
            {"map-overlay", "selectOffMapButton", Kind::Button},
            {"map-overlay", "selectOffMapButtonHighlight", Kind::Sprite},
            {"map-overlay", "selectedUnitInfoButton", Kind::Button},
            {"map-overlay", "lossesMeters", Kind::Layout},
            {"map-overlay", "panelAttacker", Kind::Layout},
            {"map-overlay", "panelAttackerClose", Kind::Layout},
            {"map-overlay", "panelDefender", Kind::Layout},
            {"map-overlay", "panelDefenderClose", Kind::Layout},
            {"map-overlay", "spriteCombatAnalysisLeftArrow", Kind::Sprite},
            {"map-overlay", "spriteCombatAnalysisRightArrow", Kind::Sprite},
            {"map-overlay", "endTurnButton", Kind::Button},
            {"map-overlay", "endTurnButtonHighlight", Kind::Sprite},
            {"map-overlay", "objectivesButton", Kind::Button},
            {"map-overlay", "objectivesHighlight", Kind::Sprite},
            {"map-overlay", "combatConfirmButton", Kind::Button},
            {"map-overlay", "combatCancelButton", Kind::Button},
            {"map-overlay", "mainMenuButton", Kind::Button},
            {"map-overlay", "attackHexButton", Kind::Button},
            {"map-overlay", "deploymentList", Kind::ListView},
            {"map-overlay", "turnClockwiseButton", Kind::Button},
            {"map-overlay", "turnAnticlockwiseButton", Kind::Button},
            {"map-overlay", "phasingPlayerIcon", Kind::Sprite},
            {"map-overlay", "sp0", Kind::ImageView},
            {"map-overlay", "sp1", Kind::ImageView},
            {"map-overlay", "actionPoints", Kind::ImageView},
            {"map-overlay", "leaderMergeButton", Kind::Button},
            {"map-overlay", "leaderSelectButton", Kind::Button},
            {"map-overlay", "unitJoinButton0", Kind::Button},
            {"map-overlay", "unitJoinButton1", Kind::Button},
            {"map-overlay", "rallyButton", Kind::Button},
            {"map-overlay", "forceMarchButton", Kind::Button},
            {"map-overlay", "selectTransportButton", Kind::Button},
            {"map-overlay", "loadUnloadButton", Kind::Button},
            {"map-overlay", "loadIntoTransportButton", Kind::Button},
            {"map-overlay", "nextWeaponButton", Kind::Button},
            {"map-overlay", "weaponInfoBackground", Kind::ImageView},
            {"map-overlay", "weaponInfoLabel", Kind::Text},
        };
        // Takes a vector by value so that a braced list of rows and the result of numbered() can
        // both be passed. It works on rows by reference and must not be used after the lambda
        // returns.
        auto add = [&rows](std::vector<Control> more) { rows.insert(rows.end(), more.begin(), more.end()); };
        // Twelve rows: a button and its text for each number from 1 to 6. They join the
        // "choose-scenario" rows listed above.
        add(numbered("choose-scenario", {{"btnScenario", Kind::Button}, {"textBtn", Kind::Text}}, 1, 6));
        // The two windows have the same controls except for the panel, whose name carries the
        // mode: panelSave1 to panelSave4 in one, panelLoad1 to panelLoad4 in the other.
        for (const char* window : {"save-game", "load-game"}) {
            // The window is turned into a std::string first because == on two const char* would
            // compare addresses, not text.
            const std::string mode = std::string(window) == "save-game" ? "Save" : "Load";
            // Ten stems over the numbers 1 to 4 make forty rows for each of the two windows.
            add(numbered(window,
                         {{"panel" + mode, Kind::ImageView},
                          {"textScenarioTitle", Kind::Text},
                          {"textCampaign", Kind::Text},
                          {"textSide", Kind::Text},
                          {"textTurn", Kind::Text},
                          {"textDifficulty", Kind::Text},
                          {"buttonLocal", Kind::Button},
                          {"buttonCloud", Kind::Button},
                          {"textCloud", Kind::Text},
                          {"textLocal", Kind::Text}},
                         1, 4));
        }
        // The three endings are separate layouts with the same eight controls. The score label may
        // be either text class, so a layout can use a bitmap font there without a change to this
        // table.
        for (const char* window : {"score-screen-victory", "score-screen-defeat", "score-screen-draw"}) {
            add({{window, "scoreLabel", Kind::TextOrBitmapText},
                 {window, "campaignNameLabel", Kind::Text},
                 {window, "scoreSide0", Kind::Text},
                 {window, "scoreSide1", Kind::Text},
                 {window, "endingText", Kind::Text},
                 {window, "sideSpecificOutcomeSprite", Kind::Sprite},
                 {window, "buttonsPanel", Kind::Layout},
                 {window, "buttonsPanelMultiplayer", Kind::Layout}});
        }
        // Adds objective0 to objective5 and objective_image0 to objective_image5, twelve rows, to
        // the four "objectives" buttons above. The numbers start at 0 here but at 1 for the
        // scenario and save slots, so the first number has to match the layout's own names.
        add(numbered("objectives", {{"objective", Kind::Text}, {"objective_image", Kind::Sprite}}, 0, 5));
        // The HUD's numbered controls; the pips lie inside "actionPoints".
        add(numbered("map-overlay", {{"ap", Kind::ImageView}}, 0, 6));
        // Eight rows: selectCargoButton0 to selectCargoButton3 and weaponButton0 to weaponButton3.
        add(numbered("map-overlay", {{"selectCargoButton", Kind::Button}, {"weaponButton", Kind::Button}}, 0, 3));
        // These names are looked up in the "choose-campaign" tree alone, so "textFactionFriendly"
        // can also be a control of "choose-scenario" without a clash.
        add({{"choose-campaign", "btnCampaign1815", Kind::Button},
             {"choose-campaign", "btnListPrev", Kind::Button},
             {"choose-campaign", "btnListNext", Kind::Button},
             {"choose-campaign", "textCampaignTitle", Kind::Text},
             {"choose-campaign", "textCampaignDesc", Kind::Text},
             {"choose-campaign", "textFactionFriendly", Kind::Text},
             {"choose-campaign", "textFactionEnemy", Kind::Text},
             {"choose-campaign", "panelPlayerSide", Kind::ImageView},
             {"choose-campaign", "panelEnemySide", Kind::ImageView}});
        // Two rows, scenarioButton1 and scenarioButton2.
        add(numbered("campaign-menu-1815", {{"scenarioButton", Kind::Button}}, 1, 2));
        // These names hold two numbers with a letter between them. numbered() can only put one
        // number at the end, so the six names are written out.
        for (const char* medal : {"s1m1", "s1m2", "s1m3", "s2m1", "s2m2", "s2m3"})
            add({{"campaign-menu-1815", medal, Kind::ImageView}});
        // The window's single controls; the unit slots follow from the nested loops below.
        add({{"choose-campaign-force", "textCampaignTitle", Kind::Text},
             {"choose-campaign-force", "textFactionTitle", Kind::Text},
             {"choose-campaign-force", "imgCampaignFaction", Kind::ImageView},
             {"choose-campaign-force", "btnSupport0", Kind::Button}});
        // Two groups of five units with four controls each, forty rows in all.
        for (const char* force : {"Core", "Support0"}) {
            for (int i = 0; i < 5; ++i) {
                // For "Support0" and 2 this gives "Support0Unit2", and the rows then name
                // panelSupport0Unit2, imgSupport0Unit2, textSupport0Unit2Qty and
                // textSupport0Unit2Name. "Unit" is made a std::string because two C strings cannot
                // be joined with +.
                const std::string unit = force + std::string("Unit") + std::to_string(i);
                // The panel and the picture have different kinds: the panel is an ImageView and
                // the picture a Sprite. An image view is a widget and no sprite, so swapping the
                // two makes both rows fail.
                add({{"choose-campaign-force", "panel" + unit, Kind::ImageView},
                     {"choose-campaign-force", "img" + unit, Kind::Sprite},
                     {"choose-campaign-force", "text" + unit + "Qty", Kind::Text},
                     {"choose-campaign-force", "text" + unit + "Name", Kind::Text}});
            }
        }
        // The score label accepts both text classes, as on the score screens, while the campaign
        // name must be a plain Text.
        add({{"campaign-victory-1815", "scoreLabel", Kind::TextOrBitmapText},
             {"campaign-victory-1815", "campaignNameLabel", Kind::Text}});
        // "mapPanel" has to be a plain panel: a scroll view in its place fails the Layout test,
        // although its class derives from Layout. "mainScrollView" in turn must not be a list
        // view.
        add({{"campaign-selection-map", "campaignNameText", Kind::Text},
             {"campaign-selection-map", "mapImage", Kind::ImageView},
             {"campaign-selection-map", "popupImage", Kind::ImageView},
             {"campaign-selection-map", "mapPanel", Kind::Layout},
             {"campaign-selection-map", "mainScrollView", Kind::ScrollView},
             // The sample campaign's region icon, "campaignIcon" and the campaign's short name.
             {"campaign-selection-map", "campaignIcon1815", Kind::ImageView}});
        // Six rows: textProgress, textScore and buttonSide, first with 0 and then with 1.
        add(numbered("campaign-selection-map",
                     {{"textProgress", Kind::Text}, {"textScore", Kind::Text}, {"buttonSide", Kind::Button}}, 0, 1));
        // The event log, the scenario information and two tutorial highlights of the battle overlay.
        add({{"map-overlay", "panelEventLog", Kind::ImageView},
             {"map-overlay", "panelEventLogHidden", Kind::ImageView},
             {"map-overlay", "scrollEventLog", Kind::ScrollView},
             {"map-overlay", "logText", Kind::Text},
             {"map-overlay", "logTextBold", Kind::Text},
             {"map-overlay", "diceImage", Kind::ImageView},
             {"map-overlay", "outcomeText", Kind::Text},
             {"map-overlay", "panelGeneral", Kind::ImageView},
             {"map-overlay", "scenarioTitle", Kind::Text},
             {"map-overlay", "iconDayNightCycle", Kind::ImageView},
             {"map-overlay", "listObjectives", Kind::ListView},
             {"map-overlay", "txtObj", Kind::Text},
             {"map-overlay", "imgObj", Kind::ImageView},
             {"map-overlay", "panelVictoryPoints", Kind::ImageView},
             {"map-overlay", "rallyButtonHighlight", Kind::Sprite},
             {"map-overlay", "forceMarchHighlight", Kind::Sprite}});
        // Four rows: side0Icon, side0VPs, side1Icon and side1VPs. The number stands in the middle
        // of the name, so numbered() cannot make them.
        for (const char* side : {"side0", "side1"})
            add({{"map-overlay", side + std::string("Icon"), Kind::ImageView},
                 {"map-overlay", side + std::string("VPs"), Kind::Text}});
        // The army builder's windows.
        add({{"armies-list", "mainScrollView", Kind::ScrollView},
             {"armies-list", "confirmDeletePanel", Kind::Layout},
             {"armies-list", "confirmDeleteText", Kind::Text},
             {"armies-list", "pointsTargetText", Kind::Text},
             {"armies-list", "totalLabel", Kind::Text},
             {"armies-list", "titleLabel", Kind::Text},
             {"armies-list", "imgArmyNation", Kind::ImageView},
             {"armies-list", "armyEraText", Kind::Text},
             {"armies-list", "armyPointsText", Kind::Text},
             {"armies-list", "armyNameText", Kind::Text},
             {"armies-list", "editArmyButton", Kind::Button},
             {"armies-list", "deleteArmyButton", Kind::Button},
             {"armies-list", "useArmyButton", Kind::Button}});
        // The two horizontal lines are sprites, while the numbered borders added next are image
        // views.
        add({{"edit-army", "mainScrollView", Kind::ScrollView},
             {"edit-army", "titleText", Kind::Text},
             {"edit-army", "pointsUsedText", Kind::Text},
             {"edit-army", "pointsAsReservesText", Kind::Text},
             {"edit-army", "groupTitleText", Kind::Text},
             {"edit-army", "unitQualityIcon", Kind::ImageView},
             {"edit-army", "unitNameText", Kind::Text},
             {"edit-army", "unitCountText", Kind::Text},
             {"edit-army", "unitCostText", Kind::Text},
             {"edit-army", "unitStatusButton", Kind::Button},
             {"edit-army", "unitInfoButton", Kind::Button},
             {"edit-army", "armyHorizontalLine", Kind::Sprite},
             {"edit-army", "armyHorizontalLineSecondary", Kind::Sprite}});
        // Sixteen rows: armyBorder0 to armyBorder7 and the same eight numbers for
        // armyBorderSecondary.
        add(numbered("edit-army", {{"armyBorder", Kind::ImageView}, {"armyBorderSecondary", Kind::ImageView}}, 0, 7));
        // Both windows must offer the same thirteen controls, so a control added or renamed here
        // has to change in both layouts. "listNation" may run in either direction, since ListView,
        // unlike VerticalListView, does not ask.
        for (const char* window : {"new-army", "choose-ai-army"}) {
            add({{window, "listNation", Kind::ListView},
                 {window, "panelNation", Kind::Layout},
                 {window, "textNation", Kind::Text},
                 {window, "selectedBackgroundNation", Kind::ImageView},
                 {window, "eraSelectedImage", Kind::ImageView},
                 {window, "maxPointsSelectedImage", Kind::ImageView},
                 {window, "mainScrollView", Kind::ScrollView},
                 {window, "pointsScrollView", Kind::ScrollView},
                 {window, "maxPointsLabel", Kind::Text},
                 {window, "eraScrollView", Kind::ScrollView},
                 {window, "eraLabel", Kind::Text},
                 {window, "selectArmyButton", Kind::Button},
                 {window, "titleLabel", Kind::Text}});
        }
        // Four of these names also occur in "armies-list". Each window is checked against its own
        // tree, so a control found in one says nothing about the other.
        add({{"armies-play", "imgArmyNation", Kind::ImageView},
             {"armies-play", "armyEraText", Kind::Text},
             {"armies-play", "armyPointsText", Kind::Text},
             {"armies-play", "armyNameText", Kind::Text},
             {"armies-play", "issueChallengeButton", Kind::Button},
             {"armies-play", "playAIButton", Kind::Button},
             {"armies-play", "playHotSeatButton", Kind::Button}});
        // "entry0" and "lblTitle" are found at whatever depth they lie, because the search goes
        // through the whole tree below the root. The rows do not say which control contains which.
        add({{"choose-army-builder-scenario", "selectedBackground", Kind::ImageView},
             {"choose-army-builder-scenario", "listScenario", Kind::ListView},
             {"choose-army-builder-scenario", "lblDesc", Kind::Text},
             {"choose-army-builder-scenario", "entry0", Kind::Layout},
             {"choose-army-builder-scenario", "lblTitle", Kind::Text},
             {"choose-army-builder-scenario", "descriptionScrollView", Kind::ScrollView}});
        // The preview must be a Sprite and its border an ImageView; "entry0" must be a panel that
        // does not scroll.
        add({{"choose-map", "selectedBackground", Kind::ImageView},
             {"choose-map", "mapPreview", Kind::Sprite},
             {"choose-map", "listMap", Kind::ListView},
             {"choose-map", "lblDesc", Kind::Text},
             {"choose-map", "lblSize", Kind::Text},
             {"choose-map", "entry0", Kind::Layout},
             {"choose-map", "lblTitle", Kind::Text},
             {"choose-map", "imgBorder", Kind::ImageView}});
        // The terrain, deployment, selected-unit and weapons panels of the map overlay.
        for (const char* image : {"panelTerrain", "panelTerrainHidden", "imageTerrain", "imageTerrainLayer2",
                 "imageTerrainStaticItem", "imageTerrainStaticItem2", "imageTerrainNonSelectableEntity",
                 "imageTerrainNonSelectableEntity2", "imageTerrainOverlay", "imageTerrainTree", "imageSideTerrain",
                 "imageSideTerrain2", "imageEdgeTerrain", "panelDeployment", "selectedUnitPanel", "selectedUnitImage",
                 "panelMiniWeaponsView", "panelFullWeaponsView", "weaponIcon0", "weaponStatusIcon0", "disclosureTriangle",
                 "rangeIcon0", "strengthIcon0", "strengthVsSoftIcon0", "armourPiercingIcon0", "weaponFrame0"})
            add({{"map-overlay", image, Kind::ImageView}});
        // Short names such as "name", "quantity" and "cost" are searched in the whole overlay. If
        // two nodes shared one of them, the first in search order would be the one checked, so
        // such names should stay unique within the layout.
        for (const char* text : {"textTerrainType", "textTerrainLOS", "textTerrainCover", "textTerrainMovement",
                 "textSideTerrainType", "textSideTerrainCoverTitle", "textSideTerrainCover", "textSideTerrainMovementTitle",
                 "textSideTerrainMovement", "name", "quantity", "cost", "selectedEntityMorale", "weaponName0", "rangeValue0",
                 "strengthValue0", "strengthVsSoftValue0", "armourPiercingValue0"})
            add({{"map-overlay", text, Kind::Text}});
        // "panelBack" and "deploymentLine0" must be plain panels, whereas several other panels of
        // this overlay, such as "panelTerrain", are image views. The word "panel" in a name does
        // not settle the kind.
        add({{"map-overlay", "sideTerrainScrollView", Kind::ScrollView},
             {"map-overlay", "deploymentLine0", Kind::Layout},
             {"map-overlay", "image", Kind::ImageView},
             {"map-overlay", "endDeploymentButton", Kind::Button},
             {"map-overlay", "addReinforcementButton", Kind::Button},
             {"map-overlay", "includeLeaderCheckBox", Kind::CheckBox},
             {"map-overlay", "panelBack", Kind::Layout},
             {"map-overlay", "selectedUnitInfo", Kind::Button}});
        // Six rows: a button and an icon for each tab from 0 to 2.
        add(numbered("map-overlay", {{"unitTab", Kind::Button}, {"tabIcon", Kind::ImageView}}, 0, 2));
        // The multiplayer windows.
        for (const char* window : {"multiplayer-login", "multiplayer-register"}) {
            // What the two account windows have in common; the controls found in just one of them
            // follow after the loop.
            add({{window, "textFieldUsername", Kind::TextField},
                 {window, "textFieldPassword", Kind::TextField},
                 {window, "textWarning", Kind::Text},
                 {window, "spriteSpinner", Kind::Sprite}});
            // Eight image views, fieldBorder0 to fieldBorder7, in each of the two windows.
            add(numbered(window, {{"fieldBorder", Kind::ImageView}}, 0, 7));
        }
        // With the shared rows, the register window has four text fields: user name, password,
        // e-mail and the repeated password. The login window has the first two.
        add({{"multiplayer-login", "imgLogInBackground", Kind::ImageView},
             {"multiplayer-register", "imgRegisterBackground", Kind::ImageView},
             {"multiplayer-register", "textFieldEmail", Kind::TextField},
             {"multiplayer-register", "textFieldConfirmPassword", Kind::TextField}});
        // The lists of this window come with a panel, a selection background and texts named in
        // the singular, such as "listResults" with "panelResult", "selectedBackgroundResult" and
        // "textResult". The rows check that these nodes exist with the right class, not that they
        // lie inside their list.
        add({{"multiplayer", "panelChallengeListBackground", Kind::Layout},
             {"multiplayer", "panelResultListBackground", Kind::Layout},
             {"multiplayer", "btnPlay", Kind::Button},
             {"multiplayer", "btnLogOut", Kind::Button},
             {"multiplayer", "textScenario", Kind::Text},
             {"multiplayer", "textOpponent", Kind::Text},
             {"multiplayer", "textDisplayName", Kind::Text},
             {"multiplayer", "textLastUpdateHeading", Kind::Text},
             {"multiplayer", "textSideYou", Kind::Text},
             {"multiplayer", "textSideOpponent", Kind::Text},
             {"multiplayer", "textTurnLabel", Kind::Text},
             {"multiplayer", "textTurn", Kind::Text},
             {"multiplayer", "imageSideYou", Kind::ImageView},
             {"multiplayer", "imageSideOpponent", Kind::ImageView},
             {"multiplayer", "imgListsBackground", Kind::ImageView},
             {"multiplayer", "imgIssueChallengeBackground", Kind::ImageView},
             {"multiplayer", "listChallengeStatus", Kind::ListView},
             {"multiplayer", "panelChallengeStatus", Kind::Layout},
             {"multiplayer", "selectedBackgroundStatus", Kind::ImageView},
             {"multiplayer", "textChallengeStatus", Kind::Text},
             {"multiplayer", "listChallenges", Kind::ListView},
             {"multiplayer", "panelChallenge", Kind::Layout},
             {"multiplayer", "selectedBackgroundChallenge", Kind::ImageView},
             {"multiplayer", "textChallengeScenario", Kind::Text},
             {"multiplayer", "textChallengeOpponent", Kind::Text},
             {"multiplayer", "textLastUpdate", Kind::Text},
             {"multiplayer", "btnDelete", Kind::Button},
             {"multiplayer", "listResults", Kind::ListView},
             {"multiplayer", "panelResult", Kind::Layout},
             {"multiplayer", "selectedBackgroundResult", Kind::ImageView},
             {"multiplayer", "textResultScenario", Kind::Text},
             {"multiplayer", "textResultOpponent", Kind::Text},
             {"multiplayer", "textResult", Kind::Text},
             {"multiplayer", "listScenarios", Kind::ListView},
             {"multiplayer", "panelScenario", Kind::Layout},
             {"multiplayer", "selectedBackgroundScenario", Kind::ImageView},
             {"multiplayer", "textScenarioTitle", Kind::Text},
             {"multiplayer", "listItemIcon", Kind::ImageView},
             {"multiplayer", "listChallengerSide", Kind::ListView},
             {"multiplayer", "panelChallengerSide", Kind::Layout},
             {"multiplayer", "selectedBackgroundChallengerSide", Kind::ImageView},
             {"multiplayer", "textChallengerSide", Kind::Text},
             {"multiplayer", "spriteSpinner", Kind::Sprite}});
        // Ends the building of the table; from here on the rows are reached through the const
        // reference that controls() returns.
        return rows;
    }();
    return table;
}

// Windows whose controls are all made in code: the layout gives only the root.
const char* const kRootOnly[] = {"test-scenario"};

// Searches depth first and returns the first node of that name, or null when there is none. A
// child's whole subtree comes before its next sibling: with children A and X, where A itself holds
// another X, the X inside A is returned. The start node's own name is not compared, so a row
// cannot be met by the window's root. The start node must not be null.
ax::Node* findDescendant(ax::Node* node, const std::string& name) {
    for (ax::Node* child : node->getChildren()) {
        if (child->getName() == name) {
            return child;
        }
        // A hit further down ends the search at once; a null result means this subtree has no such
        // name, and the loop goes on to the next sibling.
        if (ax::Node* found = findDescendant(child, name)) {
            return found;
        }
    }
    // Reached when no child and no subtree matched, and also for a node without children, which is
    // what ends the recursion.
    return nullptr;
}

// Joins the pieces without adding a separator, so the macro's value has to end with one. The
// window "message" becomes that folder followed by "ui/message.lyb". The macro is wrapped in a
// std::string so that + joins text.
std::string compiledPath(const std::string& window) { return std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/" + window + ".lyb"; }

namespace format = studio::format;

// Walks the node tree in the file's data, without creating any node, and adds the class name of
// each node it meets. The set keeps a name once however many nodes use it, so the caller asks for
// a reader once per class.
void collectTypes(format::TableView tree, std::set<std::string>& types) {
    types.insert(std::string(tree.string(format::node_tree::classname)));
    // A node without a children list gives null here and is a leaf of the walk. An empty list has
    // the same effect, as the loop then does not run.
    if (const auto* children = tree.tables(format::node_tree::children)) {
        for (flatbuffers::uoffset_t i = 0; i < children->size(); ++i) {
            // The child is wrapped in a new view and handled like the root; the one set is passed
            // by reference, so names from all levels end up together.
            collectTypes(format::TableView(children->Get(i)), types);
        }
    }
}

// The readers a compiled layout needs that are not built yet (the loader refuses such a file).
std::set<std::string> missingReaders(const std::string& path) {
    // A director's reset empties the object factory; the loader files its readers again.
    studio::LayoutSerializer::getInstance()->registerReaders();
    // Binary mode matters because the file is a FlatBuffer, whose tables are found by byte
    // offsets. A newline translation on reading would shift them.
    std::ifstream in(path, std::ios::binary);
    // Reads the file to its end in one step. The braces choose the iterator-pair constructor,
    // since the iterators do not convert to char. A file that cannot be opened simply gives an
    // empty vector.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> missing;
    // With no bytes there is no root table to read. The empty set tells the callers that no reader
    // is missing, so they expect the load to succeed and an unreadable file shows up there as a
    // null root.
    if (bytes.empty()) {
        return missing;
    }
    std::set<std::string> types;
    // The root points into bytes and copies nothing, so the vector has to stay alive and unchanged
    // while the tree is walked. The collected names are strings of their own.
    const auto* file = flatbuffers::GetRoot<flatbuffers::Table>(bytes.data());
    collectTypes(format::TableView(file).table(format::scene_file::nodeTree), types);
    for (const std::string& type : types) {
        // These two names are not looked up in the factory, so a layout that uses them is not
        // counted as waiting for a reader.
        if (type == "ProjectNode" || type == "SimpleAudio") {
            continue;
        }
        // The name in the file is first mapped by the loader and then given the suffix, so a type
        // mapped to "Button" asks for "ButtonReader". Using the loader's own mapping keeps this
        // check from drifting away from it.
        const std::string reader = std::string(ax::SceneLoader::mappedTypeName(type)) + "Reader";
        // Null is taken to mean that nothing is registered under this name. The reader name goes
        // into the result rather than the type name, so two types that map to the same reader are
        // reported once.
        if (ax::ObjectFactory::getInstance()->createObject(reader) == nullptr) {
            missing.insert(reader);
        }
    }
    return missing;
}

// Adds nothing to its base, which supplies the scene that both tests attach the loaded windows to;
// the class gives these tests their own suite name.
class SampleLayoutsTest : public studiotest::StudioScene {};

// Starts from the files on disk, not from the table, so a layout without any row is loaded too. A
// null root is accepted just where missingReaders() names a reader that is absent.
TEST_F(SampleLayoutsTest, EveryCompiledLayoutLoads) {
    // Counts the compiled layouts found, whether they load or not; it is compared with zero at the
    // end.
    size_t files = 0;
    size_t loaded = 0;
    // Goes into subfolders as well. The iterator's constructor throws if the folder does not
    // exist, so a wrong path does not pass quietly.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VANDREL_SAMPLE_LAYOUTS)) {
        // extension() includes the dot, so the comparison needs it too. Folders and other files
        // are passed over.
        if (entry.path().extension() != ".lyb") {
            continue;
        }
        ++files;
        // Adds the path to any failure reported in this round of the loop; without it the message
        // would not say which layout was at fault.
        SCOPED_TRACE(entry.path().string());
        // Tried for each layout, even one with a missing reader. Whether a null result counts as a
        // failure is decided below.
        ax::Node* root = ax::SceneLoader::getInstance()->createNode(entry.path().string());
        // A window that needs a reader not built yet is listed by the control test.
        if (missingReaders(entry.path().string()).empty()) {
            // EXPECT rather than ASSERT, so one bad layout does not keep the rest from being
            // tried.
            EXPECT_NE(root, nullptr);
        }
        // A null root is neither counted nor added. The scene keeps the others, so by the end of
        // the loop the loaded windows hang side by side in it.
        if (root) {
            ++loaded;
            scene->addChild(root);
        }
    }
    // Without this check an empty folder would pass, as the loop would have had nothing to test.
    EXPECT_GT(files, 0u);
    // Catches the case where each layout was excused for a missing reader, which the loop itself
    // would let through.
    EXPECT_GT(loaded, 0u);
}

// Groups the table by window, loads each window once and checks its rows against the loaded tree.
// Windows with a missing reader are set aside and reported together at the end, so they do not
// hide the results of the others.
TEST_F(SampleLayoutsTest, EveryControlAScreenLooksUpIsThereWithItsClass) {
    // Keyed by std::string, so rows are joined by the text of the window's name and not by the
    // address of the literal. The values point into the static table of controls(), which outlives
    // the test.
    std::map<std::string, std::vector<const Control*>> byWindow;
    for (const Control& control : controls()) {
        // The first row of a window creates its entry. Rows keep their table order, so the four
        // "objectives" buttons come before the numbered objectives although other windows stand
        // between them.
        byWindow[control.window].push_back(&control);
    }
    for (const char* window : kRootOnly) {
        // Written for its side effect: operator[] creates an empty list for the window. The loop
        // below then still loads the layout and demands a root, but has no controls to check.
        byWindow[window];
    }
    // A set, so the final message lists the windows in a fixed order.
    std::set<std::string> waiting;
    for (const auto& [window, rows] : byWindow) {
        SCOPED_TRACE(window);
        // Asked before loading, because the loader refuses a file with an unknown reader; the null
        // root would then stop the test without naming the cause.
        const std::set<std::string> missing = missingReaders(compiledPath(window));
        if (!missing.empty()) {
            for (const std::string& reader : missing) {
                // One entry per missing reader, in the form "message (TextReader)". A window that
                // lacks two readers is listed twice.
                waiting.insert(window + " (" + reader + ")");
            }
            // None of this window's rows are checked, since there is no tree to search. The test
            // still fails at the end because waiting is no longer empty.
            continue;
        }
        ax::Node* root = ax::SceneLoader::getInstance()->createNode(compiledPath(window));
        // ASSERT, unlike the checks below: the search needs a root, and a null one here has no
        // missing reader to explain it. It leaves the test body, so later windows are not reached
        // in that run.
        ASSERT_NE(root, nullptr) << compiledPath(window);
        scene->addChild(root);
        for (const Control* control : rows) {
            // The rows' kinds are values of Kind, and at() finds an entry for each of them; a kind
            // added without one throws here instead of passing unchecked.
            const KindInfo& kind = kinds().at(control->kind);
            // Looks in this window's own tree, not in the scene, where the windows loaded earlier
            // still hang and may use the same names.
            ax::Node* found = findDescendant(root, control->name);
            // EXPECT lets the loop go on, so one run names the missing controls of a window
            // together.
            EXPECT_NE(found, nullptr) << "missing control '" << control->name << "'";
            // A missing control has been reported already; testing its class too would add a
            // second, misleading failure.
            if (found) {
                // With a text where a button is wanted, the message reads "control 'playButton' is
                // no button", and the trace above adds the window.
                EXPECT_TRUE(kind.is(found)) << "control '" << control->name << "' is no " << kind.what;
            }
        }
    }
    // Every widget kind the windows use has its reader, so a window that names an unknown one is
    // a broken layout, not one waiting for its reader.
    std::string list;
    // Puts a space before each item, which also separates the list from the colon in the message
    // below. With nothing waiting the string stays empty and unused.
    for (const std::string& item : waiting) {
        list += " " + item;
    }
    // A single failure for the windows set aside, placed after the loop so that the other windows'
    // controls have been checked first.
    EXPECT_TRUE(waiting.empty()) << "windows naming a widget kind without a reader:" << list;
}

}  // namespace studiotest_sample_layouts
