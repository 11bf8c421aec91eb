// ax::Camera: a node that looks at the scene it is in.
//
// A camera has a 32-bit flag (nodes whose camera mask shares a bit with it are drawn in its
// pass), a depth that orders the passes, a projection and the view-projection derived from its
// place in the tree. It registers itself with its scene when it enters the running scene and
// leaves the scene's list when it exits. The scene makes the camera being drawn the visiting
// camera for the duration of its pass.
#pragma once

#include <cstdint>

#include "base/Frustum.h"
#include "base/Mat4.h"
#include "base/Node.h"
#include "base/Vec3.h"

namespace ax {

class CameraBackgroundBrush;
class Scene;

// A rectangle of the render target, in pixels.
struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Flags cameras are told apart by; a node's camera mask selects among them.
enum class CameraFlag : uint32_t {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // A new camera set to the director's projection and window (initDefault), autoreleased.
    static Camera* create();
    // A perspective camera (field of view in degrees), autoreleased.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    // An orthographic camera over (0, 0)–(width, height), autoreleased.
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);

    // The camera being drawn (or walked by the event dispatcher), null outside a camera pass.
    static Camera* getVisitingCamera() { return s_visitingCamera; }
    // Set by the scene around each pass and by the event dispatcher around its camera walk.
    static void setVisitingCamera(Camera* camera) { s_visitingCamera = camera; }
    // The viewport cameras use, in pixels.
    static const Viewport& getDefaultViewport() { return s_defaultViewport; }
    static void setDefaultViewport(const Viewport& viewport);

    ~Camera() override;

    // Resets projection and position to the director's projection setting and window size
    // (perspective 60° for 3D, orthographic for 2D; a custom setting changes neither) and
    // the depth to 0.
    virtual bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float width, float height, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    uint32_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(uint32_t flag) { _cameraFlag = flag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = static_cast<uint32_t>(flag); }
    // Cameras of lower depth draw first; changing it re-sorts the scene's cameras.
    void setDepth(int8_t depth);
    int8_t getDepth() const { return _depth; }
    // 0x7F00 plus the depth.
    int32_t getRenderOrder() const;

    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the camera's node-to-world transform.
    const Mat4& getViewMatrix() const;
    // projection × view, recomputed when the camera moved; valid until the camera changes.
    const Mat4& getViewProjectionMatrix() const;
    // projection = m × projection.
    void setAdditionalProjection(const Mat4& m);

    // Notes whether the camera moved since the last pass and applies its viewport.
    void apply();
    // Clears for this camera with its background brush; nothing without one.
    void clearBackground();
    // The brush is retained (the old one released); null removes it.
    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }
    // The world point on the view ray through a screen point (x, y in points, z the depth in
    // normalized device units), using the director's window size.
    Vec3 unprojectGL(const Vec3& src) const;
    // The point of the view (in points, origin bottom-left) where the world point shows.
    Vec2 projectGL(const Vec3& src) const;
    // The depth of the transform's translation in this camera's view (distance in front of the
    // camera), for sorting transparent 3D commands far to near.
    float getDepthInView(const Mat4& transform) const;
    // Whether the box (in world space) may be seen: false only when it lies wholly outside the
    // view volume.
    bool isVisibleInFrustum(const AABB* box) const;
    const Frustum& getFrustum() const;
    // Whether the view-projection changed at the last apply.
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    void onEnter() override;
    void onExit() override;

    // The scene that lists this camera, or null.
    Scene* getRegisteredScene() const { return _scene; }
    // Called by a scene that goes away while still listing this camera.
    void forgetScene(Scene* scene);

protected:
    Camera();

    // Enters the scene's camera list, leaving the list of the scene it was in.
    void registerWith(Scene* scene);
    void unregister();

    static Camera* s_visitingCamera;
    static Viewport s_defaultViewport;

    Scene* _scene = nullptr;
    CameraBackgroundBrush* _clearBrush = nullptr;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInverse;
    mutable Mat4 _viewProjection;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    uint32_t _cameraFlag = 1;
    int8_t _depth = 0;
    Type _type = Type::PERSPECTIVE;
};

}  // namespace ax
