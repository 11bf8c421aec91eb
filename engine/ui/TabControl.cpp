// TabHeader and TabControl: header titles, selection and the placing of headers and
// containers by dock. With w × h the header size and W × H the control's: headers sit along
// the top (x = w/2 + i·w, y = H − h), left (x = w, y = H − h/2 − i·h), bottom or right edge,
// and the containers take the rest.
#include "ui/TabControl.h"

#include <algorithm>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

// --- TabHeader -----------------------------------------------------------------------------------------

TabHeader::~TabHeader() = default;

TabHeader* TabHeader::create() {
    auto* header = new TabHeader();
    if (!header->init()) {
        delete header;
        return nullptr;
    }
    // A new header starts unselected, so its cross picture is hidden.
    header->_renderers[CROSS]->setVisible(false);
    // Bottom centre suits headers docked at the top; initTabAt replaces it with the anchor for the
    // control's dock.
    header->setAnchorPoint(Vec2(0.5f, 0.0f));
    header->autorelease();
    return header;
}

TabHeader* TabHeader::create(std::string_view titleText, std::string_view background, std::string_view cross,
                             TextureResType type) {
    auto* header = new TabHeader();
    // Only the background and the cross get pictures; the other three names stay empty.
    if (!header->initWithImages(background, "", cross, "", "", type)) {
        delete header;
        return nullptr;
    }
    header->_renderers[CROSS]->setVisible(false);
    header->setAnchorPoint(Vec2(0.5f, 0.0f));
    header->setTitleText(titleText);
    header->autorelease();
    return header;
}

// The title's z-order is above that of the button pictures, so they do not cover it.
void TabHeader::createRenderers() {
    addRenderers(-2);
    _tabLabelRender = Label::create();
    addProtectedChild(_tabLabelRender, -1, -1);
}

void TabHeader::placeTitle() {
    _tabLabelRender->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void TabHeader::onSizeChanged() {
    AbstractCheckButton::onSizeChanged();
    placeTitle();
}

// Puts the header back to its custom size and runs the size handling directly, which fits the
// pictures and centres the title again after a text or font change.
void TabHeader::resizeToCustomSize() {
    setNodeContentSize(_customSize);
    onSizeChanged();
}

void TabHeader::setTitleText(std::string_view text) {
    if (text == _tabLabelRender->getString()) {
        return;
    }
    _tabLabelRender->setString(text);
    resizeToCustomSize();
    placeTitle();
}

std::string TabHeader::getTitleText() const { return _tabLabelRender->getString(); }

void TabHeader::setTitleColor(const Color4B& color) { _tabLabelRender->setTextColor(color); }

// The size is stored before the font kind is looked at. A bitmap font ignores it, but
// setTitleFontName uses it when a system or TrueType font is set later.
void TabHeader::setTitleFontSize(float size) {
    _tabLabelFontSize = size;
    switch (_fontType) {
    case FontType::TTF: {
        // Changes a copy of the current config, so its other settings are kept.
        TTFConfig config = _tabLabelRender->getTrueTypeConfig();
        config.fontSize = size;
        _tabLabelRender->setTrueTypeConfig(config);
        break;
    }
    case FontType::SYSTEM: _tabLabelRender->setSystemFontSize(size); break;
    case FontType::BMFONT: return;
    }
    resizeToCustomSize();
}


// Switches the label to the kind of font the name stands for and records it in _fontType, which
// setTitleFontSize relies on.
void TabHeader::setTitleFontName(std::string_view name) {
    const spritesupport::FontKind kind = spritesupport::fontKindOf(name);
    if (kind == spritesupport::FontKind::System) {
        _tabLabelRender->setSystemFontName(name);
        // Coming from a TrueType font, the label is asked explicitly to refresh its system font.
        if (_fontType == FontType::TTF) {
            _tabLabelRender->requestSystemFontRefresh();
        }
        _tabLabelRender->setSystemFontSize(_tabLabelFontSize);
        _fontType = FontType::SYSTEM;
    } else if (kind == spritesupport::FontKind::BitmapFont) {
        _tabLabelRender->setBitmapFontFile(name, 0.0f);
        _fontType = FontType::BMFONT;
    } else {
        TTFConfig config = _tabLabelRender->getTrueTypeConfig();
        config.fontFilePath = name;
        config.fontSize = _tabLabelFontSize;
        _tabLabelRender->setTrueTypeConfig(config);
        _fontType = FontType::TTF;
    }
    resizeToCustomSize();
}

// Searches the control's list on each call, so the answer stays right after other tabs are
// inserted in front. It is -1 for a header that belongs to no control.
int32_t TabHeader::getIndexInTabControl() const {
    if (_tabView == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < _tabView->_tabItems.size(); ++i) {
        if (_tabView->_tabItems[i]->header == this) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void TabHeader::fireReleased() {
    AbstractCheckButton::fireReleased();
    // Releasing the header of the selected tab changes nothing, so a tap cannot leave the control
    // without a selection.
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
}

// Tells the control first and the user's callback second, so the callback already finds the tabs
// switched. A header outside a control reports nothing.
void TabHeader::dispatchSelectChangedEvent(bool selected) {
    if (_tabView == nullptr) {
        return;
    }
    const EventType event = selected ? EventType::SELECTED : EventType::UNSELECTED;
    if (_tabSelectedEvent) {
        const int32_t index = getIndexInTabControl();
        if (index >= 0) {
            _tabSelectedEvent(index, event);
        }
    }
    // Keeps the header alive if the callback drops the last other reference to it.
    retain();
    if (_eventCallback) {
        _eventCallback(this, static_cast<int>(event));
    }
    release();
}

// --- TabControl ----------------------------------------------------------------------------------------

TabControl::TabControl() { Node::setContentSize(Size(200, 200)); }

TabControl::~TabControl() = default;

TabControl* TabControl::create() {
    auto* control = new TabControl();
    return detail::autoreleaseIf(control, control->init());
}

// The anchor is the middle of the header edge that touches the containers. The selected header's
// zoom therefore grows away from the content and not over it.
Vec2 TabControl::headerAnchor() const {
    switch (_headerDockPlace) {
    case Dock::TOP: return Vec2(0.5f, 0.0f);
    case Dock::LEFT: return Vec2(1.0f, 0.5f);
    case Dock::BOTTOM: return Vec2(0.5f, 1.0f);
    case Dock::RIGHT: return Vec2(0.0f, 0.5f);
    }
    return Vec2(0.5f, 0.0f);
}

// Places the headers from the index on; earlier ones keep their place. For a 200 × 200 control
// with 50 × 20 headers, header 2 goes to (125, 180) at the top and to (50, 150) at the left. These
// points belong to the anchors from headerAnchor.
void TabControl::placeHeadersFrom(int32_t index) {
    const auto w = static_cast<float>(_headerWidth);
    const auto h = static_cast<float>(_headerHeight);
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    for (size_t i = std::max(index, 0); i < _tabItems.size(); ++i) {
        const auto n = static_cast<float>(i);
        Vec2 position(w / 2.0f, H - h);
        switch (_headerDockPlace) {
        case Dock::TOP: position = Vec2(w / 2.0f + n * w, H - h); break;
        case Dock::LEFT: position = Vec2(w, H - h / 2.0f - n * h); break;
        case Dock::BOTTOM: position = Vec2(w / 2.0f + n * w, h); break;
        case Dock::RIGHT: position = Vec2(W - w, H - h / 2.0f - n * h); break;
        }
        _tabItems[i]->header->setPosition(position);
    }
}

// All containers share one rectangle, which is stored so that initTabAt can give it to later tabs.
// With a 200 × 200 control and headers 20 high, it is 200 × 180, at (0, 0) for the top dock and
// (0, 20) for the bottom dock.
void TabControl::layoutContainers() {
    const auto w = static_cast<float>(_headerWidth);
    const auto h = static_cast<float>(_headerHeight);
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    switch (_headerDockPlace) {
    case Dock::TOP: _containerPosition = Vec2(0, 0); _containerSize = Size(W, H - h); break;
    case Dock::LEFT: _containerPosition = Vec2(w, 0); _containerSize = Size(W - w, H); break;
    case Dock::BOTTOM: _containerPosition = Vec2(0, h); _containerSize = Size(W, H - h); break;
    case Dock::RIGHT: _containerPosition = Vec2(0, 0); _containerSize = Size(W - w, H); break;
    }
    for (auto& item : _tabItems) {
        item->container->setPosition(_containerPosition);
        item->container->setContentSize(_containerSize);
    }
}

void TabControl::onSizeChanged() {
    Widget::onSizeChanged();
    placeHeadersFrom(0);
    layoutContainers();
}

// Raises the header above its neighbours, which stay at -2, so that its zoomed edges are not
// covered. Setting _selectedItem is left to the caller.
void TabControl::activate(TabItem& item) {
    item.header->setLocalZOrder(-1);
    item.header->setScale(1.0f + _currentHeaderZoom);
    item.header->setSelected(true);
    item.container->setVisible(true);
    // The z-order has just changed, so the protected children need sorting again.
    _reorderProtectedChildDirty = true;
}

// The reverse of activate. It leaves _selectedItem alone, so callers must reset it.
void TabControl::deactivate(TabItem& item) {
    item.header->setLocalZOrder(-2);
    item.header->setScale(1.0f);
    item.header->setSelected(false);
    item.container->setVisible(false);
    _reorderProtectedChildDirty = true;
}

void TabControl::selectTabInternal(int32_t index, TabHeader::EventType event) {
    const bool inRange = index >= 0 && static_cast<size_t>(index) < _tabItems.size();
    if (event == TabHeader::EventType::SELECTED) {
        // The old tab is closed before the new one opens, so no two containers stay visible.
        // Choosing the current tab again closes and reopens it.
        if (_selectedItem != nullptr) {
            deactivate(*_selectedItem);
        }
        // An index out of range, such as -1, leaves no tab selected. The raw pointer stays valid
        // when the list grows, since the items are held by unique_ptr and do not move.
        _selectedItem = inRange ? _tabItems[index].get() : nullptr;
        if (_selectedItem != nullptr) {
            activate(*_selectedItem);
        }
    } else if (inRange && _tabItems[index].get() == _selectedItem) {
        // Unselecting has an effect only for the tab that is selected now; any other index is
        // ignored.
        deactivate(*_selectedItem);
        _selectedItem = nullptr;
    }
}

void TabControl::setSelectTab(int32_t index) { selectTabInternal(index, TabHeader::EventType::SELECTED); }

int32_t TabControl::getSelectedTabIndex() const {
    // Looked up by pointer rather than stored as a number, so inserting a tab before the selected
    // one needs no correction. Without a selection nothing matches and the answer is -1.
    for (size_t i = 0; i < _tabItems.size(); ++i) {
        if (_tabItems[i].get() == _selectedItem) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

TabHeader* TabControl::getTabHeader(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < _tabItems.size() ? _tabItems[index]->header : nullptr;
}

Node* TabControl::getTabContainer(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < _tabItems.size() ? _tabItems[index]->container : nullptr;
}

void TabControl::fitHeaderImages(TabHeader* header) {
    header->fitDisabledBackgroundImage();
    header->fitSelectedBackgroundImage();
    header->fitCrossImage();
    header->fitDisabledCrossImage();
}

void TabControl::insertTab(int32_t index, TabHeader* header, Node* container) {
    // An index equal to the number of tabs appends. Anything beyond, or a null node, is refused
    // before either node is added as a child.
    if (header == nullptr || container == nullptr || index < 0 || static_cast<size_t>(index) > _tabItems.size()) {
        return;
    }
    // Containers lie below all headers: -3 against -2, or -1 for the selected header.
    addProtectedChild(container, -3, -1);
    addProtectedChild(header, -2, -1);
    auto item = std::make_unique<TabItem>();
    item->header = header;
    item->container = container;
    _tabItems.insert(_tabItems.begin() + index, std::move(item));
    header->_tabView = this;
    // The header works out its index when it reports, so the callback stays right after later
    // inserts.
    header->_tabSelectedEvent = [this](int32_t tab, TabHeader::EventType event) { selectTabInternal(tab, event); };
    initTabAt(index);
}

void TabControl::initTabAt(int32_t index) {
    TabItem& item = *_tabItems[index];
    // The first tab is selected at once. Later ones start closed and leave the current selection
    // as it is.
    if (_tabItems.size() == 1) {
        selectTabInternal(0, TabHeader::EventType::SELECTED);
    } else {
        deactivate(item);
    }
    TabHeader* header = item.header;
    const Size headerSize(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight));
    header->setContentSize(headerSize);
    header->setAnchorPoint(headerAnchor());
    // The two flags must be opposites: a control that ignores texture sizes needs headers that
    // keep the size they are given. Equal flags mean the header is out of step.
    if (header->isIgnoringSize() == _ignoreHeaderTextureSize) {
        header->setIgnoreSize(!_ignoreHeaderTextureSize);
        if (_ignoreHeaderTextureSize) {
            // Given again, because changing the ignore setting may have altered the header's size.
            header->setContentSize(headerSize);
        }
        fitHeaderImages(header);
    }
    // The new header and those after it move one place along; the ones before are unaffected.
    placeHeadersFrom(index);
    // A zero size means that no layout has been done yet. After that the stored rectangle is
    // enough for the new container.
    if (_containerSize.equals(Size::ZERO)) {
        layoutContainers();
    } else {
        item.container->setPosition(_containerPosition);
        item.container->setContentSize(_containerSize);
    }
}

void TabControl::setHeaderWidth(float width) {
    _headerWidth = static_cast<int32_t>(width);
    if (_headerDockPlace == Dock::TOP || _headerDockPlace == Dock::BOTTOM) {
        placeHeadersFrom(0);
    } else {
        layoutContainers();
    }
}

void TabControl::setHeaderHeight(float height) {
    _headerHeight = static_cast<int32_t>(height);
    if (_headerDockPlace == Dock::LEFT || _headerDockPlace == Dock::RIGHT) {
        placeHeadersFrom(0);
    } else {
        layoutContainers();
    }
}

// Positions, container area and anchors all depend on the dock and must change together. A header
// placed for one dock with the anchor of another would be shifted by part of its size.
void TabControl::setHeaderDockPlace(Dock dock) {
    if (dock == _headerDockPlace) {
        return;
    }
    _headerDockPlace = dock;
    placeHeadersFrom(0);
    layoutContainers();
    for (auto& item : _tabItems) {
        item->header->setAnchorPoint(headerAnchor());
    }
}

void TabControl::setHeaderSelectedZoom(float zoom) {
    if (zoom == _currentHeaderZoom) {
        return;
    }
    _currentHeaderZoom = zoom;
    // Only the selected header is zoomed: a zoom of 0.2 gives scale 1.2 at once. The others stay
    // at 1 and take the new zoom when activated.
    if (_selectedItem != nullptr) {
        _selectedItem->header->setScale(1.0f + zoom);
    }
}

// Brings each header into the opposite ignore setting, as initTabAt does for a new one. When
// texture sizes are ignored, the control's header size is set after the switch and before the
// pictures are fitted to it.
void TabControl::setIgnoreHeaderTextureSize(bool ignore) {
    if (ignore == _ignoreHeaderTextureSize) {
        return;
    }
    _ignoreHeaderTextureSize = ignore;
    for (auto& item : _tabItems) {
        item->header->setIgnoreSize(!ignore);
        if (ignore) {
            item->header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
        }
        fitHeaderImages(item->header);
    }
}

}  // namespace ax::ui
