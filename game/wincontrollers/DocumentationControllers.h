// The reading screens: the manual ("documentation", "rules-movement"), read from
// data/documentation/documentation.json and laid out as a scrolling list of entry panels with a
// list of section links, and the how-to hints ("how-to-overlay"), a page view paged by two commands.
// An entry's panel is made only while the list shows it: a manual of any length costs the few
// panels in view.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"
#include "wincontrollers/VisibleRows.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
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
    // Between each entry's header and its text.
    static constexpr float kEntrySpacing = 12.0f;

    // Reads the game's manual.
    explicit DocumentationController(ax::Node* root);
    DocumentationController(ax::Node* root, const Manual& manual);
    ~DocumentationController() override;

    ax::Node* getRootNode() override { return m_root; }
    void update(float dt) override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // A section link was touched: the content jumps to that section's first entry.
    void linkTouched(const std::string& linkName);

    // The entries, in order, each a row of the list: its top and height in the list's content.
    size_t entryCount() const { return m_rows.rowCount(); }
    float entryTop(size_t entry) const { return m_rows.top(entry); }
    float entryHeight(size_t entry) const { return m_rows.height(entry); }
    // The panels made (only as many as the list shows at once), and the one showing `entry` (null
    // while it is out of view).
    const std::vector<ax::ui::Widget*>& panels() const { return m_panels; }
    ax::ui::Widget* panelOf(size_t entry) const;

private:
    struct Entry {
        size_t section;
        size_t index; // within the section
    };

    void build();
    void showVisibleEntries();
    ax::ui::Widget* makePanel();
    void fillPanel(ax::ui::Widget* panel, const Entry& entry, float height) const;
    // The entry's panel height for the text's type size.
    float panelHeight(const Entry& entry, float fontSize) const;

    ax::Node* m_root;
    Manual m_manual;
    ax::ui::ListView* m_content = nullptr;
    ax::ui::Layout* m_template = nullptr; // retained while the controller lives
    ax::ui::Text* m_titleModel = nullptr;
    ax::ui::Text* m_contentModel = nullptr;
    ax::ui::Text* m_sectionModel = nullptr;
    ax::ui::ImageView* m_imageModel = nullptr;
    // Holds the panels in the list's content, where the list lays none of them out itself.
    ax::Node* m_holder = nullptr;
    std::vector<Entry> m_entries;
    std::vector<size_t> m_sectionFirstEntry;
    std::vector<ax::ui::Widget*> m_panels;
    ScrolledRows m_rows;
    std::unique_ptr<menuui::SelectionList> m_links;
    float m_innerHeight = 0.0f;
    float m_panelX = 0.0f;
    float m_margin = 0.0f;
    float m_allowance = 0.0f;
    float m_entryAllowance = 0.0f;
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
