// The scene node of a skeletal animation: builds its bone tree from the armature data registered
// under its name, owns the playback controller, advances controller and bones once per frame and
// draws the bones' displays in bone z order. An armature can itself be the display of a bone of
// another armature (a nested armature).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "2d/BlendProtocol.h"
#include "base/Node.h"
#include "base/RefPtr.h"
#include "base/StringHash.h"
#include "renderer/BlendFunc.h"
#include "studio/Forward.h"

namespace studio {

class Armature : public ax::Node, public ax::BlendProtocol {
public:
    // The armature registered under the name, autoreleased; null when no armature data is
    // registered under it. The empty name makes an empty armature "new_armature".
    static Armature* create(std::string_view name = "");
    // The same, shown as the display of a bone of another armature.
    static Armature* create(std::string_view name, Bone* parentBone);
    ~Armature() override;

    bool init() override { return init(""); }
    virtual bool init(std::string_view name);
    virtual bool init(std::string_view name, Bone* parentBone);

    // Files the bone under its name, as a child of the named bone (a top bone when the name is
    // empty or names no bone), and as a child node of the armature.
    virtual void addBone(Bone* bone, std::string_view parentName);
    // The bone of that name, or null.
    virtual Bone* getBone(std::string_view name) const;
    // Moves the bone under the named bone; the empty name, or one naming no bone, makes it a top
    // bone.
    virtual void changeBoneParent(Bone* bone, std::string_view parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    // Every bone in the order it was made.
    const std::vector<Bone*>& getBoneList() const { return _boneList; }
    const std::vector<Bone*>& getTopBoneList() const { return _topBoneList; }

    void setBlendFunc(const ax::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const ax::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Sizes the armature to its displays and anchors it so that its origin stays put.
    virtual void updateOffsetPoint();
    virtual const ax::Vec2& getOffsetPoints() const { return _offsetPoint; }
    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    // The data the armature is built from, held by the armature: registering other data under
    // its name later leaves this armature as it was.
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData.get(); }
    // The bone of another armature that shows this one; every bone picks it up.
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(ax::Node* batchNode) { _batchNode = batchNode; }
    virtual ax::Node* getBatchNode() const { return _batchNode; }

    void setAnchorPoint(const ax::Vec2& point) override;
    const ax::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }
    void onEnter() override;
    void onExit() override;
    // Draws the displays of the bones (and visits other children) in z order.
    void draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) override;
    void visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) override;
    // The union of the bones' shown displays in the armature's parent space.
    ax::Rect getBoundingBox() const override;
    // The controller, then the bone tree.
    void update(float dt) override;
    const ax::Mat4& getNodeToParentTransform() const override;
    using ax::Node::getNodeToParentTransform;

protected:
    Armature() = default;

    // The bone and, first, its ancestors.
    Bone* createBone(std::string_view boneName);

private:
    void releaseBones();

    ax::RefPtr<ArmatureData> _armatureData;
    ax::Node* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0;
    mutable bool _armatureTransformDirty = true;
    std::vector<Bone*> _boneList;
    ax::StringMap<Bone*> _boneDic;
    std::vector<Bone*> _topBoneList;
    // Names of the bones being made, to find a cycle of parents.
    std::vector<std::string> _creating;
    ax::BlendFunc _blendFunc;
    ax::Vec2 _offsetPoint;
    ax::Vec2 _realAnchorPointInPoints;
    ArmatureAnimation* _animation = nullptr;
};

}  // namespace studio
