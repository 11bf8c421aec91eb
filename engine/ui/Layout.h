// ax::ui::Layout: the container widget of window layouts.
//
// A container adds to a widget:
// - a background: none, a solid colour or a two-colour gradient, and independently an image
//   that can be nine-sliced (all protected children);
// - clipping of its children to its rectangle, by stencil (nested as deep as the stencil bits
//   allow; deeper containers are refused by the stencil state manager with a log line) or by
//   scissor rectangle (nested containers intersect; points become pixels through the view's
//   scale, so clipping holds at any content scale);
// - placement of its child widgets by layout type through a layout manager, run lazily at
//   the next draw after any change of children, size or type;
// - keyboard-style focus navigation among its children (LayoutFocus.cpp).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Color3B.h"
#include "renderer/CallbackCommand.h"
#include "ui/LayoutManager.h"
#include "ui/Widget.h"

namespace ax {
class LayerColor;
class LayerGradient;
class StencilStateManager;
}  // namespace ax

namespace ax::ui {

class Scale9Sprite;

class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type : int32_t {
        ABSOLUTE = 0,
        VERTICAL = 1,
        HORIZONTAL = 2,
        RELATIVE = 3,
        CENTER_VERTICAL = 4,
        CENTER_HORIZONTAL = 5,
    };
    enum class ClippingType : int32_t { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType : int32_t { NONE = 0, SOLID = 1, GRADIENT = 2 };

    // A new, empty container (size 0 × 0, anchor (0, 0), not ignoring its size), autoreleased.
    static Layout* create();
    ~Layout() override;

    // "Layout"
    std::string description() const override;
    bool init() override;

    // --- Children (each marks the layout dirty) ---------------------------------------------------
    // A child widget gets a default layout parameter for the layout type and the container's
    // global z order.
    void addChild(Node* child) override;
    void addChild(Node* child, int32_t localZOrder) override;
    void addChild(Node* child, int32_t localZOrder, int32_t tag) override;
    void addChild(Node* child, int32_t localZOrder, std::string_view name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setGlobalZOrder(float globalZOrder) override;
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;

    // --- Background -------------------------------------------------------------------------------
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    void setBackGroundGradientColors(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _backGroundOpacity; }
    // An empty name is ignored.
    void setBackGroundImage(std::string_view fileName, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageColor(const Color3B& color);
    void setBackGroundImageOpacity(uint8_t opacity);
    const std::string& getBackGroundImageFileName() const { return _backGroundImageFileName; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    // The protected renderers, null until first needed.
    Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }
    LayerColor* getColorRenderer() const { return _colorRender; }
    LayerGradient* getGradientRenderer() const { return _gradientRender; }

    // --- Clipping ---------------------------------------------------------------------------------
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The world rectangle the children are cut to: this container's, intersected with every
    // clipping container above it; recomputed only when something moved.
    const Rect& getClippingRect();
    // The stencil shape while stencil clipping is on, else null.
    Node* getClippingStencil() const { return _clippingStencil; }

    // --- Layout -----------------------------------------------------------------------------------
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void requestLayout() { _doLayoutDirty = true; }
    virtual void layoutNow();
    bool isLayoutDirty() const { return _doLayoutDirty; }
    void runLayout() override;
    LayoutManager* makeLayoutManager() override;
    Size getLayoutAreaSize() const override { return _contentSize; }
    RefVector<Node*>& getLayoutChildren() override { return _children; }

    // --- Focus (LayoutFocus.cpp) ------------------------------------------------------------------
    Widget* findNextFocus(FocusDirection direction, Widget* current) override;
    // Gives the focus to the child the pass-focus search picks.
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    // Copied by clones; the container itself does not read it.
    void setInterceptTouch(bool intercept) { _interceptTouch = intercept; }
    bool isInterceptTouch() const { return _interceptTouch; }
    // The nearest and farthest focusable child from `base` (indices into the children).
    int32_t findNearestChildWidgetIndex(FocusDirection direction, Widget* base);
    int32_t findFarthestChildWidgetIndex(FocusDirection direction, Widget* base);

    // --- Lifecycle and drawing --------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Widget::visit;

protected:
    Layout();

    void onSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    // A linear or relative parameter for the child widget when the layout type needs one.
    void supplyDefaultParameter(Widget* child);
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void setStencilClippingSize();
    void addBackGroundImage();
    void layoutBackGroundImage();
    // Visits the protected and ordinary children merged by local z, the node itself between.
    void visitAllChildren(Renderer* renderer, uint32_t flags);

    // --- Focus helpers (LayoutFocus.cpp) ------------------------------------------------------------
    Widget* previousFocus(FocusDirection direction, Widget* current);
    Widget* nextFocus(FocusDirection direction, Widget* current);
    Widget* findFirstFocusEnabledWidget();
    Widget* focusWidgetAt(int32_t index, FocusDirection direction, Widget* current);
    Widget* enterOrFocus(Widget* found, FocusDirection direction, Widget* current);
    Widget* leaveContainer(FocusDirection direction, Widget* current);
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    float distanceToChild(Widget* child, Widget* base, bool nearest);
    int32_t searchChildIndex(Widget* base, bool nearest);
    Size accumulatedSize() const;
    Vec2 worldCentre(Widget* widget) const;
    void chooseSearch(FocusDirection direction);

    std::function<int32_t(FocusDirection, Widget*)> _passFocusSearch;
    bool _backGroundScale9Enabled = false;
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _backGroundImageTextureType = TextureResType::LOCAL;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    Vec2 _alongVector{0.0f, -1.0f};
    uint8_t _backGroundOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    Node* _clippingStencil = nullptr;
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    bool _clippingRectDirty = true;
    StencilStateManager* _stencilStateManager = nullptr;
    bool _doLayoutDirty = true;
    bool _interceptTouch = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;
};

}  // namespace ax::ui
