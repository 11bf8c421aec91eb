// Layout: children, background, clipping and the lazy layout run of the container widget.
// Focus navigation among the children is in LayoutFocus.cpp.
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "renderer/GroupCommand.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"
#include "ui/Scale9Sprite.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

Layout::Layout() : _stencilStateManager(new StencilStateManager()) {}

// The stencil is no child of this node, so the reference taken in setClippingEnabled has to be
// given back here.
Layout::~Layout() {
    if (_clippingStencil != nullptr) {
        _clippingStencil->release();
    }
    delete _stencilStateManager;
}

Layout* Layout::create() {
    auto* layout = new Layout();
    return detail::autoreleaseIf(layout, layout->init());
}

std::string Layout::description() const { return "Layout"; }

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    // A container has no picture to take a size from, so it keeps the size it is given, starting
    // at zero. The zero anchor puts its position at the lower left corner.
    setIgnoreSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    _passFocusSearch = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

// --- Children -----------------------------------------------------------------------------------------

void Layout::supplyDefaultParameter(Widget* child) {
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
    case Type::CENTER_VERTICAL:
    case Type::CENTER_HORIZONTAL:
        // The cast yields null both for a child without a parameter and for one of the wrong kind,
        // so either gets a fresh default. A parameter of the right kind is kept: going from
        // VERTICAL to HORIZONTAL leaves it alone, while going to RELATIVE replaces it and drops
        // its settings.
        if (dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter()) == nullptr) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter()) == nullptr) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    // Children place themselves, so whatever parameter they carry is left untouched.
    case Type::ABSOLUTE: break;
    }
}

// Fills in the child's own z order and tag and passes on to the three-argument form, where the
// work is done. The null checks only guard these reads; a null child still travels on to
// Widget::addChild.
void Layout::addChild(Node* child) {
    addChild(child, child != nullptr ? child->getLocalZOrder() : 0, child != nullptr ? child->getTag() : INVALID_TAG);
}

void Layout::addChild(Node* child, int32_t localZOrder) {
    addChild(child, localZOrder, child != nullptr ? child->getTag() : INVALID_TAG);
}

void Layout::addChild(Node* child, int32_t localZOrder, int32_t tag) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // Done before the child is added, so the next layout run finds a parameter the current
        // type can use.
        supplyDefaultParameter(widget);
    }
    if (child != nullptr) {
        // The child takes over the container's global order, losing its own, so that its draw
        // commands sort together with the container's. The clipping commands rely on this, as they
        // are queued with the same order.
        child->setGlobalZOrder(_globalZOrder);
    }
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

// Repeats the steps of the tag form, because the name has to reach the matching Widget::addChild.
void Layout::addChild(Node* child, int32_t localZOrder, std::string_view name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        supplyDefaultParameter(widget);
    }
    if (child != nullptr) {
        child->setGlobalZOrder(_globalZOrder);
    }
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    // The remaining children may have to move up, which happens at the next visit and not here.
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::setGlobalZOrder(float globalZOrder) {
    Widget::setGlobalZOrder(globalZOrder);
    // The stencil is outside the child list, so the loop below would miss it. Its commands must
    // keep the same order as the callbacks queued around them.
    if (_clippingStencil != nullptr) {
        _clippingStencil->setGlobalZOrder(globalZOrder);
    }
    for (Node* child : _children) {
        child->setGlobalZOrder(globalZOrder);
    }
}

void Layout::setCameraMask(uint16_t mask, bool applyChildren) {
    Widget::setCameraMask(mask, applyChildren);
    if (_clippingStencil != nullptr) {
        _clippingStencil->setCameraMask(mask, applyChildren);
    }
}

void Layout::onEnter() {
    Widget::onEnter();
    // Nobody else forwards enter and exit to the stencil, as it has no parent; onExit mirrors
    // this.
    if (_clippingStencil != nullptr) {
        _clippingStencil->onEnter();
    }
    // The node may have come back under another parent or at another place, so neither the old
    // arrangement nor the old clipping rectangle is relied on.
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (_clippingStencil != nullptr) {
        _clippingStencil->onExit();
    }
}

// --- Layout ------------------------------------------------------------------------------------------------

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Children added under the earlier type may carry a parameter the new manager cannot read, so
    // each widget child is checked again. Children that are no widgets have no parameter and are
    // passed over.
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            supplyDefaultParameter(widget);
        }
    }
    _doLayoutDirty = true;
}

// Arranges within the call instead of at the next visit, for callers that read child positions
// straight away. The request goes first because runLayout returns at once when nothing is marked
// dirty.
void Layout::layoutNow() {
    requestLayout();
    runLayout();
}

LayoutManager* Layout::makeLayoutManager() {
    switch (_layoutType) {
    case Type::VERTICAL: return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL: return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE: return RelativeLayoutManager::create();
    case Type::CENTER_VERTICAL: return LinearCenterVerticalLayoutManager::create();
    case Type::CENTER_HORIZONTAL: return LinearCenterHorizontalLayoutManager::create();
    // Null tells runLayout that there is nothing to arrange.
    case Type::ABSOLUTE: return nullptr;
    }
    return nullptr;
}

void Layout::runLayout() {
    if (!_doLayoutDirty) {
        return;
    }
    // The manager should meet the children in their sorted order, not in the order they were
    // added.
    sortAllChildren();
    if (LayoutManager* manager = makeLayoutManager()) {
        manager->arrange(this);
    }
    // Cleared after arranging, so a mark set by the arranging itself, for instance through
    // onSizeChanged, does not cause another run on the next visit.
    _doLayoutDirty = false;
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    // The stencil holds a drawn rectangle of the old size and has to be drawn anew; the call does
    // nothing unless stencil clipping is on.
    setStencilClippingSize();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage != nullptr) {
        layoutBackGroundImage();
    }
    if (_colorRender != nullptr) {
        _colorRender->setContentSize(_contentSize);
    }
    if (_gradientRender != nullptr) {
        _gradientRender->setContentSize(_contentSize);
    }
}

// --- Background ------------------------------------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == _colorType) {
        return;
    }
    // These tests look at the old type, so they must run before _colorType is assigned. The
    // pointer is nulled because removal can destroy the layer, and the setters below take a
    // non-null pointer as a live layer.
    if (_colorRender != nullptr && (_colorType == BackGroundColorType::SOLID || _colorType == BackGroundColorType::NONE)) {
        removeProtectedChild(_colorRender, true);
        _colorRender = nullptr;
    }
    if (_gradientRender != nullptr &&
        (_colorType == BackGroundColorType::GRADIENT || _colorType == BackGroundColorType::NONE)) {
        removeProtectedChild(_gradientRender, true);
        _gradientRender = nullptr;
    }
    _colorType = type;
    switch (type) {
    case BackGroundColorType::SOLID:
        // The new layer is built from the stored values, so colours, opacity and direction set
        // while no layer existed take effect now.
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_backGroundOpacity);
        _colorRender->setColor(_color);
        // Order -2 places the colour beneath the background image, which is added at -1.
        addProtectedChild(_colorRender, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_backGroundOpacity);
        _gradientRender->setStartColor(_startColor);
        _gradientRender->setEndColor(_endColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, -2, -1);
        break;
    case BackGroundColorType::NONE: break;
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    // Stored even without a layer; setBackGroundColorType applies it when a solid layer is made.
    _color = color;
    if (_colorRender != nullptr) {
        _colorRender->setColor(color);
    }
}

void Layout::setBackGroundGradientColors(const Color3B& start, const Color3B& end) {
    _startColor = start;
    _endColor = end;
    if (_gradientRender != nullptr) {
        _gradientRender->setStartColor(start);
        _gradientRender->setEndColor(end);
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender != nullptr) {
        _gradientRender->setVector(vector);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _backGroundOpacity = opacity;
    // One stored opacity serves both kinds of layer, and only the layer of the current type
    // receives it.
    if (_colorType == BackGroundColorType::SOLID && _colorRender != nullptr) {
        _colorRender->setOpacity(opacity);
    } else if (_colorType == BackGroundColorType::GRADIENT && _gradientRender != nullptr) {
        _gradientRender->setOpacity(opacity);
    }
}

void Layout::addBackGroundImage() {
    _backGroundImage = Scale9Sprite::create();
    _backGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    _backGroundImage->setRenderingType(_backGroundScale9Enabled ? Scale9Sprite::RenderingType::SLICE
                                                                : Scale9Sprite::RenderingType::SIMPLE);
}

// Centres the image and picks its size. In a 200x100 container a 50x50 image sits at (100, 50); it
// stays 50x50 when plain and becomes 200x100 when sliced. Callers must make sure the image exists.
void Layout::layoutBackGroundImage() {
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? _contentSize : _backGroundImageTextureSize);
}

void Layout::setBackGroundImage(std::string_view fileName, TextureResType type) {
    // An empty name leaves the present background in place; it does not remove it.
    if (fileName.empty()) {
        return;
    }
    if (_backGroundImage == nullptr) {
        addBackGroundImage();
    }
    _backGroundImageFileName = fileName;
    _backGroundImageTextureType = type;
    spritesupport::loadPicture(_backGroundImage, _backGroundImageFileName, type);
    // Must be read before layoutBackGroundImage, which may stretch the sprite to the container and
    // hide the picture's own size.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    layoutBackGroundImage();
    // Set after each load, which also gives a sprite created just above the colour and opacity
    // stored before it existed.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == _backGroundScale9Enabled) {
        return;
    }
    _backGroundScale9Enabled = enabled;
    // Switching creates the sprite even when no picture has been chosen, so the calls below always
    // have one to work on.
    if (_backGroundImage == nullptr) {
        addBackGroundImage();
        if (!_backGroundImageFileName.empty()) {
            const std::string name = _backGroundImageFileName;
            setBackGroundImage(name, _backGroundImageTextureType);
        }
    }
    _backGroundImage->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                               : Scale9Sprite::RenderingType::SIMPLE);
    // Turning slicing off goes back to the picture's recorded size, undoing the stretch to the
    // container.
    _backGroundImage->setPreferredSize(enabled ? _contentSize : _backGroundImageTextureSize);
    if (enabled) {
        // Insets set while slicing was off were only stored and reach the sprite here.
        _backGroundImage->setCapInsets(_backGroundImageCapInsets);
    }
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage != nullptr) {
        _backGroundImage->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage != nullptr) {
        _backGroundImage->setColor(color);
    }
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage != nullptr) {
        _backGroundImage->setOpacity(opacity);
    }
}

// --- Clipping -----------------------------------------------------------------------------------------------

void Layout::setStencilClippingSize() {
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || _clippingStencil == nullptr) {
        return;
    }
    // One opaque rectangle over the container: where the children may draw.
    auto* stencil = static_cast<DrawNode*>(_clippingStencil);
    // A DrawNode adds up its shapes, so without clearing, a container that shrank would still let
    // children draw in the old, larger area.
    stencil->clear();
    stencil->drawSolidRect(Vec2::ZERO, Vec2(_contentSize.width, _contentSize.height), Color4F(0.0f, 1.0f, 0.0f, 1.0f));
}

void Layout::setClippingEnabled(bool enabled) {
    if (enabled == _clippingEnabled) {
        return;
    }
    _clippingEnabled = enabled;
    // Scissor clipping needs no more than the flag; the rectangle is worked out during each visit.
    if (_clippingType != ClippingType::STENCIL) {
        return;
    }
    if (enabled) {
        // The stencil lives outside the node tree, so global order, enter and exit and the owning
        // reference are all handled by hand. The retain is needed because create returns an
        // autoreleased node, which would otherwise be gone after the frame.
        _clippingStencil = DrawNode::create();
        _clippingStencil->setGlobalZOrder(_globalZOrder);
        if (_running) {
            _clippingStencil->onEnter();
        }
        _clippingStencil->retain();
        setStencilClippingSize();
    } else {
        // The stencil exists here: it is made when stencil clipping goes on, and setClippingType
        // changes the type only while clipping is off.
        if (_running) {
            _clippingStencil->onExit();
        }
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type) {
    if (type == _clippingType) {
        return;
    }
    const bool wasEnabled = _clippingEnabled;
    // Switched off under the old type and on again under the new one, so that the stencil is
    // released or created as needed. Going from SCISSOR to STENCIL with clipping on, the first
    // call only clears the flag and the second builds the stencil.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(wasEnabled);
}

// Gives the visible area in world coordinates, cut down by the clipping container above it, and
// caches it until the rectangle is marked dirty. The reference points at the cache, so copy it if
// it has to survive a later call.
const Rect& Layout::getClippingRect() {
    if (!_clippingRectDirty) {
        return _clippingRect;
    }
    const Vec2 a = convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height));
    // Taking the minimum and the absolute difference keeps the size positive when a negative scale
    // swaps the two corners.
    const Vec2 origin(std::min(a.x, b.x), std::min(a.y, b.y));
    const Size size(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
        auto* layout = dynamic_cast<Layout*>(ancestor);
        // The search passes only through directly nested layouts and ends at the first ancestor of
        // another kind.
        if (layout == nullptr) {
            break;
        }
        if (layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
    }
    if (_clippingParent != nullptr) {
        // The recursion lets the limits of all nested clipping containers add up.
        const Rect parent = _clippingParent->getClippingRect();
        const float x = std::max(parent.origin.x, origin.x);
        const float y = std::max(parent.origin.y, origin.y);
        const float right = std::min(parent.getMaxX(), origin.x + size.width);
        const float top = std::min(parent.getMaxY(), origin.y + size.height);
        // Overlap of the two areas: with the parent covering x 0 to 50 and this one 10 to 110, x
        // is 10, right is 50 and the width 40. Areas that do not meet would give a negative width,
        // which becomes 0 and shows nothing.
        _clippingRect = Rect(x, y, std::max(right - x, 0.0f), std::max(top - y, 0.0f));
    } else {
        _clippingRect = Rect(origin, size);
    }
    _clippingRectDirty = false;
    return _clippingRect;
}

// --- Drawing ------------------------------------------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden container skips its layout as well; the dirty flag stays set until it is visited
    // while visible.
    if (!_visible) {
        return;
    }
    // The rectangle is in world coordinates, so a move of an ancestor outdates it just as a change
    // of this node does.
    if ((parentFlags & FLAGS_TRANSFORM_DIRTY) != 0 || _transformUpdated || _contentSizeDirty) {
        _clippingRectDirty = true;
    }
    // Fitting and arranging come before any drawing, so children appear at their new places in
    // this same frame.
    updateRenderers();
    runLayout();
    if (!_clippingEnabled) {
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
    } else if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

// Stands in for the child traversal of ProtectedNode::visit when the stencil path runs its own
// visit. The indices i and j carry on from the first pass to the second, so each list is split at
// z order zero: negative children, negative protected nodes, this node, then the remaining
// protected nodes and children. Children with a negative order therefore lie beneath the
// background.
void Layout::visitAllChildren(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    sortAllProtectedChildren();
    size_t i = 0;
    size_t j = 0;
    visitChildren(_children, i, ChildRange::NegativeZ, renderer, flags);
    visitChildren(_protectedChildren, j, ChildRange::NegativeZ, renderer, flags);
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    visitChildren(_protectedChildren, j, ChildRange::Rest, renderer, flags);
    visitChildren(_children, i, ChildRange::Rest, renderer, flags);
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // This path does not go through ProtectedNode::visit, so updating the transform and pushing
    // the matrix are done here; the stencil has to be visited with that transform before the
    // children.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // A group has a queue of its own, which keeps the stencil state changes around this
    // container's drawing and away from its siblings. The push must be matched by the popGroup at
    // the end.
    GroupCommand* group = renderer->obtainGroupCommand();
    group->init(_globalZOrder);
    renderer->addCommand(group);
    renderer->pushGroup(group->getRenderQueueID());

    _stencilStateManager->onBeforeVisit(_globalZOrder);
    _clippingStencil->visit(renderer, _modelViewTransform, flags);
    // Visiting only queues draw commands, so the switch from writing the stencil to testing
    // against it has to be queued too, between the stencil's commands and those of the children.
    CallbackCommand* afterStencil = renderer->nextCallbackCommand();
    afterStencil->init(_globalZOrder);
    afterStencil->func = [manager = _stencilStateManager] { manager->onAfterDrawStencil(); };
    renderer->addCommand(afterStencil);

    visitAllChildren(renderer, flags);

    CallbackCommand* afterVisit = renderer->nextCallbackCommand();
    afterVisit->init(_globalZOrder);
    // Queued last, so the stencil state is put back once the children have been drawn. The
    // callback holds a plain pointer to the manager, which must still exist when the queue runs.
    afterVisit->func = [manager = _stencilStateManager] { manager->onAfterVisit(); };
    renderer->addCommand(afterVisit);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if ((parentFlags & (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY)) != 0) {
        _clippingRectDirty = true;
    }
    GroupCommand* group = renderer->obtainGroupCommand();
    group->init(_globalZOrder);
    renderer->addCommand(group);
    renderer->pushGroup(group->getRenderQueueID());

    // The clipping rectangle is taken now, in visit order, and applied when the commands run.
    const Rect clip = getClippingRect();
    CallbackCommand* before = renderer->nextCallbackCommand();
    before->init(_globalZOrder);
    // Runs at render time and notes the scissor state it finds in the fields that the closing
    // callback reads. For nested containers, that state is the outer container's rectangle.
    before->func = [this, renderer, clip] {
        GLView* view = Director::getInstance()->getOpenGLView();
        _scissorOldState = view != nullptr && view->isScissorEnabled();
        if (!_scissorOldState) {
            renderer->setScissorTest(true);
        }
        if (view != nullptr) {
            _clippingOldRect = view->getScissorRect();
            if (!clip.equals(_clippingOldRect)) {
                view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
            }
        }
    };
    renderer->addCommand(before);

    // Queues the background and the children between the two callbacks, so the scissor covers
    // exactly this subtree.
    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    CallbackCommand* after = renderer->nextCallbackCommand();
    after->init(_globalZOrder);
    after->func = [this, renderer, clip] {
        // If the scissor was off before, switching the test off is enough. If an outer container
        // had it on, say with 0,0,200,100 while this one used 50,0,100,100, the outer rectangle is
        // set again so that later siblings are clipped by it.
        if (!_scissorOldState) {
            renderer->setScissorTest(false);
        } else if (!_clippingOldRect.equals(clip)) {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (view != nullptr) {
                view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                         _clippingOldRect.size.width, _clippingOldRect.size.height);
            }
        }
    };
    renderer->addCommand(after);
    renderer->popGroup();
}

// --- Cloning --------------------------------------------------------------------------------------------------

Widget* Layout::newCloneInstance() { return Layout::create(); }

void Layout::copyOwnProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (layout == nullptr) {
        return;
    }
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_backGroundImageTextureType);
    // Each setter stores its value and also passes it to whatever sprite or layer exists by then,
    // so the copy ends up with the same look as the model.
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_color);
    setBackGroundGradientColors(layout->_startColor, layout->_endColor);
    setBackGroundColorOpacity(layout->_backGroundOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    // Changes the type with clipping already copied; the setter turns clipping off and on again,
    // which leaves the stencil matching the final type.
    setClippingType(layout->_clippingType);
    _interceptTouch = layout->_interceptTouch;
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

}  // namespace ax::ui
