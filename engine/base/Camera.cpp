/*
 * Derives view, projection and frustum for a node placed in a scene, and keeps that scene's camera
 * list in step with the node's entering and leaving. The init methods and setAdditionalProjection
 * change the projection and raise dirty flags; the const getters then rebuild the cached matrices
 * on demand. Point projection, unprojection and depth queries go through those getters rather than
 * reading the caches directly. Depth changes and registration mark the scene's camera order as
 * dirty instead of sorting at once.
 */
#include "base/Camera.h"

#include <algorithm>
#include <cstring>

#include "base/CameraBackgroundBrush.h"
#include "base/Director.h"
#include "base/DirectorServices.h"
#include "base/Scene.h"
#include "base/Vec4.h"

namespace ax {

Camera* Camera::s_visitingCamera = nullptr;
Viewport Camera::s_defaultViewport;

namespace {

// The eye distance at which a 60° perspective shows exactly the window height at z = 0.
constexpr float kZEyeDivisor = 1.1547005f;

}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
    // The scene's list holds a plain pointer to this camera, which must not outlive it.
    unregister();
    if (_clearBrush != nullptr) {
        _clearBrush->release();
    }
}

Camera* Camera::create() {
    auto* camera = new Camera();
    camera->initDefault();
    camera->autorelease();
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    camera->initOrthographic(width, height, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

void Camera::setDefaultViewport(const Viewport& viewport) {
    s_defaultViewport = viewport;
}

bool Camera::initDefault() {
    const Size size = Director::getInstance()->getWinSize();
    switch (Director::getInstance()->getProjection()) {
    case Director::Projection::_2D:
        initOrthographic(size.width, size.height, -1024.0f, 1024.0f);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
        break;
    case Director::Projection::_3D: {
        // The director's own 3D projection: eye above the window centre, looking down -z.
        const float zEye = size.height / kZEyeDivisor;
        // A window of zero height would divide by zero, so the aspect falls back to 1.
        const float aspect = size.height != 0.0f ? size.width / size.height : 1.0f;
        // For a window 640 high, zEye is about 554.3 and the far plane about 874.3, which is 320
        // beyond the z = 0 plane.
        initPerspective(60.0f, aspect, 10.0f, zEye + size.height / 2.0f);
        setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zEye));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
        break;
    }
    default:
        break;
    }
    if (_depth != 0) {
        _depth = 0;
        if (_scene) {
            _scene->_cameraOrderDirty = true;
        }
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _type = Type::PERSPECTIVE;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    return true;
}

bool Camera::initOrthographic(float width, float height, float nearPlane, float farPlane) {
    _type = Type::ORTHOGRAPHIC;
    // An empty extent would divide by zero in the matrix, so the previous projection stays; the
    // type still changes.
    if (width != 0.0f && height != 0.0f) {
        Mat4::createOrthographicOffCenter(0.0f, width, 0.0f, height, nearPlane, farPlane, &_projection);
    }
    _viewProjectionDirty = true;
    _frustumDirty = true;
    return true;
}

void Camera::setDepth(int8_t depth) {
    if (_depth == depth) {
        return;
    }
    _depth = depth;
    if (_scene) {
        _scene->_cameraOrderDirty = true;
    }
}

int32_t Camera::getRenderOrder() const {
    // The int8_t depth keeps the result within 0x7E80..0x7F7F; depth -1 gives 0x7EFF.
    return 0x7F00 + static_cast<int32_t>(_depth);
}

const Mat4& Camera::getViewMatrix() const {
    const Mat4 nodeToWorld = getNodeToWorldTransform();
    // Moving the node does not raise the dirty flag, so the current transform is compared with
    // _viewInverse, the one the cached view was built from.
    if (_viewProjectionDirty || nodeToWorld != _viewInverse) {
        _viewInverse = nodeToWorld;
        _view = nodeToWorld.getInversed();
        _viewProjection = _projection * _view;
        _viewProjectionDirty = false;
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Called for its side effect: it refreshes _viewProjection along with the view.
    getViewMatrix();
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& m) {
    // Multiplies onto the current projection, so repeated calls accumulate until an init method
    // sets a new one.
    _projection = m * _projection;
    _viewProjectionDirty = true;
    _frustumDirty = true;
    getViewProjectionMatrix();
}

void Camera::apply() {
    _viewProjectionUpdated = _transformUpdated;
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    if (renderer) {
        const Viewport& viewport = s_defaultViewport;
        director->getRenderServices()->setViewport(renderer, viewport.x, viewport.y, viewport.width, viewport.height);
    }
}

void Camera::clearBackground() {
    if (_clearBrush != nullptr) {
        _clearBrush->drawBackground(this);
    }
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush) {
    if (brush == _clearBrush) {
        return;
    }
    // Retaining first keeps the new brush alive even if the old one holds its last other
    // reference.
    if (brush != nullptr) {
        brush->retain();
    }
    if (_clearBrush != nullptr) {
        _clearBrush->release();
    }
    _clearBrush = brush;
}

Vec2 Camera::projectGL(const Vec3& src) const {
    const Size size = Director::getInstance()->getWinSize();
    Vec4 clip(src.x, src.y, src.z, 1.0f);
    getViewProjectionMatrix().transformVector(&clip);
    // A point with w = 0 has no finite projection, so the window centre stands in for it.
    if (clip.w == 0.0f) {
        return Vec2(size.width / 2.0f, size.height / 2.0f);
    }
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    // Maps -1..1 to the window: x = 0.5 in a window 800 wide gives 600.
    return Vec2((x + 1.0f) * 0.5f * size.width, (y + 1.0f) * 0.5f * size.height);
}

float Camera::getDepthInView(const Mat4& transform) const {
    // Only the third row of the view matrix is needed, applied to the translation in elements 12
    // to 14. With an unrotated camera at z = 554, a node at z = 0 has depth 554.
    const Mat4& view = getViewMatrix();
    // The view-space z of the translation; the camera looks down -z, so the depth is its negation.
    return -(view.m[2] * transform.m[12] + view.m[6] * transform.m[13] + view.m[10] * transform.m[14] + view.m[14]);
}

const Frustum& Camera::getFrustum() const {
    // Copied by value because the next call may rewrite _viewProjection in place, and a reference
    // would then be compared with itself.
    const Mat4 before = _viewProjection;
    const Mat4& viewProjection = getViewProjectionMatrix();
    if (_frustumDirty || viewProjection != before || !_frustum.isInitialized()) {
        _frustum.initFrustum(viewProjection);
        _frustumDirty = false;
    }
    return _frustum;
}

bool Camera::isVisibleInFrustum(const AABB* box) const {
    // A null box counts as visible.
    return box == nullptr || !getFrustum().isOutOfFrustum(*box);
}

Vec3 Camera::unprojectGL(const Vec3& src) const {
    const Size size = Director::getInstance()->getWinSize();
    // With an empty window there is nothing to scale by, so the point comes back unchanged.
    if (size.width == 0.0f || size.height == 0.0f) {
        return src;
    }
    // Inverse of the mapping in projectGL: x = 600 in a window 800 wide gives 0.5. The z is taken
    // as already normalized.
    Vec4 screen(src.x / size.width * 2.0f - 1.0f, src.y / size.height * 2.0f - 1.0f, src.z, 1.0f);
    getViewProjectionMatrix().getInversed().transformVector(&screen);
    // Undoes the perspective; with w = 0 the coordinates are left undivided.
    if (screen.w != 0.0f) {
        screen.x /= screen.w;
        screen.y /= screen.w;
        screen.z /= screen.w;
    }
    return Vec3(screen.x, screen.y, screen.z);
}

void Camera::onEnter() {
    Scene* scene = getScene();
    // Registration precedes Node::onEnter, so code run from there already finds the camera listed.
    // Without a scene the node still enters, unlisted.
    if (scene) {
        registerWith(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    unregister();
    Node::onExit();
}

void Camera::registerWith(Scene* scene) {
    if (_scene == scene) {
        auto& cameras = scene->_cameras;
        // Prevents a duplicate entry when the camera enters the same scene again; if the list has
        // lost it, it is appended below.
        if (std::find(cameras.begin(), cameras.end(), this) != cameras.end()) {
            return;
        }
    } else {
        // Leaves the old scene first, so the camera is not listed in two scenes.
        unregister();
    }
    _scene = scene;
    _scene->_cameras.push_back(this);
    // The camera was appended regardless of its depth, so the list needs sorting again.
    _scene->_cameraOrderDirty = true;
}

void Camera::unregister() {
    if (_scene == nullptr) {
        return;
    }
    auto& cameras = _scene->_cameras;
    auto it = std::find(cameras.begin(), cameras.end(), this);
    if (it != cameras.end()) {
        // Erasing keeps the remaining cameras in order, so no re-sort is requested.
        cameras.erase(it);
    }
    _scene = nullptr;
}

void Camera::forgetScene(Scene* scene) {
    // A camera registered with a different scene keeps that registration. The departing scene's
    // list is not touched.
    if (_scene == scene) {
        _scene = nullptr;
    }
}

}  // namespace ax
