// The battle screen's scrolling text log: the start of every turn, the sides' action-point rolls,
// post-march fatigue rolls, the probable outcome of attack orders as they are issued (Space and
// Modern eras), the combat reports with a row of dice under the rolled lines, and the
// notifications. One log lives for the whole process; the in-game UI binds it to each map overlay
// and unbinds it when the scenario closes. Lines stay for the whole scenario; only those inside
// the scroll view's visible window have widgets, from pools that grow on demand. It never writes
// game state.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"
#include "behaviours/NodeServices.h"
#include "core/session/SavedSection.h"
#include "orders/OrderOutcomeView.h"
#include "utils/StringPool.h"
#include "wincontrollers/MapOverlayPorts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
struct CombatServices;

// A saved battle keeps the log's latest lines (`kSavedLines` of them), so a battle resumed or
// loaded shows its own log, never the one on screen before.
class EventLogView final : public orders::OrderOutcomeView, public behaviours::EventLogNotes,
                           public core::SavedSection, public wincontrollers::MapOverlayScroll {
public:
    // A total height above this grows the scroll view's content and jumps to its bottom.
    static constexpr float kScrollGrowThreshold = 260.0f;
    static constexpr const char* kStarLine = "* * * * * * * * * *";
    static constexpr size_t kSavedLines = 400;
    // A saved line longer than this is cut: the file may come from anywhere.
    static constexpr size_t kSavedLineLength = 1000;
    // A saved line's row of dice: pairs of a die's picture and its result, at most this many items.
    static constexpr size_t kSavedDiceItems = 64;
    // The values a saved line holds at most, as writeSection writes it: its object, "text", "bold",
    // the "dice" array and its items.
    static constexpr uint64_t kSavedLineValues = 4 + kSavedDiceItems;

    // Listens to the "show-event-log" setting, to StartTurn and StartGame and to the combat
    // reports; the composition keeps it for the whole process, and a log that goes earlier (a
    // test's) drops what it can and is no longer called by the rest.
    EventLogView(core::Config& config, const SpaceRangedAnalysis& rangedAnalysis,
        const SpaceCloseAnalysis& closeAnalysis, const CombatServices& services, scripting::EventManager& events);
    ~EventLogView() override;
    EventLogView(const EventLogView&) = delete;
    EventLogView& operator=(const EventLogView&) = delete;

    // The controls of a freshly loaded map overlay ("panelEventLog", "panelEventLogHidden",
    // "scrollEventLog", "logText", "logTextBold", "diceImage", "outcomeText"); missing ones are
    // not reported. Lines that waited come out in the normal style.
    void bindControls(ax::Node* root, const staticmodel::World* world);
    // Forgets the controls, the world and every line (the widgets belong to the old layout).
    void unbindControls();
    // The sheet of the dice pictures ("help/d{faces}r{roll}.png"), for the battle's sheets.
    static void addRequiredResources(std::set<std::string>& sheets);

    void addLine(const std::string& text, bool bold);
    // A notification: each piece between newlines as a bold line; "clearLog" adds nothing.
    void addText(const std::string& message);
    void logActionPointRoll(uint32_t side, uint32_t carried, uint32_t rolled);
    void logTurnStart();
    // A unit that comes onto the map during the game (a reserve, a reinforcement).
    void logArrival(uint32_t unit);
    void onEventReport(const combat::EventReport& report);
    // wincontrollers::MapOverlayScroll: the mouse wheel over the log; true when the log scrolled.
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& delta) override;
    void setPanelY(float y);
    float getPanelY() const;
    // Both panels with their tops at `extent` (the bottom of the panel above them).
    void placeBelow(float extent);
    void applyVisibility();

    // orders::OrderOutcomeView
    void describeOrderOutcome(const orders::Order& order) override;
    // core::SavedSection: the lines under "eventLog" ({"lines": [...]}, an object that readers
    // which do not know it skip), each {"text", "bold" when bold, "dice" when it carries a row of
    // dice}.
    const char* sectionKey() const override { return "eventLog"; }
    // The latest `kSavedLines` lines (and one more on its way in), under the section's object and
    // its "lines" array.
    core::KeptShape keptShape() const override { return {kSavedLines, 4, 5, (kSavedLines + 1) * kSavedLineValues + 2}; }
    void writeSection(vdl::utils::JsonWriter& writer) const override;
    // The loaded battle's lines in place of those shown; a battle saved without any starts its log
    // with the turn it resumes in.
    void restoreSection(const rapidjson::Value* value) override;

    // behaviours::EventLogNotes
    void actionPointsDetermined(uint32_t side, int32_t base, int32_t roll) override;
    // A force-march roll gives no line.
    void forceMarchRolled(uint32_t unit, int32_t roll, bool granted) override;
    // The post-march fatigue roll's line: the unit named with its nation when it has both, else by
    // its number; above 3 it is depleted.
    void postForceMarchRolled(uint32_t unit, int32_t roll) override;

    const std::vector<std::string>& lines() const { return m_lines; }
    const std::vector<float>& bottoms() const { return m_bottoms; }
    bool isBold(size_t line) const { return m_boldLines.count(line) != 0; }
    const std::vector<std::string>& pending() const { return m_pending; }
    // The dice row carried by `line`: frame name, result text, frame name, ...; empty for none.
    std::vector<std::string> diceRow(size_t line) const;
    const std::vector<ax::ui::Text*>& normalPool() const { return m_normalPool.widgets; }
    const std::vector<ax::ui::Text*>& boldPool() const { return m_boldPool.widgets; }
    const std::vector<ax::ui::ImageView*>& dicePool() const { return m_dicePool; }
    const std::vector<ax::ui::Text*>& outcomePool() const { return m_outcomePool; }

private:
    // The text widgets of one style and the line each one shows (-1: none), so that a line keeps
    // its widget while it stays in view.
    struct TextPool {
        std::vector<ax::ui::Text*> widgets;
        std::vector<int64_t> shown;
        void clear()
        {
            widgets.clear();
            shown.clear();
        }
    };

    // One line of a saved log.
    struct SavedLine {
        std::string text;
        bool bold = false;
        std::vector<std::string> dice;
    };
    void layoutLines(bool afterAdd);
    // Every line goes, from the screen too; the controls stay bound.
    void clearLines();
    // The restored lines (or, with none, the turn's heading) into the bound log.
    void showRestored();
    void layoutDice(size_t first, size_t end, float innerH, float offset);
    void layoutStyle(TextPool& pool, bool bold, size_t first, size_t end, float innerH, float offset);
    // The text of an attack order's probable outcome; "" for none.
    std::string outcomeText(const orders::Order& order) const;
    bool weaponAlreadyFired(uint32_t entity, uint32_t firer) const;

    core::Config& m_config;
    const SpaceRangedAnalysis& m_rangedAnalysis;
    const SpaceCloseAnalysis& m_closeAnalysis;
    const CombatServices& m_services;
    scripting::EventManager& m_events;

    // The log's controls, found by bindControls and forgotten together by unbindControls.
    struct Controls {
        ax::ui::ImageView* panelShown = nullptr;
        ax::ui::ImageView* panelHidden = nullptr;
        ax::ui::ScrollView* scroll = nullptr;
        ax::ui::Text* normalTemplate = nullptr;
        ax::ui::Text* boldTemplate = nullptr;
    };
    Controls m_controls;
    const staticmodel::World* m_world = nullptr;

    std::vector<std::string> m_lines;
    std::vector<float> m_bottoms; // summed heights of lines 0..i
    std::set<size_t> m_boldLines;
    // By line, ordered so that the rows in view are found without walking the others.
    std::map<size_t, std::vector<vdl::utils::StringPool::Handle>> m_diceRows;
    std::vector<std::string> m_pending;
    // A turn's heading stands with its points' roll: units arriving in between are told after
    // the roll, or before whatever line comes first.
    bool m_rollAwaited = false;
    std::vector<std::string> m_heldArrivals;
    // A loaded battle's lines, waiting for the log's controls.
    std::vector<SavedLine> m_restored;
    bool m_restoring = false;
    TextPool m_normalPool;
    TextPool m_boldPool;
    std::vector<ax::ui::ImageView*> m_dicePool;
    std::vector<ax::ui::Text*> m_outcomePool;
};

} // namespace gameui
