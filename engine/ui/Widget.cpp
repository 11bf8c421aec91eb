// Widget: touches, states, sizes and focus of the toolkit's base class.
//
// Touch protocol: the widget's listener claims a touch when onTouchBegan finds the widget and
// all its ancestors enabled and visible and the point inside the widget and inside every
// clipping container above it. Moves update the pressed look from the widget's own rectangle;
// the end fires the release (touch ended, then click) when the finger is still inside, the
// cancel otherwise. Each phase is also offered up the widget tree (passTouchToParent).
//
// Sizes: the custom size is what was asked for; the content size follows the renderer while
// the widget ignores its size. Percent sizes and positions are kept either here or, with the
// layout component enabled, in the node's layout component.
#include "ui/Widget.h"

#include <cmath>
#include <cstring>

#include "base/Autoreleased.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventFocus.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"

namespace ax::ui {

// One focus is shared by all widgets. The pointer holds no reference, so the destructor has to
// clear it when the focused widget goes away.
Widget* Widget::s_focusedWidget = nullptr;

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's callbacks capture this, so it must leave the dispatcher before the widget is
    // gone; the release then balances the retain in setTouchEnabled.
    if (_touchListener != nullptr) {
        if (_eventDispatcher != nullptr) {
            _eventDispatcher->removeEventListener(_touchListener);
        }
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (s_focusedWidget == this) {
        s_focusedWidget = nullptr;
    }
    for (auto& [type, parameter] : _layoutParameters) {
        parameter->release();
    }
    _layoutParameters.clear();
}

Widget* Widget::create() {
    auto* widget = new Widget();
    return detail::autoreleaseIf(widget, widget->init());
}

std::string Widget::description() const { return "Widget"; }

bool Widget::init() {
    if (!ProtectedNode::init()) {
        return false;
    }
    // The renderers come first, because setBright goes on to show the normal state and
    // setIgnoreSize can ask for the renderer's size.
    createRenderers();
    setBright(true);
    // The default handler does the focus bookkeeping through onFocusChange. A replacement that
    // does not call it leaves _focused and s_focusedWidget to the other widget's handler.
    focusChangeHandler = [this](Widget* losing, Widget* getting) { onFocusChange(losing, getting); };
    nextFocusHook = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreSize(true);
    return true;
}

// --- States -----------------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    // Sets the bright flag along with the enabled one, so a caller that wants the two to differ
    // must call setBright afterwards, as copyProperties does.
    _enabled = enabled;
    _bright = enabled;
    if (enabled) {
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    } else {
        showDisabledState();
    }
}

// Changes the look alone: onTouchBegan asks isEnabled and not the bright flag, so a widget dimmed
// here still takes touches.
void Widget::setBright(bool bright) {
    _bright = bright;
    if (bright) {
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    } else {
        showDisabledState();
    }
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlighted) {
        return;
    }
    // The flag is kept up even while the widget is not bright, because onTouchEnded reads it to
    // choose between release and cancel.
    _highlighted = highlight;
    if (!_bright) {
        showDisabledState();
    } else if (highlight && _brightStyle != BrightStyle::HIGHLIGHT) {
        // The style is compared apart from the flag, since setEnabled and setBright reset it to
        // NORMAL without clearing _highlighted. After such a reset, setHighlighted(false) clears
        // the flag and redraws nothing.
        _brightStyle = BrightStyle::HIGHLIGHT;
        showPressedState();
    } else if (!highlight && _brightStyle != BrightStyle::NORMAL) {
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) {
        return;
    }
    // The listener exists exactly while touch is enabled. The extra retain keeps the pointer valid
    // whatever the dispatcher does with its own reference, and the branch below or the destructor
    // gives it back.
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        // A touch this widget claims is not passed on to the listeners behind it.
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        if (_eventDispatcher != nullptr) {
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
        }
    } else {
        if (_eventDispatcher != nullptr) {
            _eventDispatcher->removeEventListener(_touchListener);
        }
        _touchListener->release();
        _touchListener = nullptr;
    }
}

bool Widget::isSwallowingTouches() const { return _touchListener != nullptr && _touchListener->isSwallowTouches(); }

// --- Flipping and scale -------------------------------------------------------------------------------

void Widget::setFlippedX(bool flippedX) {
    // The scale is read under the old flag and set again under the new one, so only the sign held
    // by the node changes: at scale 2, flipping stores -2 while getScaleX still returns 2.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flippedY) {
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

// The node below holds the signed scale and getScaleX takes the sign out again, so callers never
// see the flip in the scale.
void Widget::setScaleX(float scaleX) { ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX); }

void Widget::setScaleY(float scaleY) { ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY); }

void Widget::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Widget::getScaleX() const {
    const float scale = ProtectedNode::getScaleX();
    return _flippedX ? -scale : scale;
}

float Widget::getScaleY() const {
    const float scale = ProtectedNode::getScaleY();
    return _flippedY ? -scale : scale;
}

// Reports the x scale only; after setScale(2, 3) it returns 2.
float Widget::getScale() const { return getScaleX(); }

// --- Size and position ----------------------------------------------------------------------------------

bool Widget::acceptSize(float width, float height, const char* operation) const {
    // NaN needs its own test, because comparing it with 0 is false and would let it through. Zero
    // is accepted.
    if (std::isnan(width) || std::isnan(height) || width < 0.0f || height < 0.0f) {
        log(LogLevel::Warn, "{}Widget: {} ({}, {}) of \"{}\" is negative or not a number; ignored\n", operation, width,
            height, _name);
        return false;
    }
    return true;
}

Size Widget::parentContentSize() const {
    // Without a parent the size is zero, which the callers' "> 0" checks turn into a fraction of 0
    // instead of a division by zero.
    return _parent != nullptr ? _parent->getContentSize() : Size::ZERO;
}

LayoutComponent* Widget::layoutComponent() { return LayoutComponent::getOrCreate(this); }

void Widget::setContentSize(const Size& contentSize) {
    if (!acceptSize(contentSize.width, contentSize.height, "size")) {
        return;
    }
    // A size that is already in place ends the call here, so _customSize and _sizePercent stay as
    // they were and children are not laid out again. Callers that need a certain custom size
    // therefore write it themselves afterwards.
    if (std::fabs(contentSize.width - _contentSize.width) < 1.0e-7f &&
        std::fabs(contentSize.height - _contentSize.height) < 1.0e-7f) {
        return;
    }
    ProtectedNode::setContentSize(contentSize);
    // The request is remembered even if the renderer's size wins: asking for 100 x 50 with an 80 x
    // 20 renderer and ignore size on leaves custom 100 x 50 and content 80 x 20.
    _customSize = contentSize;
    if (!_unifySize && _ignoreSize) {
        ProtectedNode::setContentSize(getRendererSize());
    }
    // The fraction follows the custom size only in a running scene; before that,
    // updateSizeAndPosition works it out on entering. A custom width of 100 in a parent 200 wide
    // gives 0.5.
    if (!_usesLayoutComponent && _running) {
        const Size parent = parentContentSize();
        _sizePercent.x = parent.width > 0.0f ? _customSize.width / parent.width : 0.0f;
        _sizePercent.y = parent.height > 0.0f ? _customSize.height / parent.height : 0.0f;
    }
    onSizeChanged();
}

void Widget::setSizeType(SizeType type) {
    // Without the layout component nothing is resized here; the next updateSizeAndPosition reads
    // the type and decides whether the size or the fraction leads.
    _sizeType = type;
    if (_usesLayoutComponent) {
        layoutComponent()->setPercentContentSizeEnabled(type == SizeType::PERCENT);
    }
}

void Widget::setSizePercent(const Vec2& percent) {
    if (!acceptSize(percent.x, percent.y, "size fraction")) {
        return;
    }
    // The component then owns the fractions and applies them itself, so _sizePercent is left
    // untouched.
    if (_usesLayoutComponent) {
        LayoutComponent* component = layoutComponent();
        component->setPercentContentSizeEnabled(true);
        component->setPercentContentSize(percent.x, percent.y);
        component->applyLayout();
        return;
    }
    _sizePercent = percent;
    // Outside a running scene the fraction is only stored and the custom size kept. The size type
    // does not change either: under ABSOLUTE the next updateSizeAndPosition derives the fraction
    // from the custom size again.
    Size size = _customSize;
    if (_running) {
        const Size parent = parentContentSize();
        size = Size(parent.width * percent.x, parent.height * percent.y);
    }
    if (_ignoreSize) {
        setContentSize(getRendererSize());
    } else {
        setContentSize(size);
    }
    // Written last, because setContentSize may have stored the renderer's size or returned early.
    // With (0.5, 0.25) in a 400 x 200 parent the custom size ends as 200 x 50, even if the content
    // keeps the renderer's size.
    _customSize = size;
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    if (_usesLayoutComponent) {
        LayoutComponent* component = layoutComponent();
        component->setPositionPercentXEnabled(type != PositionType::ABSOLUTE);
        component->setPositionPercentYEnabled(type != PositionType::ABSOLUTE);
    }
}

void Widget::setPosition(const Vec2& position) {
    // Only a running widget under a Widget parent updates its fraction: (50, 25) in a 200 x 100
    // parent gives (0.25, 0.25). Before entering, a fraction set earlier survives a call to
    // setPosition. If either side of the parent is zero, both fractions become zero.
    if (!_usesLayoutComponent && _running) {
        if (auto* parent = dynamic_cast<Widget*>(_parent)) {
            const Size size = parent->getContentSize();
            _positionPercent = size.width > 0.0f && size.height > 0.0f
                                   ? Vec2(position.x / size.width, position.y / size.height)
                                   : Vec2::ZERO;
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    if (std::isnan(percent.x) || std::isnan(percent.y)) {
        log(LogLevel::Warn, "{}Widget: position fraction of \"{}\" is not a number; ignored\n", _name);
        return;
    }
    if (_usesLayoutComponent) {
        LayoutComponent* component = layoutComponent();
        component->setPositionPercentX(percent.x);
        component->setPositionPercentY(percent.y);
        component->applyLayout();
        return;
    }
    // Outside a running scene this is all that happens; updateSizeAndPosition turns the fraction
    // into a position on entering, provided the position type is not ABSOLUTE.
    _positionPercent = percent;
    if (_running) {
        if (auto* parent = dynamic_cast<Widget*>(_parent)) {
            const Size size = parent->getContentSize();
            setPosition(Vec2(size.width * percent.x, size.height * percent.y));
        }
    }
}

const Vec2& Widget::getPositionPercent() {
    if (_usesLayoutComponent) {
        // The member is refreshed from the component before it is returned, which is why this
        // getter is not const. The caller gets a reference to that member, so its value can change
        // with later calls.
        LayoutComponent* component = layoutComponent();
        _positionPercent = Vec2(component->getPositionPercentX(), component->getPositionPercentY());
    }
    return _positionPercent;
}

void Widget::setIgnoreSize(bool ignore) {
    // Keep-custom-size holds the size given. Turning ignore size off still clears the flag, or the
    // next layout pass (entering the scene, a parent's resize) would bring back the renderer's size.
    if (_unifySize) {
        if (!ignore)
            _ignoreSize = false;
        setContentSize(_customSize);
        return;
    }
    if (ignore == _ignoreSize) {
        return;
    }
    // The flag changes before the resize because setContentSize reads it: with the old value still
    // set, turning ignore size off would bring the renderer's size straight back.
    _ignoreSize = ignore;
    if (ignore) {
        setContentSize(getRendererSize());
    } else {
        setContentSize(_customSize);
    }
}

void Widget::updateContentSizeFromRenderer(const Size& size) {
    // For a unified size the given size is taken as it is; with ignore size alone, setContentSize
    // replaces it with what getRendererSize returns. Otherwise a new renderer size has no effect
    // and the custom size is asserted again.
    if (_unifySize || _ignoreSize) {
        setContentSize(size);
    } else {
        setContentSize(_customSize);
    }
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    // The type says which value leads. ABSOLUTE keeps the custom size and derives the fraction;
    // otherwise the fraction leads, so 0.5 of a parent 300 wide gives 150. Both are written here
    // because onEnter calls this before the base class has entered, when setContentSize and
    // setPosition may still skip their own updates.
    if (_sizeType == SizeType::ABSOLUTE) {
        setContentSize(_ignoreSize ? getRendererSize() : _customSize);
        _sizePercent.x = parentSize.width > 0.0f ? _customSize.width / parentSize.width : 0.0f;
        _sizePercent.y = parentSize.height > 0.0f ? _customSize.height / parentSize.height : 0.0f;
    } else {
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreSize ? getRendererSize() : size);
        // The custom size takes the computed size even when ignore size has put the renderer's
        // size into the content.
        _customSize = size;
    }
    Vec2 position = _position;
    if (_positionType == PositionType::ABSOLUTE) {
        _positionPercent = parentSize.width > 0.0f && parentSize.height > 0.0f
                               ? Vec2(position.x / parentSize.width, position.y / parentSize.height)
                               : Vec2::ZERO;
    } else {
        // Fractions of (0.5, 0.25) in a 400 x 200 parent put the widget at (200, 50).
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
    }
    setPosition(position);
}

// The four boundaries come from the bounding box, so they are in the parent's coordinates and
// include scale and rotation.
float Widget::getLeftBoundary() const { return getBoundingBox().origin.x; }

float Widget::getRightBoundary() const { return getLeftBoundary() + getBoundingBox().size.width; }

float Widget::getBottomBoundary() const { return getBoundingBox().origin.y; }

float Widget::getTopBoundary() const { return getBottomBoundary() + getBoundingBox().size.height; }

void Widget::onSizeChanged() {
    if (_usesLayoutComponent) {
        return;
    }
    // The loop runs over a copy, so a child's resize may add or remove children without upsetting
    // it. A child whose size changes calls its own onSizeChanged, which carries the layout down
    // the tree; the early return in setContentSize stops it where nothing changed.
    RefVector<Node*> children = _children;
    for (Node* child : children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            widget->updateSizeAndPosition(_contentSize);
        }
    }
}

void Widget::refreshColorAndOpacity() {
    setColor(_realColor);
    setOpacity(_realOpacity);
}

// --- Layout parameters ------------------------------------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == nullptr) {
        return;
    }
    // Retained before the old one is released, so that setting the same parameter again does not
    // destroy it in between.
    parameter->retain();
    const auto type = static_cast<int32_t>(parameter->getParameterType());
    if (auto found = _layoutParameters.find(type); found != _layoutParameters.end()) {
        found->second->release();
        found->second = parameter;
    } else {
        _layoutParameters.emplace(type, parameter);
    }
    // One parameter is kept per type, and the type set last is the one getLayoutParameter returns;
    // earlier ones of other types stay stored.
    _layoutParameterType = parameter->getParameterType();
}

LayoutParameter* Widget::getLayoutParameter() const {
    auto found = _layoutParameters.find(static_cast<int32_t>(_layoutParameterType));
    return found != _layoutParameters.end() ? found->second : nullptr;
}

// --- Touch protocol -----------------------------------------------------------------------------------------

namespace widget {

// One touch is tested against every widget under it in turn: the ray through the point is
// worked out once per camera and point, and each widget's rectangle is taken to world space
// (no matrix inverse per widget).
// Exact equality of two matrices, cheaper than the general comparison.
bool sameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The camera, matrix, window and point are the cache key; the near and far points are the result
// worked out for them.
struct Ray {
    const Camera* camera = nullptr;
    Mat4 viewProjection;
    Size window;
    Vec2 point;
    Vec3 nearPoint;
    Vec3 farPoint;
};

// The camera must not be null; hitTest checks that first. The result refers to a single static
// entry that the next call with another point or camera overwrites, so it should be used at once
// and not kept.
const Ray& rayThrough(const Vec2& point, const Camera* camera) {
    static Ray cached;
    const Size window = Director::getInstance()->getWinSize();
    // The matrix is compared as well as the pointer, because the same camera may have moved since
    // the last call.
    if (cached.camera != camera || !(cached.point == point) || !(cached.window == window) ||
        !sameMatrix(cached.viewProjection, camera->getViewProjectionMatrix())) {
        cached.camera = camera;
        cached.viewProjection = camera->getViewProjectionMatrix();
        cached.window = window;
        cached.point = point;
        // The point is unprojected at depths -1 and 1, the two ends of GL's normalised depth
        // range; the two world points define the ray.
        cached.nearPoint = camera->unprojectGL(Vec3(point.x, point.y, -1.0f));
        cached.farPoint = camera->unprojectGL(Vec3(point.x, point.y, 1.0f));
    }
    return cached;
}

// Whether the ray meets the parallelogram origin + a·u + b·v, 0 ≤ a, b ≤ 1.
bool rayHitsRectangle(const Ray& ray, const Vec3& origin, const Vec3& u, const Vec3& v) {
    // Finds where the ray crosses the rectangle's plane, whose normal is u x v, then expresses
    // that point as shares a and b of the two sides.
    const Vec3 direction = ray.farPoint - ray.nearPoint;
    const Vec3 normal(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const float normalDotRay = dot(normal, direction);
    // Zero means that the ray runs parallel to the plane, or that u and v span no area, as with a
    // scale of 0. It would otherwise be a divisor.
    if (normalDotRay == 0.0f) {
        return false;
    }
    const float t = dot(normal, origin - ray.nearPoint) / normalDotRay;
    const Vec3 offset = ray.nearPoint + direction * t - origin;
    const float uu = dot(u, u);
    const float uv = dot(u, v);
    const float vv = dot(v, v);
    const float du = dot(offset, u);
    const float dv = dot(offset, v);
    const float determinant = uu * vv - uv * uv;
    if (determinant == 0.0f) {
        return false;
    }
    // Edges count, with a little room for rounding.
    constexpr float kSlack = 1.0e-5f;
    // Solves two equations for a and b, so the sides need not be perpendicular and skewed widgets
    // work. With u = (100, 0, 0), v = (0, 50, 0) and offset (25, 40, 0): du = 2500, dv = 2000,
    // determinant = 25,000,000, so a = 0.25 and b = 0.8, a hit.
    const float a = (du * vv - dv * uv) / determinant;
    const float b = (dv * uu - du * uv) / determinant;
    // The slack is a share of each side, so on a side 1000 long it allows 0.01 units beyond the
    // edge.
    return a >= -kSlack && a <= 1.0f + kSlack && b >= -kSlack && b <= 1.0f + kSlack;
}

}  // namespace widget

bool Widget::hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const {
    const Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    // A caller that wants the hit point takes the route through the inverse transform; the others
    // take the cheaper one below.
    if (hitPoint != nullptr) {
        return isScreenPointInRect(point, camera, getWorldToNodeTransform(), rect, hitPoint);
    }
    if (camera == nullptr || rect.size.width <= 0.0f || rect.size.height <= 0.0f) {
        return false;
    }
    // Three corners are enough: the transform turns the rectangle into a parallelogram, and the
    // differences from the origin corner are its sides with scale, rotation and skew included.
    const Mat4 toWorld = getNodeToWorldTransform();
    Vec3 origin;
    Vec3 right;
    Vec3 up;
    toWorld.transformPoint(Vec3(0.0f, 0.0f, 0.0f), &origin);
    toWorld.transformPoint(Vec3(rect.size.width, 0.0f, 0.0f), &right);
    toWorld.transformPoint(Vec3(0.0f, rect.size.height, 0.0f), &up);
    return widget::rayHitsRectangle(widget::rayThrough(point, camera), origin, right - origin, up - origin);
}

namespace {

bool ancestorsEnabledAndVisible(const Node* node) {
    // Starts at the parent, as onTouchBegan has already checked the widget itself. A plain node
    // among the ancestors is asked only whether it is visible.
    for (const Node* ancestor = node->getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) {
            return false;
        }
        if (const auto* widget = dynamic_cast<const Widget*>(ancestor); widget != nullptr && !widget->isEnabled()) {
            return false;
        }
    }
    return true;
}

// The nearest container above `node` that clips, or null.
Layout* clippingContainerAbove(const Node* node) {
    for (Node* ancestor = const_cast<Node*>(node)->getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        if (auto* layout = dynamic_cast<Layout*>(ancestor); layout != nullptr && layout->isClippingEnabled()) {
            return layout;
        }
    }
    return nullptr;
}

}  // namespace

namespace widget {

// A touch's world location, worked out once for all the widgets a touch is offered to.
Vec2 touchLocation(const Touch* touch) {
    struct Location {
        Vec2 inView{-1.0f, -1.0f};
        Mat4 projection;
        Mat4 modelView;
        Vec2 world;
    };
    // The key is the touch's position in the view and both matrices, not the touch object. A
    // second finger elsewhere simply replaces the entry.
    static Location cached;
    const Director* director = Director::getInstance();
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4& modelView = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (!(cached.inView == touch->getLocationInView()) || !sameMatrix(cached.projection, projection) ||
        !sameMatrix(cached.modelView, modelView)) {
        cached.inView = touch->getLocationInView();
        cached.projection = projection;
        cached.modelView = modelView;
        cached.world = touch->getLocation();
    }
    return cached.world;
}

}  // namespace widget

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // Cleared first, so that a touch failing any test below cannot reuse the result of an earlier
    // one.
    _hit = false;
    // The rectangle is tested before the ancestors, since most widgets a touch is offered to
    // miss it; the began position is that of the touches the widget was tested for in full.
    const Camera* camera = Camera::getVisitingCamera();
    if (isVisible() && isEnabled()) {
        const Vec2 location = widget::touchLocation(touch);
        if (hitTest(location, camera, nullptr) && ancestorsEnabledAndVisible(this)) {
            _touchBeganPosition = location;
            bool inside = true;
            Widget* current = this;
            // Climbs from one clipping container to the next until none is left or the point lies
            // outside one. Each widget on the way has its own flag updated: for a button in a
            // clipping list in a clipping panel, button and list become true and the panel false.
            while (inside) {
                current->_affectedByClipping = false;
                Layout* clipping = clippingContainerAbove(current);
                if (clipping == nullptr) {
                    break;
                }
                current->_affectedByClipping = true;
                // If no camera is being visited, the one stored from an earlier hit is used for
                // the container's test.
                const Camera* through = Camera::getVisitingCamera() != nullptr ? Camera::getVisitingCamera()
                                                                               : current->_hitCamera;
                inside = clipping->hitTest(_touchBeganPosition, through, nullptr);
                current = clipping;
            }
            if (inside) {
                // Kept for onTouchMoved, which runs later and must test with the camera the touch
                // began under.
                _hitCamera = camera;
                _hit = true;
            }
        }
    }
    if (!_hit) {
        // Refusing the touch here means that the listener gets no move, end or cancel for it.
        return false;
    }
    // The pressed state is set before the parents and the callback hear of the touch, so they
    // already see it.
    setHighlighted(true);
    propagateToParent(TouchEventType::BEGAN, touch);
    // The callback may drop the last outside reference to the widget; this one keeps it alive
    // until the call returns.
    retain();
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::BEGAN);
    }
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovedPosition = touch->getLocation();
    // Ancestors and clipping are not tested again. A finger that slides off and comes back sets
    // the highlight again, and lifting it then still counts as a release.
    setHighlighted(hitTest(_touchMovedPosition, _hitCamera, nullptr));
    propagateToParent(TouchEventType::MOVED, touch);
    retain();
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::MOVED);
    }
    release();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    _touchEndedPosition = touch->getLocation();
    propagateToParent(TouchEventType::ENDED, touch);
    // Read after the parents have been told and before the highlight is cleared, so a parent that
    // has removed the highlight by then turns the release into a cancel. The end position itself
    // is not tested; the last began or move decides.
    const bool inside = _highlighted;
    setHighlighted(false);
    if (inside) {
        fireReleased();
    } else {
        fireCanceled();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    propagateToParent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    fireCanceled();
}

void Widget::propagateToParent(TouchEventType event, Touch* touch) {
    auto* parent = dynamic_cast<Widget*>(_parent);
    // The propagation flag is asked only here, at the widget that was touched; passTouchToParent
    // carries the event on without looking at it. A parent that is not a Widget ends the chain.
    if (!_propagateTouchEvents || parent == nullptr) {
        return;
    }
    // The camera is lent to the parent for this one call, so that its handler can do hit tests
    // under the touch's camera, and is taken back afterwards.
    parent->_hitCamera = _hitCamera;
    parent->passTouchToParent(event, this, touch);
    parent->_hitCamera = nullptr;
}

void Widget::passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) {
    auto* parent = dynamic_cast<Widget*>(_parent);
    if (parent == nullptr) {
        return;
    }
    parent->_hitCamera = _hitCamera;
    // The sender stays the widget that received the touch, however far up the event travels.
    parent->passTouchToParent(event, sender, touch);
    parent->_hitCamera = nullptr;
}

void Widget::fireReleased() {
    retain();
    // Focus moves before the callbacks run, so both the touch and the click callback already see
    // this widget focused. The retain around them covers a callback that removes the widget.
    if (_focusEnabled && s_focusedWidget != this) {
        dispatchFocusChange(s_focusedWidget, this);
    }
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::ENDED);
    }
    if (_clickCallback) {
        _clickCallback(this);
    }
    release();
}

void Widget::fireCanceled() {
    retain();
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::CANCELED);
    }
    release();
}

// --- Focus ----------------------------------------------------------------------------------------------------

void Widget::dispatchFocusChange(Widget* losing, Widget* getting) {
    // A widget named as losing without holding the focus is replaced by the real holder, which may
    // be null.
    if (losing != nullptr && !losing->isFocused()) {
        losing = s_focusedWidget;
    }
    if (getting == losing) {
        return;
    }
    // The gaining side is told first, then the losing side. With the default handlers
    // onFocusChange runs twice with the same pair, and the second run leaves the state as it was.
    if (getting != nullptr && getting->focusChangeHandler) {
        getting->focusChangeHandler(losing, getting);
    }
    if (losing != nullptr && losing->focusChangeHandler) {
        losing->focusChangeHandler(losing, getting);
    }
    // Sent after the handlers, so that listeners find the focus flags already changed.
    EventFocus event(losing, getting);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Widget::onFocusChange(Widget* losing, Widget* getting) {
    // The losing side is cleared first, so that s_focusedWidget ends at the gaining one. Either
    // may be null: without a gaining widget the focus is simply dropped.
    if (losing != nullptr) {
        losing->_focused = false;
        if (s_focusedWidget == losing) {
            s_focusedWidget = nullptr;
        }
    }
    if (getting != nullptr) {
        getting->_focused = true;
        s_focusedWidget = getting;
    }
}

void Widget::requestFocus() {
    // Unlike fireReleased, this does not ask whether focus is enabled for the widget.
    if (s_focusedWidget != this) {
        dispatchFocusChange(s_focusedWidget, this);
    }
}

Widget* Widget::findNextFocus(FocusDirection direction, Widget* current) {
    // The hook is called once for the test and once for the result, so it must give the same
    // answer both times. A widget it returns takes the focus at once, ahead of any layout's
    // choice.
    if (nextFocusHook && nextFocusHook(direction) != nullptr) {
        Widget* next = nextFocusHook(direction);
        dispatchFocusChange(this, next);
        return next;
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (!_focused && currentLayout == nullptr) {
        return current;
    }
    // A parent layout decides first, since it knows the siblings. Only a layout without such a
    // parent searches within itself, and with neither the focus stays where it is.
    if (auto* parent = dynamic_cast<Layout*>(_parent)) {
        return parent->findNextFocus(direction, current);
    }
    if (currentLayout != nullptr) {
        return currentLayout->findNextFocus(direction, current);
    }
    return current;
}

// --- Lifecycle and drawing -------------------------------------------------------------------------------------

void Widget::onEnter() {
    // Done before the base class enters the children, so that they compute their own fractions
    // from a size that is already settled.
    if (!_usesLayoutComponent) {
        updateSizeAndPosition(parentContentSize());
    }
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    // Per-frame updates end when the widget leaves the scene, and nothing here restarts them on
    // entering again.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    // Runs on each visit of a visible widget, just before drawing. While it is hidden, pending
    // renderer changes wait until it is shown.
    updateRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// --- Cloning ----------------------------------------------------------------------------------------------------

Widget* Widget::newCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
    // newCloneInstance supplies an empty widget, which subclasses can override to give their own
    // type; the properties and then the child widgets are filled in afterwards.
    Widget* copy = newCloneInstance();
    if (copy == nullptr) {
        return nullptr;
    }
    copyProperties(copy, this);
    copy->copyChildWidgets(this);
    return copy;
}

void Widget::copyChildWidgets(Widget* model) {
    for (Node* child : model->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget == nullptr) {
            // A child that is not a widget is left out of the copy together with everything below
            // it.
            continue;
        }
        Widget* copy = widget->newCloneInstance();
        if (copy == nullptr) {
            continue;
        }
        copyProperties(copy, widget);
        copy->copyChildWidgets(widget);
        // Added last, so the copy joins its parent with its properties and its own children
        // already in place.
        addChild(copy);
    }
}

void Widget::copyProperties(Widget* target, Widget* model) {
    target->setEnabled(model->isEnabled());
    target->setVisible(model->isVisible());
    // Has to follow setEnabled, which overwrites the bright flag; otherwise an enabled but dimmed
    // model would give a bright copy.
    target->setBright(model->isBright());
    target->setTouchEnabled(model->isTouchEnabled());
    target->setLocalZOrder(model->getLocalZOrder());
    target->setTag(model->getTag());
    target->setName(model->getName());
    target->setActionTag(model->getActionTag());
    // Written directly, since setIgnoreSize would resize the target; setContentSize on the next
    // line then already works under the model's setting.
    target->_ignoreSize = model->_ignoreSize;
    target->setContentSize(model->getContentSize());
    // Restored after setContentSize, which has just stored the content size as the custom one.
    target->_customSize = model->_customSize;
    target->_sizeType = model->_sizeType;
    target->_sizePercent = model->_sizePercent;
    target->_positionType = model->_positionType;
    target->_positionPercent = model->_positionPercent;
    target->setPosition(model->getPosition());
    target->setAnchorPoint(model->getAnchorPoint());
    // getScaleX leaves the flip out, so scale and flip can be copied one after the other: a
    // flipped model at scale 2 sets 2 here, and setFlippedX then stores -2.
    target->setScaleX(model->getScaleX());
    target->setScaleY(model->getScaleY());
    target->setRotation(model->getRotation());
    target->setRotationSkewX(model->getRotationSkewX());
    target->setRotationSkewY(model->getRotationSkewY());
    target->setFlippedX(model->isFlippedX());
    target->setFlippedY(model->isFlippedY());
    target->setColor(model->getColor());
    target->setOpacity(model->getOpacity());
    target->setCascadeColorEnabled(model->isCascadeColorEnabled());
    target->setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    // The copy runs the same callbacks as the model but passes itself as the sender.
    target->_touchCallback = model->_touchCallback;
    target->_clickCallback = model->_clickCallback;
    target->_focused = model->_focused;
    target->_focusEnabled = model->_focusEnabled;
    target->_propagateTouchEvents = model->_propagateTouchEvents;
    target->copyOwnProperties(model);
    for (auto& [type, parameter] : model->_layoutParameters) {
        // Each parameter is cloned, so that changing the layout of one widget does not affect the
        // other.
        target->setLayoutParameter(parameter->clone());
    }
}

}  // namespace ax::ui
