// The displays of one bone: one slot per display data of the bone data, at most one of them
// shown (a sprite skin, a nested armature or a 2D particle system). Key frames choose the shown
// slot by index. The armature draws the shown node itself, so display nodes never get a parent.
#pragma once

#include "base/Object.h"
#include "base/Rect.h"
#include "base/RefVector.h"
#include "base/Vec2.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Forward.h"

namespace studio {

// One display slot: its node, its data and, for a sprite with contours, its collider detector.
class DecorativeDisplay : public ax::Object {
public:
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setDisplay(ax::Node* display);
    virtual ax::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    DecorativeDisplay() = default;

    ax::Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

class DisplayManager : public ax::Object {
public:
    // The displays of the bone, built from its bone data, autoreleased; the bone owns it.
    static DisplayManager* create(Bone* bone);
    ~DisplayManager() override;

    bool init(Bone* bone);
    // Rebuilds the slots from the bone data's displays (none for null).
    virtual void initDisplayList(BoneData* boneData);
    // Shows slot `index`; a negative index shows nothing, and an index past the slots changes
    // nothing but the force flag.
    void changeDisplayWithIndex(int index, bool force);
    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    // The slot at the index, or null outside the list.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;
    const ax::RefVector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    ax::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    DisplayType getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }

    // Only while a node is shown: sets the flag and the node's visibility.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // Whether the world point hits a shown sprite display.
    virtual bool containPoint(const ax::Vec2& point) const;
    virtual bool containPoint(float x, float y) const { return containPoint(ax::Vec2(x, y)); }
    // The shown node's bounding box in armature space, or the zero rectangle.
    ax::Rect getBoundingBox() const;
    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

    // The bone is going: nested armatures of the slots forget it.
    void detachBone();

private:
    DisplayManager() = default;

    ax::RefVector<DecorativeDisplay*> _decoDisplayList;
    ax::Node* _displayRenderNode = nullptr;
    DisplayType _displayType = DisplayType::Unset;
    DecorativeDisplay* _currentDecoDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

}  // namespace studio
