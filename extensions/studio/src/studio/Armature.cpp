// An armature's bones are its scene-graph children, yet it never visits them: its draw walks the
// sorted children once and queues each bone's shown display directly (a skin's quad is already in
// armature space). The bone tree itself lives in the bones' parent and child-bone links; updates
// run down it from the top bones, and each bone recomputes its matrix only when its pose, an
// ancestor or the armature moved.
#include "studio/Armature.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "base/AffineTransform.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/DisplayManager.h"
#include "studio/Skin.h"
#include "studio/Tween.h"

namespace studio {

namespace armature_cpp {

// Name given to an armature made without one, and the key its empty data is registered under.
const std::string kNewArmature = "new_armature";

// All four numbers must be near zero: an empty rectangle away from the origin, such as (5, 0, 0,
// 0), does not count.
bool isZero(const ax::Rect& r) {
    return std::fabs(r.origin.x) < FLT_EPSILON && std::fabs(r.origin.y) < FLT_EPSILON &&
           std::fabs(r.size.width) < FLT_EPSILON && std::fabs(r.size.height) < FLT_EPSILON;
}

// The child as a bone, or null; a plain bone is told by its type alone, without a cast's search.
Bone* asBone(ax::Node* child) {
    // The exact type test settles plain bones cheaply; a subclass of Bone fails it and is found by
    // the dynamic_cast. The child must not be null, since typeid looks through the pointer.
    return typeid(*child) == typeid(Bone) ? static_cast<Bone*>(child) : dynamic_cast<Bone*>(child);
}

}  // namespace armature_cpp

// Null when init fails. The failed object is deleted outright because it has not been handed to
// the autorelease pool yet.
Armature* Armature::create(std::string_view name) {
    auto* armature = new Armature();
    if (!armature->init(name)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature* Armature::create(std::string_view name, Bone* parentBone) {
    auto* armature = new Armature();
    if (!armature->init(name, parentBone)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::~Armature() {
    // Particle displays keep a parent link to the armature without being its children.
    for (Bone* bone : _boneList) {
        for (DecorativeDisplay* slot : bone->getDisplayManager()->getDecorativeDisplayList()) {
            if (ax::Node* display = slot->getDisplay(); display && display->getParent() == this) {
                display->setParent(nullptr);
            }
        }
    }
    // Runs after the loop above, which still needs the bones and their display managers.
    releaseBones();
    if (_animation) {
        _animation->release();
    }
}

// A bone in both lists holds one reference for each, so a top bone is released twice here. The top
// list goes first; the reference in _boneList keeps the bone valid for the calls in the second
// loop.
void Armature::releaseBones() {
    for (Bone* bone : _topBoneList) {
        bone->release();
    }
    _topBoneList.clear();
    for (Bone* bone : _boneList) {
        // A bone retained elsewhere may outlive the armature, so its links back to the armature
        // and the animation are cut before it is let go.
        bone->setArmature(nullptr);
        bone->getTween()->setAnimation(nullptr);
        bone->release();
    }
    _boneList.clear();
    _boneDic.clear();
}

bool Armature::init(std::string_view name, Bone* parentBone) {
    // Stored before init(name), so that the parent is already in place when addBone calls
    // setArmature on each new bone.
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(std::string_view name) {
    Node::init();
    removeAllChildren();
    // The animation must exist before the bones are built, as the update(0) below runs through it.
    setAnimation(ArmatureAnimation::create(this));
    // Drops the bones of an earlier init, so that createBone cannot find an old bone by name and
    // reuse it.
    releaseBones();
    _blendFunc = ax::BlendFunc{};
    setName(name);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!name.empty()) {
        _armatureData.reset(manager->getArmatureData(name));
        if (!_armatureData) {
            ax::log(ax::LogLevel::Warn, "{}Armature: no armature data '{}', no armature made\n", name);
            return false;
        }
        // An armature shown inside itself, however deep, would be built without end.
        static std::vector<std::string> building;
        // The list is shared by all armatures under construction, because showing a display may
        // build a nested one inside this call. If A shows B and B shows A, the list holds A and B
        // when A comes up again, and that innermost init fails.
        if (std::find(building.begin(), building.end(), name) != building.end()) {
            ax::log(ax::LogLevel::Warn, "{}Armature: '{}' shows itself, no armature made\n", name);
            return false;
        }
        building.emplace_back(name);
        // Pops the name when this branch is left. It is declared only after the push, so the
        // failing returns above do not pop a name they never added.
        struct Built {
            ~Built() { building.pop_back(); }
        } built;
        AnimationData* animationData = manager->getAnimationData(name);
        _animation->setAnimationData(animationData);
        // The pose and displays of the first frame of the first movement, without playing it.
        const MovementData* first = animationData && !animationData->movementNames.empty()
                                        ? animationData->getMovement(animationData->movementNames.front())
                                        : nullptr;
        // The order of the data does not matter: a bone already made as another's parent is
        // returned by createBone as it is, and gets its first frame here.
        for (const auto& [boneName, boneData] : _armatureData->bones) {
            Bone* bone = createBone(boneName);
            const MovementBoneData* track = first ? first->getMovementBoneData(bone->getName()) : nullptr;
            FrameData* frame = track ? track->getFrameData(0) : nullptr;
            if (frame) {
                bone->getTweenData()->copy(frame);
                bone->changeDisplayWithIndex(frame->displayIndex, false);
            }
        }
        // Brings the bones up to the pose just copied; updateOffsetPoint then measures their
        // displays, so it has to come second.
        update(0);
        updateOffsetPoint();
    } else {
        setName(armature_cpp::kNewArmature);
        ArmatureData* armatureData = ArmatureData::create();
        armatureData->name = armature_cpp::kNewArmature;
        AnimationData* animationData = AnimationData::create();
        animationData->name = armature_cpp::kNewArmature;
        manager->addArmatureData(armature_cpp::kNewArmature, armatureData, "");
        manager->addAnimationData(armature_cpp::kNewArmature, animationData, "");
        _armatureData.reset(armatureData);
        _animation->setAnimationData(animationData);
    }
    // Lets the armature's opacity and color reach its bones, which are its child nodes.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Bones already made are left alone; later createBone calls read the new data.
void Armature::setArmatureData(ArmatureData* data) { _armatureData.reset(data); }

// Makes the missing ancestors first, by recursion, since addBone finds the parent by name. A bone
// the data does not know becomes a top bone with null bone data.
Bone* Armature::createBone(std::string_view boneName) {
    if (Bone* existing = getBone(boneName)) {
        return existing;
    }
    BoneData* boneData = _armatureData->getBoneData(boneName);
    std::string parent = boneData ? boneData->parentName : std::string();
    // A parent the data lacks, or one already being made (a cycle), leaves the bone at the top.
    if (!parent.empty() && (!_armatureData->getBoneData(parent) ||
                            std::find(_creating.begin(), _creating.end(), parent) != _creating.end() ||
                            parent == boneName)) {
        parent.clear();
    }
    Bone* bone = nullptr;
    if (!parent.empty()) {
        // The name stays listed while its parent is made, which is how a cycle shows. With A under
        // B and B under A, asking for A first makes B; B finds A listed and becomes a top bone,
        // and A is then added under it.
        _creating.emplace_back(boneName);
        createBone(parent);
        _creating.pop_back();
        // Making the parent may have made this bone through a longer cycle.
        if (Bone* made = getBone(boneName)) {
            return made;
        }
    }
    bone = Bone::create(boneName);
    addBone(bone, parent);
    bone->setBoneData(boneData);
    // Starts at display index -1; init then picks the index of the first frame for bones that have
    // one.
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

// Enters the bone in the bone tree, the name lookup and the scene graph. An empty or unknown
// parent name makes it a top bone.
void Armature::addBone(Bone* bone, std::string_view parentName) {
    if (!bone) {
        return;
    }
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    if (parent) {
        parent->addChildBone(bone);
    } else if (std::find(_topBoneList.begin(), _topBoneList.end(), bone) == _topBoneList.end()) {
        // The top list's own reference, separate from the one taken below for _boneList.
        bone->retain();
        _topBoneList.push_back(bone);
    }
    bone->setArmature(this);
    const std::string name(bone->getName());
    bone->retain();
    // A bone of a name already in use takes over the old one's place in _boneList. Adding the same
    // bone again leaves that count unchanged: the retain above is matched by the release of old,
    // which is then the bone itself.
    if (const auto it = _boneDic.find(name); it != _boneDic.end()) {
        Bone* old = it->second;
        std::replace(_boneList.begin(), _boneList.end(), old, bone);
        _boneDic.erase(it);
        old->release();
    } else {
        _boneList.push_back(bone);
    }
    _boneDic.emplace(name, bone);
    // A node can have only one scene parent, so a bone that already has one is not added again.
    if (!bone->getParent()) {
        addChild(bone);
    }
}

Bone* Armature::getBone(std::string_view name) const {
    const auto it = _boneDic.find(name);
    return it == _boneDic.end() ? nullptr : it->second;
}

void Armature::changeBoneParent(Bone* bone, std::string_view parentName) {
    if (!bone) {
        return;
    }
    if (Bone* oldParent = bone->getParentBone()) {
        // Keeps the bone alive while its old parent lets go of it; the autorelease gives this
        // reference back later.
        bone->retain();
        oldParent->eraseChildBone(bone);
        bone->autorelease();
    }
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    // A parent below the bone would close a loop that updates never leave.
    for (const Bone* above = parent; above; above = above->getParentBone()) {
        // With C under B under A, moving A below C walks C, B, A and meets the bone, so A becomes
        // a top bone instead. Naming the bone as its own parent is caught on the first step.
        if (above == bone) {
            parent = nullptr;
            break;
        }
    }
    const auto top = std::find(_topBoneList.begin(), _topBoneList.end(), bone);
    if (parent) {
        parent->addChildBone(bone);
        // A bone is either under a parent or in the top list; being in both would have it updated
        // twice. The release returns the top list's reference.
        if (top != _topBoneList.end()) {
            _topBoneList.erase(top);
            bone->release();
        }
    } else if (top == _topBoneList.end()) {
        // Without a parent the bone becomes a top bone, so that updates still reach it.
        bone->retain();
        _topBoneList.push_back(bone);
    }
}

void Armature::removeBone(Bone* bone, bool recursion) {
    if (!bone) {
        return;
    }
    // Holds the bone through the releases below, any of which could otherwise be the last; the
    // final line gives it back.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParentBone(recursion);
    if (const auto top = std::find(_topBoneList.begin(), _topBoneList.end(), bone); top != _topBoneList.end()) {
        _topBoneList.erase(top);
        bone->release();
    }
    // The entry is dropped only if it is this very bone, as another bone of the same name may have
    // replaced it.
    if (const auto it = _boneDic.find(bone->getName()); it != _boneDic.end() && it->second == bone) {
        _boneDic.erase(it);
        _boneList.erase(std::find(_boneList.begin(), _boneList.end(), bone));
        bone->release();
    }
    removeChild(bone, true);
    bone->release();
}

void Armature::setAnimation(ArmatureAnimation* animation) {
    if (animation == _animation) {
        return;
    }
    // The new animation is retained before the old one is released; null is accepted and leaves
    // none.
    if (animation) {
        animation->retain();
    }
    if (_animation) {
        _animation->release();
    }
    _animation = animation;
}

void Armature::setParentBone(Bone* parentBone) {
    _parentBone = parentBone;
    for (Bone* bone : _boneList) {
        bone->setArmature(this);
    }
}

void Armature::setAnchorPoint(const ax::Vec2& point) {
    if (point.equals(_anchorPoint)) {
        return;
    }
    _anchorPoint = point;
    // The offset is taken out again, so that the anchor set by updateOffsetPoint falls on the
    // armature's own origin. For a box at (-20, -10) of size 100 by 50 the offset is (20, 10) and
    // the anchor (0.2, 0.2): 100 * 0.2 - 20 and 50 * 0.2 - 10 both give 0. The real anchor point
    // keeps the plain (20, 10).
    _anchorPointInPoints = ax::Vec2(_contentSize.width * point.x - _offsetPoint.x,
                                    _contentSize.height * point.y - _offsetPoint.y);
    _realAnchorPointInPoints = ax::Vec2(_contentSize.width * point.x, _contentSize.height * point.y);
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

void Armature::updateOffsetPoint() {
    const ax::Rect rect = getBoundingBox();
    setContentSize(rect.size);
    _offsetPoint = ax::Vec2(-rect.origin.x, -rect.origin.y);
    // An empty box has no anchor to derive and would divide by zero, so the old anchor stays.
    if (rect.size.width != 0 && rect.size.height != 0) {
        setAnchorPoint(ax::Vec2(_offsetPoint.x / rect.size.width, _offsetPoint.y / rect.size.height));
    }
}

const ax::Mat4& Armature::getNodeToParentTransform() const {
    // Noted before the base call, which clears _transformDirty as it rebuilds the matrix. The note
    // lasts until the end of the next update, so the bones can still see that the armature moved.
    if (_transformDirty) {
        _armatureTransformDirty = true;
    }
    return Node::getNodeToParentTransform();
}

void Armature::update(float dt) {
    // The animation advances first, so that the bones compute their matrices from this step's
    // poses.
    _animation->update(dt);
    // Walked by index with the size read anew, so that a top bone added during an update does not
    // invalidate the loop.
    for (size_t i = 0; i < _topBoneList.size(); ++i) {
        _topBoneList[i]->update(dt);
    }
    // Cleared only after all top bones have run, since it tells them of a moved armature.
    _armatureTransformDirty = false;
}

// Updates are scheduled only while the armature is in a running scene; onExit undoes this.
void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

void Armature::visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    // Comes before the camera test, so that the model-view matrix is brought up to date even when
    // this camera skips the armature.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) {
        return;
    }
    ax::Director* director = ax::Director::getInstance();
    director->pushMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // draw follows the order of _children, so they must be sorted by now.
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Also called directly for an armature shown by a bone, which then gets the outer armature's
// transform.
void Armature::draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) {
    static const ax::BlendFunc kDefault{};
    static const ax::BlendFunc kStraightAlpha{ax::backend::BlendFactor::SRC_ALPHA,
                                              ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    // Read once, so children must not be added or removed during the walk.
    const size_t count = _children.size();
    // Each child is told a bone or not once: the look-ahead's answer is the next turn's.
    Bone* next = count > 0 ? armature_cpp::asBone(_children.at(0)) : nullptr;
    for (size_t i = 0; i < count; ++i) {
        ax::Node* child = _children.at(i);
        Bone* bone = next;
        next = i + 1 < count ? armature_cpp::asBone(_children.at(i + 1)) : nullptr;
        // Bones and their skins lie scattered in memory: ask for the next ones early.
        if (i + 2 < count) {
            // At i = 0 this fetches child 2, whose type the next turn reads in its own look-ahead.
            __builtin_prefetch(_children.at(i + 2));
        }
        if (next) {
            // The display may be null; a prefetch is only a hint and does not fault on such an
            // address.
            __builtin_prefetch(next->getDisplayRenderNode());
        }
        // Ordinary nodes added to the armature are visited as usual, in their sorted place among
        // the bones.
        if (!bone) {
            child->visit(renderer, transform, flags);
            continue;
        }
        ax::Node* node = bone->getDisplayRenderNode();
        if (!node) {
            continue;
        }
        switch (static_cast<DisplayType>(bone->getDisplayRenderNodeType())) {
        case DisplayType::Sprite: {
            auto* skin = static_cast<Skin*>(node);
            // Must precede the draw, which uses the quad this brings up to date.
            skin->updateTransform();
            ax::BlendFunc blend = bone->getBlendFunc();
            // A default blend counts as not set. The bone's own comes first, then the armature's,
            // and if both are default, a texture without premultiplied alpha gets straight alpha.
            // An additive bone thus stays additive whatever its texture.
            if (blend == kDefault) {
                blend = _blendFunc;
                if (blend == kDefault && skin->getTexture() && !skin->getTexture()->hasPremultipliedAlpha()) {
                    blend = kStraightAlpha;
                }
            }
            skin->setBlendFunc(blend);
            skin->draw(renderer, transform, flags);
            break;
        }
        case DisplayType::Armature:
            // Its bones already carry this bone's transform.
            static_cast<Armature*>(node)->draw(renderer, transform, flags);
            break;
        default:
            node->visit(renderer, transform, flags);
            break;
        }
    }
}

// Unites the display boxes of the child bones and returns the result in the parent's space.
// Without a bone that shows anything, an empty rectangle is transformed.
ax::Rect Armature::getBoundingBox() const {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    bool first = true;
    ax::Rect box;
    for (const ax::Node* child : _children) {
        const auto* bone = dynamic_cast<const Bone*>(child);
        if (!bone) {
            continue;
        }
        const ax::Rect r = bone->getDisplayManager()->getBoundingBox();
        // A zero box is left out, since it would stretch the union to the origin.
        if (armature_cpp::isZero(r)) {
            continue;
        }
        // The first box sets the limits, as the initial zeros would pull the origin in. Boxes (10,
        // 10, 20, 20) and (40, 0, 10, 30) give limits 10, 0, 50, 30, hence (10, 0, 40, 30).
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
        box = ax::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return ax::RectApplyTransform(box, getNodeToParentTransform());
}

}  // namespace studio
