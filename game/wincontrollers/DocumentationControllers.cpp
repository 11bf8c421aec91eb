/*
 * Turns a JSON manual into sections of header and paragraph pairs and shows it as one scrolling
 * column; a second controller turns a page view's pages by command. The manual's layout is worked
 * out once, on construction: each entry gets a top and a height from its text's length alone.
 * After that a drag, a wheel turn or a touched link only moves the list's content, and one shared
 * step fills panels for the entries in view. Panels pass from entry to entry, so filling one must
 * set whatever differs between entries. If a needed widget is missing, the content pointer stays
 * null and later calls do nothing.
 */
#include "wincontrollers/DocumentationControllers.h"

#include "menuui/UILookup.h"
#include "menuui/WidgetHelpers.h"
#include "scripting/CommandManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "utils/Files.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace wincontrollers {

namespace documentation {

constexpr const char* kOwner = "DocumentationController";

// Null when the key is missing and also when the value is no object, since rapidjson's FindMember
// asserts on anything else. Callers can therefore probe array elements of any type. The pointer
// belongs to the document and is good only while that lives.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A copy of a text's place and font under `parent`.
ax::ui::Text* copyText(const ax::ui::Text* model, ax::Node* parent)
{
    if (model == nullptr)
        return nullptr;
    ax::ui::Text* text = ax::ui::Text::create();
    text->setFontName(model->getFontName());
    text->setFontSize(model->getFontSize());
    text->setAnchorPoint(model->getAnchorPoint());
    text->setContentSize(model->getContentSize());
    text->setPosition(model->getPosition());
    text->setName(model->getName());
    parent->addChild(text);
    return text;
}

// A plain layout with `model`'s anchor, size and position, named `name`.
ax::ui::Layout* copyPanel(const ax::Node* model, const std::string& name)
{
    ax::ui::Layout* panel = ax::ui::Layout::create();
    panel->setAnchorPoint(model->getAnchorPoint());
    panel->setContentSize(model->getContentSize());
    panel->setPosition(model->getPosition());
    panel->setName(name);
    return panel;
}

} // namespace documentation

// Copies every string out of the JSON, so the result does not depend on the document afterwards. A
// wrong type never fails the whole read: a bad title leaves the title empty, a bad section or line
// is passed over and the rest is kept.
Manual readManual(const rapidjson::Value& document)
{
    Manual manual;
    const rapidjson::Value* root = documentation::member(document, "documentation");
    if (root == nullptr || !root->IsObject())
        return manual;
    if (const rapidjson::Value* title = documentation::member(*root, "title"); title != nullptr && title->IsString())
        manual.title = title->GetString();
    const rapidjson::Value* sections = documentation::member(*root, "sections");
    if (sections == nullptr || !sections->IsArray())
        return manual;
    for (const rapidjson::Value& section : sections->GetArray()) {
        const rapidjson::Value* title = documentation::member(section, "title");
        const rapidjson::Value* lines = documentation::member(section, "lines");
        if (title == nullptr || !title->IsString() || lines == nullptr || !lines->IsArray())
            continue;
        Manual::Section read{title->GetString(), {}};
        for (const rapidjson::Value& line : lines->GetArray()) {
            const rapidjson::Value* header = documentation::member(line, "header");
            const rapidjson::Value* paragraph = documentation::member(line, "paragraph");
            if (header != nullptr && header->IsString() && paragraph != nullptr && paragraph->IsString())
                read.entries.emplace_back(header->GetString(), paragraph->GetString());
        }
        // A section whose lines were all unfit is still added, with no entries. build() passes
        // over it but keeps its number, so section numbers here are also the numbers in the link
        // names.
        manual.sections.push_back(std::move(read));
    }
    return manual;
}

Manual loadManual()
{
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, "data/documentation/documentation.json", "Documentation"))
        return {};
    return readManual(document);
}

// The first term rounds up: 88 bytes give (88 + 87) / 88 = 1 line, 89 give 2, and an empty
// paragraph 0. 200 bytes with one line break give 3 + 1 = 4. Bytes are counted, not characters, so
// text with multi-byte UTF-8 characters is given more room than its letter count suggests.
int32_t paragraphLines(const std::string& paragraph)
{
    const auto breaks = std::count(paragraph.begin(), paragraph.end(), '\n');
    return static_cast<int32_t>((paragraph.size() + 87) / 88 + static_cast<size_t>(breaks));
}

DocumentationController::DocumentationController(ax::Node* root)
    : m_root(root)
    , m_manual(loadManual())
{
    build();
}

DocumentationController::DocumentationController(ax::Node* root, const Manual& manual)
    : m_root(root)
    , m_manual(manual)
{
    build();
}

DocumentationController::~DocumentationController()
{
    // Balances the retain in build(). The pointer is null when build() returned early, before
    // anything was retained.
    if (m_template != nullptr)
        m_template->release();
}

void DocumentationController::build()
{
    using namespace documentation;
    ax::ui::Layout* templatePanel = menuui::findChildLayoutOrWarn(m_root, "panelSection0", kOwner);
    ax::ui::Text* titleModel = menuui::findChildTextOrWarn(m_root, "txtTitle", kOwner);
    ax::ui::Text* contentModel = menuui::findChildTextOrWarn(m_root, "txtContent", kOwner);
    ax::ui::Text* sectionModel = menuui::findChildTextOrWarn(m_root, "txtSectionTitle", kOwner);
    ax::ui::ImageView* imageModel = menuui::findChildImageViewOrWarn(m_root, "imgContent", kOwner);
    ax::ui::ListView* content = menuui::findChildListViewOrWarn(m_root, "listContent", kOwner);
    ax::ui::ListView* links = menuui::findChildListViewOrWarn(m_root, "listLinks", kOwner);
    ax::ui::Layout* linkModel = menuui::findChildLayoutOrWarn(m_root, "panelLink0", kOwner);
    // All or nothing: the members are set only below this test, so a non-null m_content tells the
    // other methods that the models exist too.
    if (templatePanel == nullptr || titleModel == nullptr || contentModel == nullptr || sectionModel == nullptr ||
        imageModel == nullptr || content == nullptr || links == nullptr || linkModel == nullptr)
        return;
    m_content = content;
    m_titleModel = titleModel;
    m_contentModel = contentModel;
    m_sectionModel = sectionModel;
    m_imageModel = imageModel;
    // The entries' texts keep the template text's distance from the panel's left side on both
    // sides (read before the template itself is laid out as the first entry).
    m_margin = std::clamp(contentModel->getPosition().x - contentModel->getAnchorPoint().x * contentModel->getContentSize().width,
        0.0f, 0.25f * templatePanel->getContentSize().width);
    if (ax::ui::Slider* slider = menuui::findChildSlider(m_root, "mainSlider"))
        slider->setVisible(false);
    if (ax::ui::Text* title = menuui::findChildText(m_root, "titleLabel")) {
        title->setString(m_manual.title);
        title->setVisible(!m_manual.title.empty());
    }
    // Room above a first entry's text for the section title and header together. With type sizes
    // 30 and 22 it is trunc(52 * 1.2) = 62, and the allowance for a later entry's header is
    // trunc(22 * 1.2) = 26.
    m_allowance = std::trunc((sectionModel->getFontSize() + titleModel->getFontSize()) * 1.2f);
    // An entry after a section's first has no section title above its header: room for the header
    // alone. Each entry has the same room besides between its header and its text, so that every
    // header stands as far from its text.
    m_entryAllowance = std::trunc(titleModel->getFontSize() * 1.2f);

    // The template stands where the list lays its items out across; then it is the first panel,
    // placed by this controller like every other.
    content->layoutNow();
    m_panelX = templatePanel->getPositionX();
    m_template = templatePanel;
    // The list gives up its hold on the template when its items are removed below; without this
    // reference the template could be destroyed while still needed as the first panel and as the
    // model for the others.
    m_template->retain();
    content->removeAllItems();
    content->layoutNow();
    m_holder = ax::Node::create();
    content->getInnerContainer()->addChild(m_holder);

    std::vector<size_t> linked; // the section of each link
    for (size_t i = 0; i < m_manual.sections.size(); ++i) {
        const Manual::Section& section = m_manual.sections[i];
        if (section.entries.empty())
            continue;
        // The resize also fills the places of skipped empty sections, with the number of the next
        // entry to come. With 2 entries in section 0, none in 1 and one in 2, the result is {0, 2,
        // 2}. Entry 2 belongs to section 2, which is how linkTouched() recognises that section 1
        // has nothing to jump to.
        m_sectionFirstEntry.resize(i + 1, m_entries.size());
        m_sectionFirstEntry[i] = m_entries.size();
        for (size_t j = 0; j < section.entries.size(); ++j)
            m_entries.push_back(Entry{i, j});
        linked.push_back(i);
    }
    // A link is made only while the list shows it, named after its section.
    m_links = std::make_unique<menuui::SelectionList>(m_root, "listLinks", "panelLink0", "");
    // The list of sections is captured by value because rows are filled after build() has
    // returned. Row numbers skip the empty sections, so each row is translated to its section
    // before it is named.
    m_links->setRows(static_cast<int>(linked.size()), [this, linked](ax::ui::Widget* link, int row) {
        const size_t section = linked[static_cast<size_t>(row)];
        link->setName("panelLink" + std::to_string(section));
        menuui::setTextWithinParent(menuui::findChildText(link, "txt"), m_manual.sections[section].title);
        link->setTouchEnabled(true);
        // The name is read when the touch ends, not when the callback is made, so the jump goes to
        // the section the link is named after at that moment.
        link->setTouchCallback([this, link](ax::Object*, ax::ui::Widget::TouchEventType type) {
            if (type == ax::ui::Widget::TouchEventType::ENDED)
                linkTouched(std::string(link->getName()));
        });
    });
    if (links->getInnerContainerSize().height <= links->getContentSize().height)
        links->setScrollBarEnabled(false);

    // Every entry's place from its text's length alone: downwards from the top, the list's margins
    // between them as it would lay them out.
    const float fontSize = contentModel->getFontSize();
    std::vector<float> heights(m_entries.size());
    float total = content->getTopPadding() + content->getBottomPadding();
    for (size_t k = 0; k < m_entries.size(); ++k) {
        heights[k] = panelHeight(m_entries[k], fontSize);
        total += heights[k] + (k == 0 ? 0.0f : content->getItemMargin());
    }
    const float viewHeight = content->getContentSize().height;
    // Never less than the view, so a short manual hangs from the top edge. With a view of 600,
    // paddings of 10 and 10, a margin of 5 and heights of 179 and 103, the total is 307, the
    // content is 600 high and the tops are 590 and 406.
    m_innerHeight = std::max(total, viewHeight);
    std::vector<float> tops(m_entries.size());
    float top = m_innerHeight - content->getTopPadding();
    for (size_t k = 0; k < m_entries.size(); ++k) {
        tops[k] = top;
        top -= heights[k] + content->getItemMargin();
    }
    content->setInnerContainerSize(ax::Size(content->getContentSize().width, m_innerHeight));
    // Coordinates grow upwards, so the content's top is in view when its position is the view
    // height less its own: content of 2000 in a view of 600 starts at -1400, and 0 shows its end.
    content->setInnerContainerPosition(ax::Vec2(0.0f, viewHeight - m_innerHeight));
    m_rows.setRows(std::move(tops), std::move(heights));
    showVisibleEntries();
}

// With type size 18, a paragraph of 3 lines takes ceil(64.8) = 65. Given allowances of 62 and 26,
// a section's first entry with a header is 12 + 65 + 62 + 40 = 179 high, and a later one with a
// header 12 + 65 + 26 = 103. fillPanel() computes the text's height by the same formula; the two
// must change together.
float DocumentationController::panelHeight(const Entry& entry, float fontSize) const
{
    const auto& [header, paragraph] = m_manual.sections[entry.section].entries[entry.index];
    const float height = std::ceil(static_cast<float>(paragraphLines(paragraph)) * 1.2f * fontSize);
    return kEntrySpacing + height +
        (entry.index == 0 ? m_allowance + (header.empty() ? 0.0f : 40.0f) : (header.empty() ? 0.0f : m_entryAllowance));
}

ax::ui::Widget* DocumentationController::makePanel()
{
    using namespace documentation;
    // The first panel is the template itself, moved from the list to the holder. This test relies
    // on the caller adding each returned panel to m_panels before asking for the next, which also
    // gives the copies their numbers, from 1 up.
    if (m_panels.empty()) {
        m_holder->addChild(m_template);
        return m_template;
    }
    ax::ui::Layout* made = copyPanel(m_template, "panelSection" + std::to_string(m_panels.size()));
    // The copies keep the models' names, because fillPanel() looks its texts up by name in
    // whichever panel it is given.
    copyText(m_sectionModel, made);
    copyText(m_titleModel, made);
    copyText(m_contentModel, made);
    ax::ui::ImageView* image = ax::ui::ImageView::create();
    image->setAnchorPoint(m_imageModel->getAnchorPoint());
    image->setContentSize(m_imageModel->getContentSize());
    image->setPosition(m_imageModel->getPosition());
    image->setName(m_imageModel->getName());
    made->addChild(image);
    m_holder->addChild(made);
    return made;
}

// A panel may have shown another kind of entry before, so visibility, text, size and place are set
// on each call. Only the width is kept. A section's first entry has the section title at the top
// edge and its header 90 below; a later entry has its header at the top edge.
void DocumentationController::fillPanel(ax::ui::Widget* panel, const Entry& entry, float panelHeight) const
{
    const Manual::Section& section = m_manual.sections[entry.section];
    const auto& [header, paragraph] = section.entries[entry.index];
    const bool first = entry.index == 0;
    ax::ui::Text* sectionText = menuui::findChildText(panel, "txtSectionTitle");
    ax::ui::Text* titleText = menuui::findChildText(panel, "txtTitle");
    ax::ui::Text* contentText = menuui::findChildText(panel, "txtContent");
    if (sectionText != nullptr) {
        sectionText->setString(section.title);
        sectionText->setVisible(first && !section.title.empty());
    }
    if (titleText != nullptr) {
        titleText->setString(header);
        titleText->setVisible(!header.empty());
    }
    if (ax::ui::ImageView* image = menuui::findChildImageView(panel, "imgContent"))
        image->setVisible(false);
    const float fontSize = contentText != nullptr ? contentText->getFontSize() : m_contentModel->getFontSize();
    const float height = std::ceil(static_cast<float>(paragraphLines(paragraph)) * 1.2f * fontSize);
    const float width = panel->getContentSize().width;
    panel->setContentSize(ax::Size(width, panelHeight));
    if (contentText != nullptr) {
        contentText->setString(paragraph);
        contentText->setVisible(!paragraph.empty());
        contentText->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
        // The margin is at most a quarter of the template's width, so the text area keeps at least
        // half of the panel.
        contentText->setTextAreaSize(ax::Size(width - 2.0f * m_margin, height));
        contentText->setPosition(ax::Vec2(m_margin, 0.05f * panelHeight));
    }
    const ax::Vec2 topMiddle(0.5f * width, panelHeight);
    if (first) {
        if (titleText != nullptr)
            titleText->setPosition(ax::Vec2(titleText->getPosition().x, panelHeight - 90.0f));
        if (sectionText != nullptr)
            sectionText->setPosition(topMiddle);
    } else if (titleText != nullptr) {
        titleText->setPosition(topMiddle);
    }
    // A title too long for the panel is cut, not drawn past its sides.
    if (sectionText != nullptr)
        menuui::setTextWithinParent(sectionText, section.title);
    if (titleText != nullptr)
        menuui::setTextWithinParent(titleText, header);
}

void DocumentationController::showVisibleEntries()
{
    if (m_content == nullptr)
        return;
    // A change of the list's size lays its (empty) item list out again, which shrinks the content.
    if (m_content->getInnerContainerSize().height != m_innerHeight)
        m_content->setInnerContainerSize(ax::Size(m_content->getContentSize().width, m_innerHeight));
    m_rows.show(*m_content,
        [&](size_t slot, size_t entry) {
            // Adds one panel at a time, so a new slot must be the next number after the panels
            // already made; a gap would index past the end of m_panels.
            if (slot >= m_panels.size())
                m_panels.push_back(makePanel());
            ax::ui::Widget* panel = m_panels[slot];
            const float height = m_rows.height(entry);
            fillPanel(panel, m_entries[entry], height);
            // The row's top is turned into the place of the panel's anchor. For a top of 590, a
            // height of 179 and an anchor in the middle, y is 590 - 89.5 = 500.5.
            panel->setPosition(
                ax::Vec2(m_panelX, m_rows.top(entry) - (1.0f - panel->getAnchorPoint().y) * height));
        },
        [&](size_t slot, size_t entry) { m_panels[slot]->setVisible(entry != VisibleRows::kNone); });
}

ax::ui::Widget* DocumentationController::panelOf(size_t entry) const
{
    for (size_t slot = 0; slot < m_panels.size(); ++slot)
        if (m_rows.rowOf(slot) == entry)
            return m_panels[slot];
    return nullptr;
}

// The list can be scrolled by dragging without a call to this controller, so the rows in view are
// looked up again on every update.
void DocumentationController::update(float)
{
    showVisibleEntries();
}

void DocumentationController::linkTouched(const std::string& linkName)
{
    constexpr size_t kPrefix = 9; // "panelLink"
    if (m_content == nullptr || linkName.size() <= kPrefix)
        return;
    size_t section = 0;
    for (size_t k = kPrefix; k < linkName.size(); ++k) {
        // The size test comes before the multiplication, so the number stays below about a million
        // however many digits the name has. "panelLink12" is read as 1, then 1 * 10 + 2 = 12; any
        // character other than a digit ends the jump.
        if (linkName[k] < '0' || linkName[k] > '9' || section > 100000)
            return;
        section = section * 10 + static_cast<size_t>(linkName[k] - '0');
    }
    if (section >= m_sectionFirstEntry.size() || m_sectionFirstEntry[section] >= m_entries.size() ||
        m_entries[m_sectionFirstEntry[section]].section != section)
        return;
    // The section's first entry at the top of the view, as far as the content reaches.
    const float viewHeight = m_content->getContentSize().height;
    // In a view of 600, an entry with its top at 900 needs the content at -300. A top of 400, near
    // the end, would ask for 200 and is held at 0, so the last entries may stand below the view's
    // top edge.
    const float y = viewHeight - m_rows.top(m_sectionFirstEntry[section]);
    m_content->setInnerContainerPosition(
        ax::Vec2(m_content->getInnerContainerPosition().x, std::clamp(y, viewHeight - m_innerHeight, 0.0f)));
    showVisibleEntries();
}

bool DocumentationController::mouseScrolled(const ax::Vec2& /*point*/, const ax::Vec2& scroll)
{
    if (m_content == nullptr)
        return false;
    // How far the content exceeds the view. When it all fits, the wheel is reported as unused;
    // otherwise it counts as used, even at either end where the content cannot move.
    const float d = m_content->getInnerContainerSize().height - m_content->getContentSize().height;
    if (d <= 0.0f)
        return false;
    const ax::Vec2 position = m_content->getInnerContainerPosition();
    m_content->setInnerContainerPosition(ax::Vec2(position.x, std::clamp(position.y + scroll.y, -d, 0.0f)));
    showVisibleEntries();
    return true;
}

HowToController::HowToController(ax::Node* root, scripting::CommandManager& commands)
    : m_root(root)
{
    commands.registerCommand("howToPrevious", [this] { howToPrevious(); }, "", this);
    commands.registerCommand("howToNext", [this] { howToNext(); }, "", this);
    m_pages = menuui::findChildPageView(m_root, "Portal");
    m_previous = menuui::findChildButton(m_root, "previousButton");
    m_next = menuui::findChildButton(m_root, "nextButton");
    // Sets the buttons' state at once, so that they are right before the first regular update.
    update(0.0f);
}

void HowToController::update(float)
{
    if (m_pages == nullptr)
        return;
    const int64_t current = m_pages->getCurrentPageIndex();
    // Signed, so that a current page of -1 compares correctly: with no pages -1 + 1 < 0 is false
    // and both buttons are disabled.
    const auto pages = static_cast<int64_t>(m_pages->getItems().size());
    if (m_previous != nullptr)
        m_previous->setEnabled(current > 0);
    if (m_next != nullptr)
        m_next->setEnabled(current + 1 < pages);
}

HowToController::~HowToController() = default;

void HowToController::howToPrevious()
{
    ax::ui::PageView* pages = menuui::findChildPageView(m_root, "Portal");
    if (pages == nullptr)
        return;
    const int64_t current = pages->getCurrentPageIndex();
    if (current > 0)
        pages->setCurrentPageIndex(current - 1);
}

void HowToController::howToNext()
{
    ax::ui::PageView* pages = menuui::findChildPageView(m_root, "Portal");
    if (pages == nullptr)
        return;
    const int64_t current = pages->getCurrentPageIndex();
    // An index below 0 means no page is current yet. It is treated as the first page, so the step
    // goes to page 1 and not to 0.
    pages->setCurrentPageIndex(current < 0 ? 1 : current + 1);
}

} // namespace wincontrollers
