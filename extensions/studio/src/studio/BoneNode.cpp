/*
 * Keeps a tree of bones with their skins and draws both, together with the kite-shaped racks.
 * Adding or removing a child sorts it into the bone list or the skin list, and a bone that joins a
 * skeleton is also filed by name in the skeleton's map. On a skeleton's visit the ordinary child
 * visits come first and refresh each visited bone's matrix; after that the skeleton visits the
 * bones' skins in draw order and draws the racks, relying on those matrices. Two stale flags on
 * the skeleton say when its draw list must be rebuilt or merely sorted again. The lists and the
 * map hold their own references, so each entry needs a matching release.
 */
#include "studio/BoneNode.h"

#include <algorithm>

#include "base/AffineTransform.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

namespace studio::timeline {

namespace bone_node {

// These follow the corner order of rebuildRack: side, joint, side, tip. The triangles 0-1-2 and
// 0-2-3 share the edge between the two sides, and drawAllRacks repeats the same pattern for each
// rack.
constexpr uint16_t kRackIndices[] = {0, 1, 2, 0, 2, 3};
// Two flat diamonds of two triangles each: corners 0 to 3 form the upright one, 4 to 7 the lying
// one, in the order that SkeletonNode::rebuildRack writes them.
constexpr uint16_t kStarIndices[] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};

// By local z order, then order of arrival.
template <typename T>
void sortByZ(std::vector<T*>& list) {
    // The sort is stable, so nodes equal in both keys keep their relative order from one sort to
    // the next.
    std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        }
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
}

// A zero first rectangle means that nothing has been gathered yet. The second is not tested, so
// callers skip empty ones themselves. Example: (0, 0, 10, 10) and (5, -5, 10, 10) give (0, -5, 15,
// 15).
ax::Rect unite(const ax::Rect& a, const ax::Rect& b) {
    if (a.equals(ax::Rect::ZERO)) {
        return b;
    }
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX());
    const float maxY = std::max(a.getMaxY(), b.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Runs init and hands the node out autoreleased; null (and the node freed) when init fails.
template <typename T>
T* created(T* node) {
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ax::Mat4 projection() {
    return ax::Director::getInstance()->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

}  // namespace bone_node

// --- Bone --------------------------------------------------------------------------------------

BoneNode::BoneNode() = default;

BoneNode* BoneNode::create() { return bone_node::created(new BoneNode()); }

// Gives back the references taken by addSkinEntry and addChildBone; those of the node's own child
// list are separate.
BoneNode::~BoneNode() {
    for (ax::Node* skin : _skins) {
        skin->release();
    }
    for (BoneNode* bone : _childBones) {
        bone->release();
    }
}

void BoneNode::setUpRackCommand(ax::CustomCommand& command, size_t vertices, const uint16_t* indices,
                                size_t indexCount) {
    command.getPipelineDescriptor().programState = getProgramState();
    command.createVertexBuffer(sizeof(RackVertex), vertices, ax::backend::BufferUsage::DYNAMIC);
    command.createIndexBuffer(ax::backend::IndexFormat::U_SHORT, indexCount, ax::backend::BufferUsage::STATIC);
    command.updateIndexBuffer(indices, indexCount * sizeof(uint16_t));
}

// The order matters: the size must be set before rebuildRack reads it, and the program state must
// exist before setUpRackCommand fetches it. rebuildRack and updateColor are virtual, so a skeleton
// fills its star here instead of the kite.
bool BoneNode::initRack(float length, size_t vertices, const uint16_t* indices, size_t indexCount) {
    if (!ax::Node::init()) {
        return false;
    }
    _rackLength = length;
    _rackWidth = 20;
    rebuildRack();
    updateColor();
    auto* state = new ax::backend::ProgramState(ax::backend::Program::getBuiltinProgram(ax::backend::POSITION_COLOR));
    setProgramState(state, true);
    _mvpLocation = state->getUniformLocation("u_MVPMatrix");
    setUpRackCommand(_rackCommand, vertices, indices, indexCount);
    return true;
}

bool BoneNode::init() { return initRack(50, 4, bone_node::kRackIndices, 6); }

void BoneNode::addSkin(ax::Node* skin, bool display, bool hideOthers) {
    if (!skin) {
        return;
    }
    // Hiding comes before the new skin is listed, so the new skin's visibility is decided by
    // display alone.
    if (hideOthers) {
        for (ax::Node* other : _skins) {
            other->setVisible(false);
        }
    }
    addChild(skin);
    skin->setVisible(display);
}

// If the skin is not listed here, nothing is shown, yet hideOthers still hides all the listed
// ones.
void BoneNode::showSkin(ax::Node* skin, bool hideOthers) {
    for (ax::Node* listed : _skins) {
        if (listed == skin) {
            listed->setVisible(true);
        } else if (hideOthers) {
            listed->setVisible(false);
        }
    }
}

void BoneNode::showSkin(std::string_view name, bool hideOthers) {
    for (ax::Node* listed : _skins) {
        if (listed->getName() == name) {
            listed->setVisible(true);
        } else if (hideOthers) {
            listed->setVisible(false);
        }
    }
}

std::vector<ax::Node*> BoneNode::getVisibleSkins() const {
    std::vector<ax::Node*> visible;
    std::copy_if(_skins.begin(), _skins.end(), std::back_inserter(visible), [](ax::Node* s) { return s->isVisible(); });
    return visible;
}

// Reaches only skins that support blending, and no child bones. Skins added later receive the
// stored function in addSkinEntry.
void BoneNode::setBlendFunc(const ax::BlendFunc& blendFunc) {
    if (blendFunc == _blendFunc) {
        return;
    }
    _blendFunc = blendFunc;
    for (ax::Node* skin : _skins) {
        if (auto* blending = dynamic_cast<ax::BlendProtocol*>(skin)) {
            blending->setBlendFunc(blendFunc);
        }
    }
}

void BoneNode::setRackLength(float length) {
    _rackLength = length;
    rebuildRack();
}

void BoneNode::setRackWidth(float width) {
    _rackWidth = width;
    rebuildRack();
}

void BoneNode::setRackColor(const ax::Color4F& color) {
    _rackColor = color;
    updateColor();
}

ax::Rect BoneNode::getVisibleSkinBounds() const {
    ax::Rect bounds = ax::Rect::ZERO;
    // The rack counts only when both this bone and its skeleton show racks; a bone outside a
    // skeleton contributes its skins alone.
    if (_rackShown && _rootSkeleton && _rootSkeleton->isRackShown()) {
        bounds = ax::Rect(0, 0, _rackLength, _rackWidth);
    }
    for (const ax::Node* skin : _skins) {
        const ax::Rect box = skin->getBoundingBox();
        // An empty box is skipped because uniting it would stretch the bounds to the origin.
        if (skin->isVisible() && !box.equals(ax::Rect::ZERO)) {
            bounds = bone_node::unite(bounds, box);
        }
    }
    return bounds;
}

void BoneNode::setLocalZOrder(int32_t localZOrder) {
    ax::Node::setLocalZOrder(localZOrder);
    // A new z order changes the sequence but not which bones are listed, so sorting again is
    // enough.
    if (_rootSkeleton) {
        _rootSkeleton->markDrawOrderStale();
    }
}

// The rack starts at the anchor in points, which the base call updates; the corners must therefore
// be rebuilt after it. The same holds for the content size, from which that point is derived.
void BoneNode::setAnchorPoint(const ax::Vec2& anchorPoint) {
    ax::Node::setAnchorPoint(anchorPoint);
    rebuildRack();
}

void BoneNode::setContentSize(const ax::Size& contentSize) {
    ax::Node::setContentSize(contentSize);
    rebuildRack();
}

void BoneNode::setVisible(bool visible) {
    if (visible == isVisible()) {
        return;
    }
    ax::Node::setVisible(visible);
    // Hiding a bone takes its whole branch out of the draw list, so the list must be built anew
    // and not just sorted.
    if (_rootSkeleton) {
        _rootSkeleton->markDrawListStale();
    }
}

void BoneNode::addChild(ax::Node* child, int32_t localZOrder, int32_t tag) {
    // A node that has a parent is refused by the node's own operation; it is not listed either.
    if (child && !child->getParent()) {
        registerChild(child);
    }
    ax::Node::addChild(child, localZOrder, tag);
}

void BoneNode::addChild(ax::Node* child, int32_t localZOrder, std::string_view name) {
    // The parent test has to run before the base call, which gives the child its parent.
    if (child && !child->getParent()) {
        registerChild(child);
    }
    ax::Node::addChild(child, localZOrder, name);
}

// Only a direct child is accepted. It is unregistered first, while the node's child list still
// holds a reference that keeps it alive.
void BoneNode::removeChild(ax::Node* child, bool cleanup) {
    if (!child || child->getParent() != this) {
        return;
    }
    unregisterChild(child);
    ax::Node::removeChild(child, cleanup);
}

// A node that is not a bone counts as a skin, however it was added.
void BoneNode::registerChild(ax::Node* child) {
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        addChildBone(bone);
    } else if (child) {
        addSkinEntry(child);
    }
}

void BoneNode::unregisterChild(ax::Node* child) {
    if (auto* bone = dynamic_cast<BoneNode*>(child)) {
        removeChildBone(bone);
    } else if (child) {
        removeSkinEntry(child);
    }
}

// Uses a stack in place of recursion. With children A and B, and C below B, the stack starts as A,
// B and the result is B, C, A. The bone itself is not included, so callers that need it append it.
std::vector<BoneNode*> BoneNode::collectSubBones() const {
    std::vector<BoneNode*> result;
    std::vector<BoneNode*> pending(_childBones.begin(), _childBones.end());
    while (!pending.empty()) {
        BoneNode* bone = pending.back();
        pending.pop_back();
        result.push_back(bone);
        pending.insert(pending.end(), bone->_childBones.begin(), bone->_childBones.end());
    }
    return result;
}

void BoneNode::addChildBone(BoneNode* bone) {
    bone->retain();
    _childBones.push_back(bone);
    SkeletonNode* root = _rootSkeleton;
    // Outside a skeleton there is nothing to file; the whole branch is registered once its top
    // bone is added to a bone that has a skeleton.
    if (!root) {
        return;
    }
    // A nested skeleton, or a bone that already belongs to one, keeps its own root and is not
    // filed in this map.
    if (dynamic_cast<SkeletonNode*>(bone) || bone->_rootSkeleton) {
        root->markDrawListStale();
        return;
    }
    std::vector<BoneNode*> tree = bone->collectSubBones();
    tree.push_back(bone);
    for (BoneNode* member : tree) {
        member->_rootSkeleton = root;
        const std::string name(member->getName());
        // The first bone to take a name keeps it; a later namesake gets the root link but no map
        // entry. The map holds a reference of its own, released in removeChildBone or by the
        // skeleton's destructor.
        if (root->_boneMap.find(name) == root->_boneMap.end()) {
            member->retain();
            root->_boneMap.emplace(name, member);
            root->markDrawListStale();
        }
    }
}

void BoneNode::removeChildBone(BoneNode* bone) {
    if (SkeletonNode* root = _rootSkeleton) {
        if (dynamic_cast<SkeletonNode*>(bone)) {
            root->markDrawListStale();
        } else {
            std::vector<BoneNode*> tree = bone->collectSubBones();
            tree.push_back(bone);
            for (BoneNode* member : tree) {
                // A member without a root was not registered, so it has no link or entry to undo.
                if (!member->_rootSkeleton) {
                    continue;
                }
                member->_rootSkeleton = nullptr;
                // The entry of this very bone: a namesake keeps its own, and a bone renamed to a
                // taken name is still filed under its former one.
                auto& map = root->_boneMap;
                auto it = map.find(std::string(member->getName()));
                if (it == map.end() || it->second != member) {
                    it = std::find_if(map.begin(), map.end(), [member](const auto& e) { return e.second == member; });
                }
                if (it != map.end()) {
                    root->_boneMap.erase(it);
                    member->release();
                    root->markDrawListStale();
                }
            }
        }
    }
    // The list's reference goes last, because the steps above still use the bone.
    const auto it = std::find(_childBones.begin(), _childBones.end(), bone);
    if (it != _childBones.end()) {
        _childBones.erase(it);
        bone->release();
    }
}

void BoneNode::addSkinEntry(ax::Node* skin) {
    skin->retain();
    _skins.push_back(skin);
    // A skin takes over the bone's blend function on joining, so its own earlier setting is lost.
    if (auto* blending = dynamic_cast<ax::BlendProtocol*>(skin); blending && blending->getBlendFunc() != _blendFunc) {
        blending->setBlendFunc(_blendFunc);
    }
}

void BoneNode::removeSkinEntry(ax::Node* skin) {
    const auto it = std::find(_skins.begin(), _skins.end(), skin);
    if (it != _skins.end()) {
        _skins.erase(it);
        skin->release();
    }
}

void BoneNode::sortAllChildren() {
    // The base call clears this flag, so the two lists have to be sorted before it.
    if (_reorderChildDirty) {
        bone_node::sortByZ(_childBones);
        bone_node::sortByZ(_skins);
    }
    ax::Node::sortAllChildren();
}

void BoneNode::setName(std::string_view name) {
    // Copied before the base call replaces the name, since the map is still keyed by the old one.
    const std::string old(getName());
    ax::Node::setName(name);
    if (!_rootSkeleton) {
        return;
    }
    auto& map = _rootSkeleton->_boneMap;
    const auto it = map.find(old);
    if (it != map.end() && map.find(std::string(name)) == map.end()) {
        // The map's reference moves along with the pointer, so the count stays unchanged.
        BoneNode* bone = it->second;
        map.erase(it);
        map.emplace(std::string(name), bone);
    }
}

void BoneNode::rebuildRack() {
    // The sides stand a tenth of the length out from the joint. With length 50, width 20 and the
    // joint at (0, 0), the corners are (5, -10), (0, 0), (5, 10) and (50, 0).
    const ax::Vec2 joint = getAnchorPointInPoints();
    const float tenth = 0.1f * _rackLength;
    _corners = {ax::Vec2(joint.x + tenth, joint.y - _rackWidth / 2), joint,
                ax::Vec2(joint.x + tenth, joint.y + _rackWidth / 2), ax::Vec2(joint.x + _rackLength, joint.y)};
    markTransformDirty();
    _contentSizeDirty = true;
}

void BoneNode::updateColor() {
    // Colours are kept in the vertices between draws, as transformRack writes positions only. The
    // skeleton's batch copies them from here too.
    for (RackVertex& vertex : _vertices) {
        vertex.color = _rackColor;
    }
    _transformUpdated = true;
}

void BoneNode::transformRack(const ax::Vec2* corners, RackVertex* out, size_t count, const ax::Mat4& transform) const {
    // (x, y, z, 1) through the column-major matrix, then divided by w.
    const float* m = transform.m;
    const float z = getPositionZ();
    for (size_t i = 0; i < count; ++i) {
        const float x = corners[i].x;
        const float y = corners[i].y;
        // For a matrix without perspective w is 1 and the division changes nothing: a translation
        // by (100, 200) takes the corner (5, -10) to (105, 190).
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        out[i].position = ax::Vec3((m[0] * x + m[4] * y + m[8] * z + m[12]) / w, (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
                                   (m[2] * x + m[6] * y + m[10] * z + m[14]) / w);
    }
}

void BoneNode::queueRack(ax::Renderer* renderer, ax::CustomCommand& command) {
    command.init(_globalZOrder, _blendFunc);
    // The vertices already went through the model-view matrix on the CPU, so the shader is given
    // the projection alone.
    const ax::Mat4 projection = bone_node::projection();
    getProgramState()->setUniform(_mvpLocation, projection.m, sizeof(projection.m));
    renderer->addCommand(&command);
}

void BoneNode::draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t) {
    transformRack(_corners.data(), _vertices.data(), _vertices.size(), transform);
    _rackCommand.updateVertexBuffer(_vertices.data(), sizeof(_vertices));
    queueRack(renderer, _rackCommand);
}

void BoneNode::visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) {
        return;
    }
    // Must run before the early return below, as it brings up to date the model-view matrix that
    // the skeleton reads for this bone's skins and rack.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Inside a skeleton the skeleton draws the racks and visits the skins.
    const bool drawRack = isVisitableByVisitingCamera() && _rackShown && !_rootSkeleton;
    sortAllChildren();
    // A bone with nothing to visit or draw only needed its matrix: the skeleton's batch reads it.
    if (_children.empty() && !drawRack) {
        return;
    }
    ax::Director* director = ax::Director::getInstance();
    director->pushMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // Inside a skeleton the skins are left to visitBoneSkins, which visits them in the order of
    // all bones; child bones are still visited here to refresh their matrices.
    const auto skinOfSkeleton = [this](ax::Node* child) {
        return _rootSkeleton && std::find(_skins.begin(), _skins.end(), child) != _skins.end();
    };
    size_t i = 0;
    // Children are sorted by now, so the loop stops at the first z order of 0 or more and the
    // index carries on below. With z orders -2, -1, 0 and 3, two children come before the rack and
    // two after it.
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i) {
        if (!skinOfSkeleton(_children.at(i))) {
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
        }
    }
    if (drawRack) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        if (!skinOfSkeleton(_children.at(i))) {
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
        }
    }
    director->popMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

ax::Rect BoneNode::getBoundingBox() const {
    return ax::RectApplyTransform(getVisibleSkinBounds(), getNodeToParentTransform());
}

void BoneNode::updateDisplayedOpacity(uint8_t) {
    if (!isCascadeOpacityEnabled()) {
        return;
    }
    // Only the skins are reached, with this bone's displayed value; child bones are not in this
    // list.
    for (ax::Node* skin : _skins) {
        skin->updateDisplayedOpacity(_displayedOpacity);
    }
}

void BoneNode::updateDisplayedColor(const ax::Color3B&) {
    if (!isCascadeColorEnabled()) {
        return;
    }
    for (ax::Node* skin : _skins) {
        skin->updateDisplayedColor(_displayedColor);
    }
}

void BoneNode::disableCascadeOpacity() {
    for (ax::Node* skin : _skins) {
        // 255 is the neutral parent opacity: it leaves each skin with its own. White does the same
        // for colour below.
        skin->updateDisplayedOpacity(255);
    }
}

void BoneNode::disableCascadeColor() {
    for (ax::Node* skin : _skins) {
        skin->updateDisplayedColor(ax::Color3B::WHITE);
    }
}

// --- Skeleton ----------------------------------------------------------------------------------

SkeletonNode::SkeletonNode() = default;

SkeletonNode* SkeletonNode::create() { return bone_node::created(new SkeletonNode()); }

SkeletonNode::~SkeletonNode() {
    // The links back to this skeleton are cleared while the map still holds all its bones; the
    // releases below may free some of them.
    for (auto& [name, bone] : _boneMap) {
        bone->_rootSkeleton = nullptr;
    }
    for (BoneNode* bone : _drawList) {
        bone->release();
    }
    for (auto& [name, bone] : _boneMap) {
        bone->release();
    }
    // The skeleton is its own root, and the base destructor still has to run, so this link is cut
    // as well.
    _rootSkeleton = nullptr;
}

bool SkeletonNode::init() {
    _boneMap.max_load_factor(0.5f);
    _skinGroups.max_load_factor(0.5f);
    if (!initRack(20, 8, bone_node::kStarIndices, 12)) {
        return false;
    }
    // Shares the program state made by initRack and so has to follow it. The batch's buffers are
    // created later, in drawAllRacks, when the number of racks is known.
    _batchCommand.getPipelineDescriptor().programState = getProgramState();
    // Being its own root lets the inherited methods file bones and mark the lists stale for direct
    // children too.
    _rootSkeleton = this;
    return true;
}

BoneNode* SkeletonNode::getBoneNode(std::string_view name) const {
    const auto it = _boneMap.find(std::string(name));
    return it == _boneMap.end() ? nullptr : it->second;
}

void SkeletonNode::rebuildRack() {
    const ax::Vec2 c = getAnchorPointInPoints();
    const float hl = _rackLength / 2;
    const float hw = _rackWidth / 2;
    // With length and width 20 around (0, 0), the upright diamond is (0, -10), (2.5, 0), (-2.5,
    // 0), (0, 10) and the lying one (0, -2.5), (-10, 0), (10, 0), (0, 2.5).
    _starCorners = {ax::Vec2(c.x, c.y - hw),      ax::Vec2(c.x + hl / 4, c.y), ax::Vec2(c.x - hl / 4, c.y),
                    ax::Vec2(c.x, c.y + hw),      ax::Vec2(c.x, c.y - hw / 4), ax::Vec2(c.x - hl, c.y),
                    ax::Vec2(c.x + hl, c.y),      ax::Vec2(c.x, c.y + hw / 4)};
    markTransformDirty();
    _contentSizeDirty = true;
}

void SkeletonNode::updateColor() {
    for (RackVertex& vertex : _starVertices) {
        vertex.color = _rackColor;
    }
    _transformUpdated = true;
}

// Rebuilds the list only when its members may have changed, and sorts it when the order may have.
// The entries are retained, so a bone removed from the tree stays valid until the next rebuild.
void SkeletonNode::refreshDrawList() {
    if (_drawListStale) {
        for (BoneNode* bone : _drawList) {
            bone->release();
        }
        _drawList.clear();
        std::vector<BoneNode*> pending;
        const auto pushVisible = [&pending](const std::vector<BoneNode*>& bones) {
            for (BoneNode* bone : bones) {
                // A hidden bone is not pushed, so nothing below it is reached either.
                if (bone->isVisible()) {
                    pending.push_back(bone);
                }
            }
        };
        pushVisible(_childBones);
        while (!pending.empty()) {
            BoneNode* bone = pending.back();
            pending.pop_back();
            bone->retain();
            _drawList.push_back(bone);
            pushVisible(bone->_childBones);
        }
        _drawListStale = false;
    }
    if (_drawOrderStale) {
        // Compares bones from different parents directly: a deep bone with a low z order comes
        // before a shallow one with a higher z order.
        bone_node::sortByZ(_drawList);
        _drawOrderStale = false;
    }
}

void SkeletonNode::visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    ax::Director* director = ax::Director::getInstance();
    director->pushMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    sortAllChildren();
    // The skeleton's own skins are ordinary children; the skins of its bones follow in the bones'
    // draw order.
    for (size_t i = 0; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    refreshDrawList();
    // Iterates over a copy, so the loop stays valid even if visiting a skin causes the list to be
    // rebuilt.
    for (BoneNode* bone : std::vector<BoneNode*>(_drawList)) {
        visitBoneSkins(renderer, bone);
    }
    if (_rackShown) {
        // The star goes first because its queueRack sets the projection in the program state that
        // the batch shares; drawAllRacks sets no uniform itself.
        draw(renderer, _modelViewTransform, flags);
        drawAllRacks(renderer);
    }
    director->popMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::visitBoneSkins(ax::Renderer* renderer, BoneNode* bone) {
    // A bone without skins has nothing to visit under its matrix.
    if (!bone->isVisible() || bone->_skins.empty()) {
        return;
    }
    ax::Director* director = ax::Director::getInstance();
    director->pushMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // This matrix was computed when the bone was visited as a child, earlier in the same pass.
    director->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, bone->getModelViewTransform());
    if (!bone->_skins.empty()) {
        bone->sortAllChildren();
        for (ax::Node* skin : std::vector<ax::Node*>(bone->_skins)) {
            // The bone's own flags are not at hand here, so the skins are told to recompute their
            // transforms each time.
            skin->visit(renderer, bone->getModelViewTransform(), ax::Node::FLAGS_TRANSFORM_DIRTY);
        }
    }
    director->popMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t) {
    transformRack(_starCorners.data(), _starVertices.data(), _starVertices.size(), transform);
    _rackCommand.updateVertexBuffer(_starVertices.data(), sizeof(_starVertices));
    queueRack(renderer, _rackCommand);
}

void SkeletonNode::appendRackToBatch(BoneNode* bone) {
    // 16-bit indices reach 65,536 vertices: racks beyond them are left out.
    if (!bone->isVisitableByVisitingCamera() || _batchCount + 4 > 65536) {
        return;
    }
    // Grows in steps that leave room for more racks: from empty to 100 vertices, or 25 racks, and
    // at 96 used vertices to 196. The count is a multiple of 4, and so is the size.
    if (_batch.size() < _batchCount + 8) {
        _batch.resize(_batchCount + 100);
    }
    // Taken only after the resize, which may move the array.
    RackVertex* out = _batch.data() + _batchCount;
    transformRack(bone->_corners.data(), out, 4, bone->getModelViewTransform());
    for (size_t i = 0; i < 4; ++i) {
        out[i].color = bone->_vertices[i].color;
    }
    _batchCount += 4;
}

void SkeletonNode::drawAllRacks(ax::Renderer* renderer) {
    refreshDrawList();
    _batchCount = 0;
    for (BoneNode* bone : _drawList) {
        appendRackToBatch(bone);
    }
    _batchCommand.init(_globalZOrder, _blendFunc);
    // Set before the early return, so that an empty batch does not keep the index count of the
    // previous one.
    _batchCommand.setIndexDrawInfo(0, _batchCount / 4 * 6);
    if (_batchCount == 0) {
        return;
    }
    // The buffers grow with the batch array and are rewritten in place while they hold it; the
    // indices only change when the buffer grows.
    if (_batchCommand.getVertexCapacity() < _batch.size()) {
        _batchCommand.createVertexBuffer(sizeof(RackVertex), _batch.size(), ax::backend::BufferUsage::DYNAMIC);
        const size_t quads = _batch.size() / 4;
        std::vector<uint16_t> indices(quads * 6);
        for (size_t k = 0; k < quads; ++k) {
            // The second rack, k = 1, starts at vertex 4 and gets the indices 4, 5, 6, 4, 6, 7.
            const auto b = static_cast<uint16_t>(4 * k);
            const uint16_t quad[] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<std::ptrdiff_t>(6 * k));
        }
        _batchCommand.createIndexBuffer(ax::backend::IndexFormat::U_SHORT, indices.size(),
                                        ax::backend::BufferUsage::STATIC);
        _batchCommand.updateIndexBuffer(indices.data(), indices.size() * sizeof(uint16_t));
    }
    // Only the filled part is uploaded and drawn: 3 racks are 12 vertices and 18 indices, whatever
    // the array could hold.
    _batchCommand.updateVertexBuffer(_batch.data(), _batchCount * sizeof(RackVertex));
    _batchCommand.setVertexDrawInfo(0, _batchCount);
    _batchCommand.setIndexDrawInfo(0, _batchCount / 4 * 6);
    renderer->addCommand(&_batchCommand);
}

ax::Rect SkeletonNode::getBoundingBox() const {
    ax::Rect bounds = getVisibleSkinBounds();
    for (BoneNode* bone : collectSubBones()) {
        const ax::Rect own = bone->getVisibleSkinBounds();
        // Bones with no extent are skipped, as uniting a zero rectangle would pull the bounds to
        // the origin.
        if (own.equals(ax::Rect::ZERO)) {
            continue;
        }
        // Each bone's rectangle is first brought into the skeleton's space, where they are united;
        // the step into the parent's space follows once, at the end.
        bounds = bone_node::unite(bounds, ax::RectApplyTransform(own, bone->getNodeToParentTransform(
                                                                          const_cast<SkeletonNode*>(this))));
    }
    return ax::RectApplyTransform(bounds, getNodeToParentTransform());
}

}  // namespace studio::timeline
