// The reading screens: the manual ("documentation", "rules-movement"), read from
// data/documentation/documentation.json and laid out as a scrolling list of entry panels with a
// list of section links, and the how-to hints ("how-to-overlay"), a page view paged by two commands.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wincontrollers {

struct Manual {
    struct Section {
        std::string title;
        std::vector<std::pair<std::string, std::string>> entries; // header, paragraph
    };
    std::string title;
    std::vector<Section> sections;
};

// The manual of a parsed documentation file; what does not fit the format is left out.
Manual readManual(const rapidjson::Value& document);
// The manual of data/documentation/documentation.json (empty when it cannot be read).
Manual loadManual();
// The lines a paragraph takes: a line per 88 bytes begun, and one per line break.
int32_t paragraphLines(const std::string& paragraph);

class DocumentationController final : public WindowController {
public:
    static constexpr int32_t kSectionTagBase = 7000;
    // Between each entry's header and its text.
    static constexpr float kEntrySpacing = 12.0f;

    // Reads the game's manual.
    explicit DocumentationController(ax::Node* root);
    DocumentationController(ax::Node* root, const Manual& manual);
    ~DocumentationController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // A section link was touched: the content jumps to that section's first panel.
    void linkTouched(const std::string& linkName);

private:
    void build(const Manual& manual);

    ax::Node* m_root;
    ax::ui::ListView* m_content = nullptr;
};

class HowToController final : public WindowController {
public:
    HowToController(ax::Node* root, scripting::CommandManager& commands);
    ~HowToController() override;

    ax::Node* getRootNode() override { return m_root; }
    // Keeps "previousButton" and "nextButton" enabled only where they turn a page, whichever way
    // the page was reached (a button or a swipe).
    void update(float dt) override;
    void howToPrevious();
    void howToNext();

private:
    ax::Node* m_root;
    ax::ui::PageView* m_pages = nullptr;
    ax::ui::Button* m_previous = nullptr;
    ax::ui::Button* m_next = nullptr;
};

} // namespace wincontrollers
