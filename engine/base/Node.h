// ax::Node: the element of the scene graph.
//
// A node has a local transform (position, anchor, rotation, scale, skew), an ordered list of
// children that it owns one reference to each, a tag and a name for lookup, a lifecycle
// (entering and leaving the running scene, cleanup), hooks into the director's scheduler,
// action manager and event dispatcher, colour and opacity that can cascade to its subtree,
// components, and the GPU program state drawing subclasses use.
//
// Children are kept in arrival order until the next sortAllChildren (which visit calls); then
// they are ordered by local z order, ties by order of arrival. Children are visited and drawn in
// that order, those with a negative local z order before their parent.
//
// Changing the tree from inside a callback (onEnter, onExit, cleanup, draw, visit, an
// enumerateChildren callback) takes effect at once; the loops that call out keep the child
// they are working on alive and carry on with the children still attached.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/AffineTransform.h"
#include "base/Color3B.h"
#include "base/Mat4.h"
#include "base/Object.h"
#include "base/Quaternion.h"
#include "base/Rect.h"
#include "base/RefVector.h"
#include "base/Size.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

namespace ax {

class Action;
class ActionManager;
class Camera;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;
namespace backend {
class ProgramState;
}

class Node : public Object {
public:
    // Visit flags passed down the tree each frame.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;
    // Tag of a node nobody tagged.
    static constexpr int32_t INVALID_TAG = -1;

    // A new node, initialised with init and autoreleased; null when init fails.
    static Node* create();

    ~Node() override;

    // --- Description, ordering ----------------------------------------------------------------
    // "<Node | Tag = <tag>"
    virtual std::string description() const;
    // Changes the drawing order among siblings; the node then sorts behind its equal-z siblings.
    virtual void setLocalZOrder(int32_t localZOrder);
    // Stores the local z order only (no re-sorting, no event dispatcher notice).
    virtual void _setLocalZOrder(int32_t localZOrder);
    virtual int32_t getLocalZOrder() const;
    // A global ordering hint read by the event dispatcher.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const;

    // --- Scale, position, skew, anchor, size --------------------------------------------------
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const;
    // Sets all three scale factors.
    virtual void setScale(float scale);
    // Returns scaleX.
    virtual float getScale() const;
    // Sets scaleX and scaleY (scaleZ unchanged).
    virtual void setScale(float scaleX, float scaleY);
    // Position in the parent, points; ends the use of a normalized position when it changes.
    virtual void setPosition(const Vec2& position);
    // Position as a fraction of the parent's content size, applied at the next visit.
    virtual void setPositionNormalized(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position) { setPositionNormalized(position); }
    virtual const Vec2& getPosition() const;
    virtual const Vec2& getPositionNormalized() const;
    virtual const Vec2& getNormalizedPosition() const { return getPositionNormalized(); }
    virtual void setPosition(float x, float y);
    // Writes x and y into the non-null pointers.
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float positionZ);
    virtual float getPositionZ() const;
    // Skew angles, degrees.
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;
    // Anchor as a fraction of the content size.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;
    // Untransformed size, points.
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;
    // Whether a world point lies in the node's rectangle (0, 0)–content size, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // An invisible node and its subtree are not visited.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // --- Rotation (degrees) ---------------------------------------------------------------------
    virtual void setRotation(float rotation);
    // Returns the rotation about Z applied to the X axis.
    virtual float getRotation() const;
    virtual void setRotation3D(const Vec3& rotation);
    // (rotationX, rotationY, rotation about Z of the X axis).
    virtual Vec3 getRotation3D() const;
    // Stores the quaternion as given and derives the angles from it.
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const;
    // Rotation about Z of the X axis alone (a rotation skew when it differs from the Y one).
    virtual void setRotationSkewX(float rotationX);
    virtual float getRotationSkewX() const;
    virtual void setRotationSkewY(float rotationY);
    virtual float getRotationSkewY() const;
    // When set, the anchor does not shift the node from its position.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // --- Children ---------------------------------------------------------------------------------
    // The child must have no parent and must not be this node or one of its ancestors.
    // Adds with the child's own local z order and name.
    virtual void addChild(Node* child);
    // Adds with the given local z order and the child's name.
    virtual void addChild(Node* child, int32_t localZOrder);
    // Adds with the given local z order and tag; the child's name stays.
    virtual void addChild(Node* child, int32_t localZOrder, int32_t tag);
    // Adds with the given local z order and name; the child's tag stays.
    virtual void addChild(Node* child, int32_t localZOrder, std::string_view name);
    // The first child in list order with the tag, or null.
    virtual Node* getChildByTag(int32_t tag) const;
    // The first child in list order with exactly the name, or null (empty: the first unnamed).
    virtual Node* getChildByName(std::string_view name) const;
    // Calls the callback for each descendant matching a path of regular expressions ("a/b",
    // "//x" recursive, "x/.." among the siblings) until it returns true. A pattern that is not a
    // valid regular expression is logged and matches nothing.
    virtual void enumerateChildren(std::string_view name, std::function<bool(Node*)> callback) const;
    virtual RefVector<Node*>& getChildren();
    virtual const RefVector<Node*>& getChildren() const;
    virtual size_t getChildrenCount() const;
    // Stores the parent (not retained) and marks the transform for recomputation.
    virtual void setParent(Node* parent);
    virtual Node* getParent();
    virtual const Node* getParent() const;
    // removeFromParentAndCleanup(true).
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Detaches the child (onExit first when running, cleanup when asked) and releases it.
    // Nothing when it is not a child.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int32_t tag, bool cleanup = true);
    virtual void removeChildByName(std::string_view name, bool cleanup = true);
    // removeAllChildrenWithCleanup(true).
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new local z order and arrival number; sorted at the next use.
    virtual void reorderChild(Node* child, int32_t localZOrder);
    // Sorts the children by local z order then arrival, when they were marked for it.
    virtual void sortAllChildren();

    // --- Tag, name, user data ---------------------------------------------------------------------
    virtual int32_t getTag() const;
    virtual void setTag(int32_t tag);
    virtual std::string_view getName() const;
    virtual void setName(std::string_view name);
    // Not owned.
    virtual void* getUserData();
    virtual const void* getUserData() const;
    virtual void setUserData(void* userData);
    // Retained.
    virtual Object* getUserObject();
    virtual const Object* getUserObject() const;
    virtual void setUserObject(Object* userObject);

    // --- Lifecycle ----------------------------------------------------------------------------------
    // Whether the node is in the running scene (between onEnter and onExit).
    virtual bool isRunning() const;
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and scheduler callbacks for good, and those of its subtree.
    virtual void cleanup();

    // --- Drawing --------------------------------------------------------------------------------------
    // Queues the node's own render commands; empty for a plain node.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // draw with the director's renderer, the model-view transform and flags 1.
    virtual void draw();
    // Computes the model-view matrix when needed and draws the subtree in order.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // visit with the director's renderer, the top of its model-view stack and flags 1.
    virtual void visit();
    // The scene at the root of the tree, or null (also for a scene itself).
    virtual Scene* getScene() const;
    // The content rectangle mapped into the parent's space.
    virtual Rect getBoundingBox() const;

    // --- Services -------------------------------------------------------------------------------------
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const;
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager();
    virtual const ActionManager* getActionManager() const;
    // Starts the action on this node (paused while the node is not running); returns it.
    virtual Action* runAction(Action* action);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler();
    virtual const Scheduler* getScheduler() const;
    // Resumes the node's scheduler callbacks, actions and event listeners.
    virtual void resume();
    // Pauses them.
    virtual void pause();
    // The per-frame update: updates the components; subclasses extend it.
    virtual void update(float dt);

    // --- Transforms -----------------------------------------------------------------------------------
    // Updates the children's transforms; a plain node does nothing else.
    virtual void updateTransform();
    // The local (node-to-parent) transform, rebuilt first when something changed.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // The transform to the ancestor's space (to world space with null).
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    // Replaces the local transform until a setter marks it dirty.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;

    // --- Components -----------------------------------------------------------------------------------
    // Files the component under its name and schedules the node's update; false when the name
    // is taken.
    virtual bool addComponent(Component* component);
    // False when nothing is filed under the name.
    virtual bool removeComponent(std::string_view name);
    virtual void removeComponent(Component* component);
    virtual void removeAllComponents();

    // --- Colour and opacity ---------------------------------------------------------------------------
    virtual uint8_t getOpacity() const;
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    // displayed = own × parentOpacity / 255, passed on when cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    // displayed = own × parentColor / 255 per channel, passed on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool enabled);
    // A plain node ignores it.
    virtual void setOpacityModifyRGB(bool value);
    // False for a plain node.
    virtual bool isOpacityModifyRGB() const;

    // --- Cameras, program state, init ----------------------------------------------------------------
    // The cameras whose flag shares a bit with the mask draw the node.
    virtual void setCameraMask(uint16_t mask, bool applyChildren = true);
    // Replaces the program state; with ownPS the node takes over the caller's reference.
    // False when it is the current one or null.
    virtual bool setProgramState(backend::ProgramState* programState, bool ownPS = false);
    // Replaces the program state by a new one for the built-in program of that type (5 the
    // plain sprite program, 15 the grey-scale one), made by the installed render services; false
    // without them or for a type that names no program.
    virtual bool setBuiltinProgram(uint32_t programType);
    virtual bool init();
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Applies the displayed colour and opacity to what the node draws; empty for a plain node.
    virtual void updateColor();

    // --- Non-virtual operations -----------------------------------------------------------------------
    // Gives the node the next process-wide arrival number.
    void updateOrderOfArrival();
    uint32_t getOrderOfArrival() const { return _orderOfArrival; }
    // The process-wide arrival counter (the last number handed out); settable for tests.
    static uint32_t getGlobalOrderOfArrival();
    static void setGlobalOrderOfArrival(uint32_t value);

    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        _onEnterTransitionDidFinishCallback = std::move(callback);
    }
    const std::function<void()>& getOnEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        _onExitTransitionDidStartCallback = std::move(callback);
    }
    const std::function<void()>& getOnExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

    uint16_t getCameraMask() const { return _cameraMask; }
    // Whether the camera being visited (if any) draws this node.
    bool isVisitableByVisitingCamera() const;
    // The model-view matrix of the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // parentTransform × the local transform.
    Mat4 transform(const Mat4& parentTransform);
    // An extra transform applied after the local one; null removes it.
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const Mat4& additionalTransform);

    // Point conversions between world and node space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // convertToNodeSpace of the touch's location.
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    // The anchor point in world space.
    Vec2 getAnchorWorldPosition() const;
    // Whether the screen point, seen through the camera and mapped by worldToLocal onto the
    // plane z = 0, falls in the rectangle; the hit point goes to *hitPoint when given.
    static bool isScreenPointInRect(const Vec2& screenPoint, const Camera* camera, const Mat4& worldToLocal,
                                    const Rect& rect, Vec3* hitPoint);

    // Per-frame update of this node through its scheduler, at priority 0 or the given one.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int32_t priority);
    void unscheduleUpdate();
    // Removes every scheduler callback and timer of this node.
    void unscheduleAllCallbacks();

    void stopAction(Action* action);
    void stopAllActions();
    Action* getActionByTag(int32_t tag);

    // The component filed under the name, or null.
    Component* getComponent(std::string_view name) const;

    backend::ProgramState* getProgramState() const { return _programState; }

protected:
    Node();

    // Updates the normalized position and the model-view matrix for a visit; returns the
    // flags for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Marks the local transform, its inverse and the model-view matrix for recomputation.
    void markTransformDirty() {
        _transformDirty = true;
        _inverseDirty = true;
        _transformUpdated = true;
    }

    // Rebuilds the quaternion from the angles, and the angles from the quaternion.
    void updateRotationQuat();
    void updateRotation3D();

    // Calls fn on each node of the list in order, holding a reference to it during the call.
    // The list may change during a call: the walk goes on with the nodes still in it (a node
    // removed before it was reached is skipped; one appended is reached).
    template <class Fn>
    static void forEachSafely(RefVector<Node*>& list, Fn&& fn) {
        for (size_t i = 0; i < list.size();) {
            Node* node = list[i];
            node->retain();
            fn(node);
            // Only step on when the node is still where it was; otherwise the list shifted and
            // slot i already holds the next node to visit.
            if (i < list.size() && list[i] == node) {
                ++i;
            }
            node->release();
        }
    }

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    Quaternion _rotationQuat;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;
    mutable Mat4 _inverse;
    // [0] the extra transform, [1] the plain local transform saved before it was applied.
    Mat4* _additionalTransform = nullptr;
    uint32_t _orderOfArrival = 0;
    int32_t _localZOrder = 0;
    float _globalZOrder = 0.0f;
    RefVector<Node*> _children;
    Node* _parent = nullptr;
    int32_t _tag = INVALID_TAG;
    std::string _name;
    uint64_t _nameHash = 0;
    void* _userData = nullptr;
    Object* _userObject = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    bool _reorderChildDirty = false;
    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _transitionFinished = false;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    bool _contentSizeDirty = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    mutable bool _additionalTransformDirty = false;
    bool _transformUpdated = true;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;
    uint16_t _cameraMask = 1;
    ComponentContainer* _componentContainer = nullptr;
    Color3B _displayedColor = Color3B::WHITE;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    uint8_t _realOpacity = 255;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;
    backend::ProgramState* _programState = nullptr;

    // --- Child lists (the children, and further lists subclasses keep) -------------------------
    enum class ChildIdentity { Tag, Name };
    // Appends the child to the list as a child of this node: the z order, the tag or the name,
    // the next arrival number, onEnter when this node runs, the cascades. False (logged under
    // `operation`) for a null child, one with a parent, or this node or an ancestor. The caller
    // marks the list for sorting.
    bool adoptChild(RefVector<Node*>& list, Node* child, int32_t localZOrder, ChildIdentity identity, int32_t tag,
                    std::string_view name, const char* operation);
    // Detaches the child (exit callbacks when running, cleanup when asked) and releases it;
    // nothing when the list does not hold it.
    void detachChild(RefVector<Node*>& list, Node* child, bool cleanup);
    // Detaches and releases every entry of the list.
    void detachAllChildren(RefVector<Node*>& list, bool cleanup);
    enum class ChildRange { NegativeZ, Rest };
    // Visits the list's entries from index on (only those with a negative z order, or all the
    // rest), advancing index past them.
    void visitChildren(RefVector<Node*>& list, size_t& index, ChildRange range, Renderer* renderer, uint32_t flags);
};

}  // namespace ax
