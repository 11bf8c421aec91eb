// One bone of a skeletal armature. It carries the pose its tween writes (the tween data), turns
// that pose into a transform in armature space every frame, and shows at most one display at a
// time through its display manager: a sprite skin, a nested armature or a 2D particle system.
// Child bones hang in the bone's own child-bone list; in the scene graph every bone is a child of
// the armature, which draws the displays itself. The node's position, scale, rotation and skew
// act as a user offset added to the animated pose.
#pragma once

#include <string_view>
#include <vector>

#include "base/Mat4.h"
#include "base/Node.h"
#include "renderer/BlendFunc.h"
#include "studio/Forward.h"

namespace studio {

// From this data version on, key frames hold whole poses and bones add their rest pose back.
constexpr float kArmatureVersionCombined = 0.3f;

class Bone : public ax::Node {
public:
    // A bone of that name, autoreleased.
    static Bone* create(std::string_view name = "");
    ~Bone() override;

    bool init() override { return init(""); }
    virtual bool init(std::string_view name);

    // Takes the bone's rest pose, name, z order and displays from the data.
    virtual void setBoneData(BoneData* data);
    virtual BoneData* getBoneData() const { return _boneData; }
    // Joins the armature (null leaves it): the tween reports to its controller.
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    // The nested armature shown as this bone's display (held with a reference).
    virtual void setChildArmature(Armature* armature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    Tween* getTween() const { return _tween; }
    virtual FrameData* getTweenData() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }

    // A movement without a track for this bone leaves its display and tween alone when set.
    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }

    virtual void setBlendFunc(const ax::BlendFunc& blendFunc);
    virtual const ax::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }

    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    // The bone's transform in armature space.
    virtual ax::Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    ax::Mat4 getNodeToWorldTransform() const override;
    // The collider detector of the shown display, or null.
    virtual ColliderDetector* getColliderDetector() const;

    // The bone tree.
    void addChildBone(Bone* child);
    void removeChildBone(Bone* child, bool recursion);
    // Takes the child out of the list (releasing it) and clears its parent, leaving its display.
    void eraseChildBone(Bone* child);
    void removeFromParentBone(bool recursion);
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }
    const std::vector<Bone*>& getChildBones() const { return _childBones; }
    Bone* getArmatureParentBone() const { return _armatureParentBone; }
    float getDataVersion() const { return _dataVersion; }

    // The display manager's, forwarded.
    void changeDisplayWithIndex(int index, bool force);
    // The shown display and its type, kept by the bone so that drawing need not ask the display
    // manager for them.
    ax::Node* getDisplayRenderNode() const { return _shownDisplay; }
    int getDisplayRenderNodeType() const { return _shownDisplayType; }

    // The tween data's z order (plus the rest pose's from data version 0.3 on).
    void updateZOrder();
    void setLocalZOrder(int32_t localZOrder) override;
    // Moves the pose into armature space when it or an ancestor changed, keeps the display in
    // step, then updates the child bones.
    void update(float dt) override;
    // The shown display takes the tween data's colour times the bone's displayed colour.
    void updateColor() override;

protected:
    Bone() = default;

private:
    friend class DisplayManager;
    // The display manager reports each change of the shown display.
    void displayShown(ax::Node* display, int type) {
        _shownDisplay = display;
        _shownDisplayType = type;
    }

    template <class T>
    static void replaceOwned(T*& field, T* value);

    BoneData* _boneData = nullptr;
    Armature* _armature = nullptr;
    Armature* _childArmature = nullptr;
    DisplayManager* _displayManager = nullptr;
    bool _ignoreMovementBoneData = false;
    ax::BlendFunc _blendFunc;  // (ONE, ONE_MINUS_SRC_ALPHA)
    ax::Node* _shownDisplay = nullptr;
    int _shownDisplayType = 3;  // DisplayType::Unset
    bool _blendDirty = false;
    Tween* _tween = nullptr;
    FrameData* _tweenData = nullptr;
    Bone* _parentBone = nullptr;
    bool _boneTransformDirty = true;
    ax::Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr;
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0;
    std::vector<Bone*> _childBones;
};

}  // namespace studio
