// ax::ui::TabHeader and ax::ui::TabControl: a row (or column) of headers along one side of
// the control and one container per tab in the rest of it. Tapping a header selects its tab:
// the header is drawn zoomed above the others and only its container is shown. The first tab
// inserted is selected at once. Tabs are never removed.
//
// Cloning either class gives a plain widget with the base widget's properties (their headers
// and containers are protected children, which are not cloned); nothing in the game clones
// one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color4B.h"
#include "ui/AbstractCheckButton.h"

namespace ax {
class Label;
}

namespace ax::ui {

class TabControl;

class TabHeader : public AbstractCheckButton {
public:
    enum class EventType : int32_t { SELECTED = 0, UNSELECTED = 1 };

    // An unselected header with no images, anchored at (0.5, 0), autoreleased.
    static TabHeader* create();
    static TabHeader* create(std::string_view titleText, std::string_view background, std::string_view cross,
                             TextureResType type = TextureResType::LOCAL);
    ~TabHeader() override;

    void setTitleText(std::string_view text);
    std::string getTitleText() const;
    void setTitleColor(const Color4B& color);
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _tabLabelFontSize; }
    // A name that is no existing file is a system font; a ".fnt" file a bitmap font; any
    // other file a TrueType font.
    void setTitleFontName(std::string_view name);
    Label* getTitleRenderer() const { return _tabLabelRender; }
    // The index of this header among its control's tabs, or -1.
    int32_t getIndexInTabControl() const;

protected:
    friend class TabControl;
    enum class FontType : int32_t { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    TabHeader() = default;

    void createRenderers() override;
    void onSizeChanged() override;
    void fireReleased() override;
    void dispatchSelectChangedEvent(bool selected) override;
    void placeTitle();
    void resizeToCustomSize();

    Label* _tabLabelRender = nullptr;
    float _tabLabelFontSize = 12.0f;
    // Not owned: set when the header is inserted.
    TabControl* _tabView = nullptr;
    std::function<void(int32_t, EventType)> _tabSelectedEvent;
    FontType _fontType = FontType::SYSTEM;
};

class TabControl : public Widget {
public:
    enum class Dock : int32_t { TOP = 0, LEFT = 1, BOTTOM = 2, RIGHT = 3 };

    // A 200 × 200 control with 50 × 20 headers docked at the top, autoreleased.
    static TabControl* create();
    ~TabControl() override;

    // Inserts a tab (header and container both given); an index past the end is ignored.
    void insertTab(int32_t index, TabHeader* header, Node* container);
    // Selects the tab; an index out of range clears the selection.
    void setSelectTab(int32_t index);
    int32_t getSelectedTabIndex() const;
    size_t getTabCount() const { return _tabItems.size(); }
    TabHeader* getTabHeader(int32_t index) const;
    Node* getTabContainer(int32_t index) const;
    // Truncated toward zero; header sizes are not changed.
    void setHeaderWidth(float width);
    int32_t getHeaderWidth() const { return _headerWidth; }
    void setHeaderHeight(float height);
    int32_t getHeaderHeight() const { return _headerHeight; }
    void setHeaderDockPlace(Dock dock);
    Dock getHeaderDockPlace() const { return _headerDockPlace; }
    void setHeaderSelectedZoom(float zoom);
    float getHeaderSelectedZoom() const { return _currentHeaderZoom; }
    // On: headers are sized by the header width and height; off: by their own images.
    void setIgnoreHeaderTextureSize(bool ignore);
    bool isIgnoreHeaderTextureSize() const { return _ignoreHeaderTextureSize; }
    const Vec2& getContainerPosition() const { return _containerPosition; }
    const Size& getContainerSize() const { return _containerSize; }

protected:
    friend class TabHeader;

    struct TabItem {
        TabHeader* header = nullptr;
        Node* container = nullptr;
    };

    TabControl();

    void onSizeChanged() override;
    void selectTabInternal(int32_t index, TabHeader::EventType event);
    void placeHeadersFrom(int32_t index);
    void layoutContainers();
    void initTabAt(int32_t index);
    void activate(TabItem& item);
    void deactivate(TabItem& item);
    Vec2 headerAnchor() const;
    void fitHeaderImages(TabHeader* header);

    TabItem* _selectedItem = nullptr;
    int32_t _headerHeight = 20;
    int32_t _headerWidth = 50;
    Dock _headerDockPlace = Dock::TOP;
    Vec2 _containerPosition;
    Size _containerSize;
    float _currentHeaderZoom = 0.1f;
    bool _ignoreHeaderTextureSize = true;
    std::vector<std::unique_ptr<TabItem>> _tabItems;
};

}  // namespace ax::ui
