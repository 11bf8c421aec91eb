// The army editor ("edit-army"): one army as a scrolling list of its specification's parts, each
// under a title with a row per unit type (quality icon, name, count, an information button) and on
// its last row the part's cost and a status button that takes or drops the part. Alternatives
// stand in one frame with lines between them; the points used and the limit are shown at the top.
// What may be taken is the army choice's rule (its toggle); "saveArmy" writes the army file and
// returns to the armies list.
#pragma once

#include "menuui/WidgetHelpers.h"
#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <memory>
#include <string>
#include <vector>

namespace armies {
struct ArmySpecGroup;
} // namespace armies

namespace wincontrollers {

class EditArmyController final : public WindowController {
public:
    EditArmyController(ax::Node* root, scripting::CommandManager& commands, components::BlueprintManager& blueprints,
        const art::Frames& frames, armies::ArmySpecList& specs, menuui::WindowManager& windows,
        net::PlayerContent& content, const staticmodel::Mod& mod);
    ~EditArmyController() override;

    void windowClosing() override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    // A new army of `spec` within `points`, named after its army specification's title.
    void newChoice(const armies::ArmySpec& spec, int32_t points);
    // The army file `name`; false (nothing shown) when it cannot be read.
    bool loadChoice(const std::string& name);
    void saveArmy();
    // Takes or drops a part as its status button does.
    void togglePart(int32_t part);
    // Back: with parts taken or dropped since the army was made or read, asks first whether to
    // leave them unsaved ("confirmLeaveArmyEditor" leaves, "stayInArmyEditor" stays).
    void leave();
    bool hasUnsavedChanges() const;

    struct EditRow {
        ax::ui::Text* title = nullptr;
        ax::ui::ImageView* quality = nullptr;
        ax::ui::Text* name = nullptr;
        ax::ui::Text* count = nullptr;
        ax::ui::Text* cost = nullptr;
        ax::ui::Button* status = nullptr;
        ax::ui::Button* info = nullptr;
        int32_t part = -1;
    };
    const armies::ArmySpecChoice* choice() const { return m_choice.get(); }
    const std::vector<EditRow>& rows() const { return m_rows; }
    const std::vector<int32_t>& statusRows() const { return m_statusRows; }
    size_t borderCount() const { return m_borderCount; }
    size_t lineCount() const { return m_lineCount; }
    // The rectangle (bottom, top) of each frame drawn, in order.
    const std::vector<std::pair<float, float>>& frames() const { return m_frameSpans; }

private:
    // The walk over the parts that decides where titles go and where runs of alternatives begin
    // and end; the same for counting the rows and for placing them.
    struct PartWalk {
        std::string prevName;
        bool running = false;
        bool titled(const armies::ArmySpecGroup& part) const;
        bool endsRun(const armies::ArmySpecGroup& part) const;
        void after(const armies::ArmySpecGroup& part);
    };
    // Where the placing of the rows has got to.
    struct Placing {
        PartWalk walk;
        bool titleUsed = false; // the template title shows a part
        bool rowUsed = false;   // the template row shows a unit
        float blockTop = 0.0f;  // of the block of same-named parts being placed
        float runTop = 0.0f;    // of the run of alternatives being placed
    };

    static int32_t countRows(const armies::ArmySpec& spec);
    void showChoice();
    void sizeScrollArea(int32_t rowCount);
    void placePart(int32_t index, const armies::ArmySpecGroup& part, Placing& placing);
    // Places the part's title; returns the top of its frame.
    float placeTitle(int32_t index, const armies::ArmySpecGroup& part, Placing& placing);
    EditRow takeRowWidgets(Placing& placing);
    void placeUnitRow(int32_t index, const armies::ArmySpecGroup& part, int32_t entry, Placing& placing);
    void showQuality(ax::ui::ImageView* icon, const armies::ArmySpecGroup& part);
    void showCostAndStatus(EditRow& row, int32_t index, const armies::ArmySpecGroup& part, bool last);
    void closePart(int32_t index, const armies::ArmySpecGroup& part, const Placing& placing);
    void hideUnusedTemplates(const Placing& placing);
    void updatePoints();
    void showUnitInfo(int32_t part, int32_t entry);
    bool statusEnabled(int32_t part) const;
    bool inRun(int32_t part) const;
    void drawBorder(bool primary, float bottom, float top);
    void drawLine(bool primary, float y);
    void showLeaveQuestion(bool shown);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    components::BlueprintManager& m_blueprints;
    const art::Frames& m_frames;
    armies::ArmySpecList& m_specs;
    menuui::WindowManager& m_windows;
    const staticmodel::Mod& m_mod;

    std::unique_ptr<armies::ArmySpecChoice> m_choice;
    std::vector<int32_t> m_savedState; // the parts taken when the army was made or read
    ax::ui::Layout* m_confirmLeavePanel = nullptr;
    ax::ui::ScrollView* m_mainScrollView = nullptr;
    ax::ui::Text* m_titleText = nullptr;
    ax::ui::Text* m_pointsUsedText = nullptr;
    ax::ui::Text* m_pointsAsReservesText = nullptr;
    ax::ui::Text* m_titleTemplate = nullptr;
    EditRow m_template;
    float m_rowHeight = 0.0f;
    float m_cursorY = 0.0f;
    // The borders and lines: the layout's first, then clones; [0] primary, [1] secondary.
    std::vector<menuui::EightPieceFrame> m_borders[2];
    std::vector<ax::Sprite*> m_lines[2];
    size_t m_borderCount = 0;
    size_t m_lineCount = 0;
    size_t m_usedBorders[2] = {0, 0};
    size_t m_usedLines[2] = {0, 0};
    std::vector<std::pair<float, float>> m_frameSpans;
    float m_headingSpacing = 0.7f;
    float m_groupEndSpacing = 0.8f;
    std::vector<EditRow> m_rows;
    std::vector<int32_t> m_statusRows;
};

} // namespace wincontrollers
