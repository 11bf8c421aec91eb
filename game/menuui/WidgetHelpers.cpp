/*
 * Drives widgets found by name under a window's root: a recycled row list, a looping sprite, a
 * border of eight pieces, and lines drawn over the map. The list keeps its content at full length
 * by padding, so setRows, the scroll callback and select meet in showRowsInView or placeHighlight,
 * which work from the same first row. The sprite and the border look their nodes up once, in the
 * constructor, and do nothing afterwards when that failed. The lines are gathered first and reach
 * the draw node only when redraw finds them marked dirty.
 */
#include "menuui/WidgetHelpers.h"

#include "art/MapLayout.h"
#include "menuui/UILookup.h"

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "base/Node.h"
#include "renderer/Texture2D.h"
#include "staticmodel/Mod.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace menuui {

// ---- SelectionList ----

SelectionList::SelectionList(ax::Node* root, std::string_view listName, std::string_view templateName,
    std::string_view highlightName)
{
    ax::ui::ListView* list = findChildListView(root, listName);
    ax::ui::Layout* rowTemplate = findChildLayout(root, templateName);
    ax::ui::ImageView* highlight = highlightName.empty() ? nullptr : findChildImageView(root, highlightName);
    // All or nothing: the members are set only once the lookups have succeeded, which is why
    // isValid can test the list alone.
    if (list == nullptr || rowTemplate == nullptr || (highlight == nullptr && !highlightName.empty()))
        return;
    m_list = list;
    m_template = rowTemplate;
    m_highlight = highlight;
    m_list->retain();
    m_template->retain();
    // The retain above must come first: leaving its parent drops the tree's reference, which could
    // be the last one.
    m_template->removeFromParentAndCleanup(false);
    if (m_highlight != nullptr) {
        m_highlight->retain();
        m_highlight->removeFromParentAndCleanup(false);
    }
    m_step = m_template->getContentSize().height * m_template->getScaleY() + m_list->getItemMargin();
    m_topPadding = m_list->getTopPadding();
    m_bottomPadding = m_list->getBottomPadding();
    m_list->setScrollEventCallback([this](ax::Object*, ax::ui::ScrollView::EventType event) {
        if (event == ax::ui::ScrollView::EventType::CONTAINER_MOVED)
            showRowsInView(false);
    });
}

SelectionList::~SelectionList()
{
    if (m_list == nullptr)
        return;
    // The callback holds this, and the list can outlive it in the window's tree.
    m_list->setScrollEventCallback(nullptr);
    m_list->release();
    m_template->release();
    if (m_highlight != nullptr)
        m_highlight->release();
    for (ax::ui::Widget* row : m_pool)
        row->release();
}

void SelectionList::setRows(int count, Bind bind)
{
    if (!isValid())
        return;
    m_bind = std::move(bind);
    m_rowCount = std::max(count, 0);
    // As many widgets as rows can show at once: a row cut at each edge besides the whole ones.
    int shown = m_rowCount;
    // A view 200 high with steps of 30 gives 6 + 2 = 8 widgets, however many more rows there are;
    // a list that is not vertical, or a step of zero, gets one widget per row.
    const float capacity = std::floor(m_list->getContentSize().height / m_step) + 2.0f;
    if (m_list->getDirection() == ax::ui::ScrollView::Direction::VERTICAL && m_step > 0.0f && capacity >= 1.0f &&
        capacity < static_cast<float>(shown))
        shown = static_cast<int>(capacity);
    while (m_pool.size() < static_cast<size_t>(shown)) {
        ax::ui::Widget* made = m_template->clone();
        made->retain();
        m_pool.push_back(made);
    }
    if (static_cast<size_t>(shown) != m_shown.size()) {
        m_shown.assign(m_pool.begin(), m_pool.begin() + shown);
        m_list->removeAllItems();
        for (ax::ui::Widget* row : m_shown)
            m_list->addItem(row);
    }
    // A shorter list may end before the old first row: from row 50, a list of 20 rows on 8 widgets
    // comes back to 12.
    m_first = std::clamp(m_first, 0, m_rowCount - shown);
    // The content takes its whole length now, so that the scroll position is known.
    m_showing = true;
    // The two paddings and the widgets' steps add up to the same length wherever the first row
    // stands, so the content does not change size as it scrolls. m_showing keeps container moves
    // caused here from entering showRowsInView.
    m_list->setTopPadding(m_topPadding + static_cast<float>(m_first) * m_step);
    m_list->setBottomPadding(m_bottomPadding + static_cast<float>(m_rowCount - m_first - shown) * m_step);
    m_list->runLayout();
    m_showing = false;
    showRowsInView(true);
}

void SelectionList::showRowsInView(bool force)
{
    if (m_showing || !isValid())
        return;
    const int shown = static_cast<int>(m_shown.size());
    int first = 0;
    if (shown < m_rowCount) {
        // How far the view's top edge lies below the content's top, in rows.
        const float below = m_list->getInnerContainerSize().height + m_list->getInnerContainerPosition().y -
            m_list->getContentSize().height;
        // With steps of 30 and no top padding, a view 95 below the content's top starts in row 3;
        // the clamp below holds a scroll past either end within the rows there are.
        const float row = std::floor((below - m_topPadding) / m_step);
        const float last = static_cast<float>(m_rowCount - shown);
        first = std::isfinite(row) ? static_cast<int>(std::clamp(row, 0.0f, last)) : 0;
    }
    if (!force && first == m_first)
        return;
    // A row still in view keeps its widget; the rows come into view take the widgets of those
    // gone and are filled, and the widgets are put in the rows' order.
    std::vector<ax::ui::Widget*> order(m_shown.size(), nullptr);
    std::vector<ax::ui::Widget*> freed;
    for (size_t k = 0; k < m_shown.size(); ++k) {
        const int row = m_first + static_cast<int>(k);
        // Moving from first row 3 to 5 with 8 widgets, those of rows 5 to 10 move up two slots,
        // and the two of rows 3 and 4 are freed for rows 11 and 12. With force all are freed in
        // their old order, so each returns to its slot and is filled again.
        if (!force && row >= first && row < first + shown)
            order[static_cast<size_t>(row - first)] = m_shown[k];
        else
            freed.push_back(m_shown[k]);
    }
    m_first = first;
    m_showing = true;
    m_list->setTopPadding(m_topPadding + static_cast<float>(first) * m_step);
    m_list->setBottomPadding(m_bottomPadding + static_cast<float>(m_rowCount - first - shown) * m_step);
    size_t next = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] != nullptr)
            continue;
        // Each kept widget takes exactly one slot, so the freed ones match the empty slots in
        // number and next cannot run past the end.
        order[k] = freed[next++];
        const int row = first + static_cast<int>(k);
        order[k]->setTag(row);
        if (m_bind)
            m_bind(order[k], row);
    }
    // The items are put in again only when their order changed; the pool's references keep the
    // widgets alive while they are out of the list.
    if (order != m_shown) {
        m_shown = std::move(order);
        m_list->removeAllItems();
        for (ax::ui::Widget* row : m_shown)
            m_list->addItem(row);
    }
    m_showing = false;
    placeHighlight();
}

ax::ui::Widget* SelectionList::shownRow(int index) const
{
    if (index < m_first || index - m_first >= static_cast<int>(m_shown.size()) || index >= m_rowCount)
        return nullptr;
    return m_shown[static_cast<size_t>(index - m_first)];
}

void SelectionList::select(int index)
{
    if (!isValid())
        return;
    // With 10 rows 15 becomes 9, and with none any index becomes -1. setRows does not clamp the
    // selection, so a number beyond the new end merely hides the highlight until it is in range
    // again.
    m_selected = std::max(std::min(index, m_rowCount - 1), -1);
    placeHighlight();
}

void SelectionList::placeHighlight()
{
    if (m_highlight == nullptr)
        return;
    ax::ui::Widget* row = shownRow(m_selected);
    if (row == nullptr) {
        m_highlight->setVisible(false);
        return;
    }
    m_highlight->setVisible(true);
    // A scroll can hand the selected row to another widget, so the highlight changes parent when
    // needed; our own reference keeps it alive in between.
    if (m_highlight->getParent() != row) {
        m_highlight->removeFromParentAndCleanup(false);
        row->addChild(m_highlight);
    }
    m_highlight->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    m_highlight->setLocalZOrder(5);
    m_highlight->setPosition(ax::Vec2(0.0f, 5.0f));
}

bool SelectionList::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    if (m_list == nullptr || scroll.y == 0.0f || !isPointOverNode(m_list, point))
        return false;
    return scrollContentBy(m_list, scroll.y);
}

// ---- AnimatedSprite ----

AnimatedSprite::AnimatedSprite(ax::Node* root, std::string_view spriteName, art::FrameAnimationManager& animations)
    : m_sprite(findChildSprite(root, spriteName))
{
    if (m_sprite == nullptr || m_sprite->getSpriteFrame() == nullptr || m_sprite->getSpriteFrame()->getTexture() == nullptr)
        return;
    // The animation is named after the folder the frame's sheet lies in: ".../spinner/sheet.png"
    // plays "spinner/".
    std::string path = m_sprite->getSpriteFrame()->getTexture()->getPath();
    const std::string bundle = vdl::utils::getExecutableDirectory();
    if (path.rfind(bundle, 0) == 0)
        path = path.substr(bundle.size());
    std::string folder = vdl::utils::directoryOf(path);
    if (folder.empty() || folder.back() != '/')
        return;
    folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return;
    m_animation = animations.get(folder.substr(slash + 1) + "/");
}

void AnimatedSprite::update(float dt)
{
    if (m_sprite == nullptr || m_animation == nullptr || !m_sprite->isVisible())
        return;
    const float duration = m_animation->getDuration();
    if (!(duration > FLT_MIN))
        return;
    m_time += dt;
    // The overshoot is dropped, not carried over: at 0.98 of a duration of 1.0, a step of 0.05
    // restarts at 0. While the sprite is hidden the time stands still.
    if (m_time >= duration)
        m_time = 0.0f;
    if (ax::SpriteFrame* frame = m_animation->frameAtTime(m_time))
        m_sprite->setSpriteFrame(frame);
}

void AnimatedSprite::setVisible(bool visible)
{
    if (m_sprite != nullptr)
        m_sprite->setVisible(visible);
}

void AnimatedSprite::setOpacity(float opacity)
{
    // The clamp comes before the narrowing: 300 becomes 255, where the bare cast would wrap to 44.
    if (m_sprite != nullptr)
        m_sprite->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(opacity), 0, 255)));
}

// ---- EightPieceFrame ----

EightPieceFrame::EightPieceFrame(ax::Node* root, std::string_view baseName)
{
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const std::string name = std::string(baseName) + static_cast<char>('0' + i);
        m_pieces[i] = findChildImageView(root, name);
        if (m_pieces[i] == nullptr) {
            logger_log(LOGGER_WARNING, "Missing ImageView: '%s'", name.c_str());
            return;
        }
        m_pieces[i]->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    }
    m_valid = true;
}

void EightPieceFrame::setFrame(const ax::Vec2& origin, const ax::Size& size)
{
    if (!m_valid)
        return;
    // Piece 0 stands for the size of all four corners. With corners of 8 by 8, origin (10, 20) and
    // size 100 by 60, the right column starts at 102, the top row at 72, the horizontal sides are
    // 84 long and the vertical ones 44.
    const ax::Size corner = m_pieces[0]->getContentSize();
    const float x = origin.x;
    const float y = origin.y;
    const float cw = corner.width;
    const float ch = corner.height;
    const float right = x + size.width - cw;
    const float top = y + size.height - ch;
    const ax::Size across(size.width - 2.0f * cw, ch);
    const ax::Size down(cw, size.height - 2.0f * ch);
    m_pieces[5]->setPosition(ax::Vec2(x, y));
    m_pieces[7]->setPosition(ax::Vec2(right, y));
    m_pieces[0]->setPosition(ax::Vec2(x, top));
    m_pieces[2]->setPosition(ax::Vec2(right, top));
    m_pieces[6]->setContentSize(across);
    m_pieces[6]->setPosition(ax::Vec2(x + cw, y));
    m_pieces[3]->setPosition(ax::Vec2(x, y + ch));
    m_pieces[3]->setContentSize(down);
    m_pieces[4]->setPosition(ax::Vec2(right, y + ch));
    m_pieces[4]->setContentSize(down);
    m_pieces[1]->setPosition(ax::Vec2(x + cw, top));
    m_pieces[1]->setContentSize(across);
}

void EightPieceFrame::surround(const ax::Vec2& origin, const ax::Size& size)
{
    if (!m_valid)
        return;
    const float left = m_pieces[3]->getContentSize().width;
    const float right = m_pieces[4]->getContentSize().width;
    const float bottom = m_pieces[6]->getContentSize().height;
    const float top = m_pieces[1]->getContentSize().height;
    // Sides 8 thick turn origin (10, 20) and size 100 by 60 into (2, 12) and 116 by 76, whose
    // inside is the area asked for.
    setFrame(ax::Vec2(origin.x - left, origin.y - bottom),
        ax::Size(left + right + size.width, bottom + top + size.height));
}

void EightPieceFrame::moveTo(ax::Node* parent)
{
    if (!m_valid || parent == nullptr)
        return;
    for (ax::ui::ImageView* piece : m_pieces) {
        // Held across the move, since the old parent's reference may be the only one.
        piece->retain();
        piece->removeFromParentAndCleanup(false);
        parent->addChild(piece);
        piece->release();
    }
}

void EightPieceFrame::setVisible(bool visible)
{
    if (!m_valid)
        return;
    for (ax::ui::ImageView* piece : m_pieces)
        piece->setVisible(visible);
}

EightPieceFrame EightPieceFrame::clone() const
{
    EightPieceFrame copy;
    if (!m_valid)
        return copy;
    ax::Node* parent = m_pieces[0]->getParent();
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        copy.m_pieces[i] = dynamic_cast<ax::ui::ImageView*>(m_pieces[i]->clone());
        if (copy.m_pieces[i] == nullptr)
            return EightPieceFrame();
        if (parent != nullptr)
            parent->addChild(copy.m_pieces[i]);
    }
    copy.m_valid = true;
    return copy;
}

} // namespace menuui

namespace vdl::utils {

namespace widgethelpers {
OnMapDiagnostics* g_current = nullptr;
}

OnMapDiagnostics::OnMapDiagnostics(ax::Node* mapNode, const staticmodel::Mod& mod)
    : m_mapNode(mapNode)
    , m_mod(mod)
{
    // The newest instance takes the place of an earlier one. The destructor clears the pointer
    // only if it is still its own, so an old instance going late does not unpublish the new one.
    widgethelpers::g_current = this;
}

OnMapDiagnostics::~OnMapDiagnostics()
{
    if (widgethelpers::g_current == this)
        widgethelpers::g_current = nullptr;
}

OnMapDiagnostics* OnMapDiagnostics::current() { return widgethelpers::g_current; }

// Adding a line does not mark the drawing dirty; it shows once markDirty is called and redraw
// runs.
void OnMapDiagnostics::addSegment(const ax::Vec2& from, const ax::Vec2& to) { m_segments.push_back({from, to, m_colour}); }

void OnMapDiagnostics::redraw()
{
    if (!m_dirty)
        return;
    if (m_drawNode == nullptr && m_mapNode != nullptr) {
        m_drawNode = ax::DrawNode::create();
        m_drawNode->setLineWidth(2.0f);
        m_mapNode->addChild(m_drawNode);
    }
    if (m_drawNode != nullptr) {
        m_drawNode->clear();
        for (const Segment& segment : m_segments)
            m_drawNode->drawLine(art::layerPosition(m_mod, segment.from), art::layerPosition(m_mod, segment.to),
                segment.colour);
    }
    m_dirty = false;
}

} // namespace vdl::utils
