/*
 * Keeps one body per contour and recomputes its transformed points from the contour's own
 * vertices, not from the previous result, so errors do not build up. Each body holds a reference
 * to its contour from construction to destruction. Bodies are added first; a transform then
 * reaches them only while the detector is active.
 */
#include "studio/ColliderDetector.h"

#include "base/AffineTransform.h"
#include "studio/ArmatureDataModel.h"

namespace studio {

ColliderBody::ColliderBody(ContourData* contour) : _contourData(contour) {
    _contourData->retain();
    _calculatedVertexList.assign(contour->vertices.size(), ax::Vec2());
}

ColliderBody::~ColliderBody() { _contourData->release(); }

ColliderDetector* ColliderDetector::create(Bone* bone) {
    auto* detector = new ColliderDetector();
    detector->init(bone);
    detector->autorelease();
    return detector;
}

ColliderDetector::~ColliderDetector() = default;

bool ColliderDetector::init() {
    _colliderBodyList.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone) {
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContour(ContourData* contour) {
    if (!contour) {
        return;
    }
    auto* body = new ColliderBody(contour);
    _colliderBodyList.pushBack(body);
    // Gives up the reference from new; the list's own keeps the body alive.
    body->release();
}

void ColliderDetector::addContourDataList(const ax::RefVector<ContourData*>& contours) {
    for (ContourData* contour : contours) {
        addContour(contour);
    }
}

void ColliderDetector::updateTransform(const ax::Mat4& transform) {
    if (!_active) {
        return;
    }
    for (ColliderBody* body : _colliderBodyList) {
        const std::vector<ax::Vec2>& vertices = body->_contourData->vertices;
        // The point list got its size when the body was made, so vertices added to the contour
        // later are left out.
        for (size_t i = 0; i < vertices.size() && i < body->_calculatedVertexList.size(); ++i) {
            body->_calculatedVertexList[i] = ax::PointApplyTransform(vertices[i], transform);
        }
    }
}

}  // namespace studio
