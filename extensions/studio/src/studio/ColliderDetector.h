// The collision outline of a bone's sprite display: one body per contour of the display's
// texture data, whose vertices follow the bone into the armature's parent space every frame the
// bone moves while the display is shown.
#pragma once

#include <vector>

#include "base/Mat4.h"
#include "base/Object.h"
#include "base/RefVector.h"
#include "base/Vec2.h"
#include "studio/Forward.h"

namespace studio {

class ColliderBody : public ax::Object {
public:
    explicit ColliderBody(ContourData* contour);
    ~ColliderBody() override;

    ContourData* getContourData() const { return _contourData; }
    // One point per contour vertex, zero until the first transform.
    virtual const std::vector<ax::Vec2>& getCalculatedVertexList() const { return _calculatedVertexList; }

private:
    friend class ColliderDetector;

    ContourData* _contourData;
    std::vector<ax::Vec2> _calculatedVertexList;
};

class ColliderDetector : public ax::Object {
public:
    // A detector of the bone without bodies, inactive, autoreleased.
    static ColliderDetector* create(Bone* bone = nullptr);
    ~ColliderDetector() override;

    virtual bool init();
    virtual bool init(Bone* bone);
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

    void addContour(ContourData* contour);
    void addContourDataList(const ax::RefVector<ContourData*>& contours);
    // Active exactly while its display is the bone's shown one.
    void setActive(bool active) { _active = active; }
    bool getActive() const { return _active; }
    const ax::RefVector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }
    // Moves every body's vertices by the matrix; nothing while inactive.
    void updateTransform(const ax::Mat4& transform);

private:
    ColliderDetector() = default;

    ax::RefVector<ColliderBody*> _colliderBodyList;
    Bone* _bone = nullptr;
    bool _active = false;
};

}  // namespace studio
